#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qor/base.h"

namespace QorObjects {

enum class QorListType : std::int32_t {
    None = 0,
    Chores = 1,
    Dimensions = 2,
    Subsets = 3,
    Cubes = 4,
    Views = 5,
    Processes = 6
};
enum class QorObjectType : std::int32_t { Private = 0, Public = 1 };

/// What a listing of cubes or dimensions includes.
struct QueryFilters {
    /// Also the objects whose names begin with "}".
    bool IncludeControlObjects = false;
    /// For cubes only.
    bool IncludeViews = false;
    /// For cubes only.
    bool IncludeDimensions = false;
    /// For dimensions only: lists just these, unless it is null or empty.
    std::shared_ptr<StringList> NameFilters;
};

struct QOR_API QorListItem : QorBase {
    std::string ID;
    std::string Name;
    bool HasChildren = false;
};
using QorListItems = std::vector<std::shared_ptr<QorListItem>>;

// In C++ a listing must be held while its items are used: `for (auto& c : *tm1.TM1ServerCubes(f)->Items)` frees the
// listing, and its items with it, before the loop begins. Keep it in a variable first:
//
//     const auto cubes = tm1.TM1ServerCubes(f);
//     for (const auto& cube : *cubes->Items) ...

struct QOR_API QorList : QorBase {
    QorListType Type = QorListType::None;
    std::shared_ptr<QorListItems> Items = std::make_shared<QorListItems>();
};

struct QOR_API QorViewItem : QorListItem {
    QorObjectType Type = QorObjectType::Public;
};
using QorViewItems = std::vector<std::shared_ptr<QorViewItem>>;

struct QOR_API QorViewList : QorBase {
    QorListType Type = QorListType::Views;
    std::shared_ptr<QorViewItems> Items = std::make_shared<QorViewItems>();
};

struct QOR_API QorSubsetItem : QorListItem {
    QorObjectType Type = QorObjectType::Public;
    NullableString Expression;
};
using QorSubsetItems = std::vector<std::shared_ptr<QorSubsetItem>>;

struct QOR_API QorSubsetList : QorBase {
    QorListType Type = QorListType::Subsets;
    std::shared_ptr<QorSubsetItems> Items = std::make_shared<QorSubsetItems>();
};

struct QOR_API QorAttributeItem : QorListItem {
    /// "String", "Numeric" or "Alias" in a listing of dimensions; null in a listing of cubes.
    NullableString Type;
};
using QorAttributeItems = std::vector<std::shared_ptr<QorAttributeItem>>;

struct QOR_API QorAttributeList : QorBase {
    std::shared_ptr<QorAttributeItems> Items = std::make_shared<QorAttributeItems>();
};

struct QOR_API QorHierarchyItem : QorListItem {
    std::shared_ptr<QorSubsetList> Subsets = std::make_shared<QorSubsetList>();
    std::shared_ptr<QorSubsetList> PrivateSubsets = std::make_shared<QorSubsetList>();
    std::shared_ptr<QorAttributeList> Attributes = std::make_shared<QorAttributeList>();
};
using QorHierarchyItems = std::vector<std::shared_ptr<QorHierarchyItem>>;

struct QOR_API QorHierarchyList : QorBase {
    std::shared_ptr<QorHierarchyItems> Items = std::make_shared<QorHierarchyItems>();
};

struct QOR_API QorDimensionItem : QorListItem {
    std::shared_ptr<QorHierarchyList> Hierarchies = std::make_shared<QorHierarchyList>();
};
using QorDimensionItems = std::vector<std::shared_ptr<QorDimensionItem>>;

struct QOR_API QorDimensionList : QorBase {
    QorListType Type = QorListType::Dimensions;
    std::shared_ptr<QorDimensionItems> Items = std::make_shared<QorDimensionItems>();
};

struct QOR_API QorCubeItem : QorListItem {
    std::shared_ptr<QorDimensionList> Dimensions = std::make_shared<QorDimensionList>();
    std::shared_ptr<QorViewList> Views = std::make_shared<QorViewList>();
    std::shared_ptr<QorViewList> PrivateViews = std::make_shared<QorViewList>();
};
using QorCubeItems = std::vector<std::shared_ptr<QorCubeItem>>;

struct QOR_API QorCubeList : QorBase {
    QorListType Type = QorListType::Cubes;
    std::shared_ptr<QorCubeItems> Items = std::make_shared<QorCubeItems>();
};

}  // namespace QorObjects
