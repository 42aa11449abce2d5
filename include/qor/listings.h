#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qor/base.h"

namespace QorObjects {

/// What a listing holds.
enum class QorListType : std::int32_t {
    /// Not set.
    None = 0,
    /// Chores, as from `Corlen::TM1ServerChores` and `Corlen::TM1ProcessChores`.
    Chores = 1,
    /// Dimensions, as from `Corlen::TM1ServerDimensions`.
    Dimensions = 2,
    /// Subsets, as from `Corlen::TM1DimensionSubsets`.
    Subsets = 3,
    /// Cubes, as from `Corlen::TM1ServerCubes`.
    Cubes = 4,
    /// Views, as from `Corlen::TM1CubeViews`.
    Views = 5,
    /// Processes, as from `Corlen::TM1ServerProcesses`.
    Processes = 6
};
/// Whether an object belongs to all users or to the one who is signed in.
/// - `Private`: The user's own.
/// - `Public`: Shared by all users.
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

/// An object of the server, by its name.
struct QOR_API QorListItem : QorBase {
    /// The object's name; empty for an item nested in a listing of cubes.
    std::string ID;
    /// The object's name.
    std::string Name;
    /// A cube: whether it has views, when its views were not listed. A dimension: whether it has hierarchies. Otherwise
    /// false.
    bool HasChildren = false;
};
using QorListItems = std::vector<std::shared_ptr<QorListItem>>;

// In C++ a listing must be held while its items are used: `for (auto& c : *tm1.TM1ServerCubes(f)->Items)` frees the
// listing, and its items with it, before the loop begins. Keep it in a variable first:
//
//     const auto cubes = tm1.TM1ServerCubes(f);
//     for (const auto& cube : *cubes->Items) ...

/// A listing of one kind of object, which `Type` names.
struct QOR_API QorList : QorBase {
    /// The kind of the items.
    QorListType Type = QorListType::None;
    /// In the server's order; `QorViewItem`s for views and for the chores of a process.
    std::shared_ptr<QorListItems> Items = std::make_shared<QorListItems>();
};

/// A view or a chore, public or private.
struct QOR_API QorViewItem : QorListItem {
    /// Public or private; a chore is always public.
    QorObjectType Type = QorObjectType::Public;
};
using QorViewItems = std::vector<std::shared_ptr<QorViewItem>>;

/// The views of a cube in a listing of cubes.
struct QOR_API QorViewList : QorBase {
    /// Always `Views`.
    QorListType Type = QorListType::Views;
    /// In the server's order; only their `Name` and `Type` are set.
    std::shared_ptr<QorViewItems> Items = std::make_shared<QorViewItems>();
};

/// A subset, public or private.
struct QOR_API QorSubsetItem : QorListItem {
    /// Public or private.
    QorObjectType Type = QorObjectType::Public;
    /// The subset's set expression; null for a subset that lists its elements, and in a listing of cubes.
    NullableString Expression;
};
using QorSubsetItems = std::vector<std::shared_ptr<QorSubsetItem>>;

/// The subsets of a hierarchy.
struct QOR_API QorSubsetList : QorBase {
    /// Always `Subsets`.
    QorListType Type = QorListType::Subsets;
    /// The public subsets first, then the private ones when they were asked for.
    std::shared_ptr<QorSubsetItems> Items = std::make_shared<QorSubsetItems>();
};

/// An element attribute of a hierarchy.
struct QOR_API QorAttributeItem : QorListItem {
    /// "String", "Numeric" or "Alias" in a listing of dimensions; null in a listing of cubes.
    NullableString Type;
};
using QorAttributeItems = std::vector<std::shared_ptr<QorAttributeItem>>;

/// The element attributes of a hierarchy.
struct QOR_API QorAttributeList : QorBase {
    /// In the server's order.
    std::shared_ptr<QorAttributeItems> Items = std::make_shared<QorAttributeItems>();
};

/// A hierarchy of a dimension, by its `Name`; its `ID` stays empty.
struct QOR_API QorHierarchyItem : QorListItem {
    /// Its public subsets.
    std::shared_ptr<QorSubsetList> Subsets = std::make_shared<QorSubsetList>();
    /// The user's private subsets of it.
    std::shared_ptr<QorSubsetList> PrivateSubsets = std::make_shared<QorSubsetList>();
    /// Its element attributes.
    std::shared_ptr<QorAttributeList> Attributes = std::make_shared<QorAttributeList>();
};
using QorHierarchyItems = std::vector<std::shared_ptr<QorHierarchyItem>>;

/// The hierarchies of a dimension.
struct QOR_API QorHierarchyList : QorBase {
    /// In the server's order; a hierarchy without a name is left out.
    std::shared_ptr<QorHierarchyItems> Items = std::make_shared<QorHierarchyItems>();
};

/// A dimension with its hierarchies.
struct QOR_API QorDimensionItem : QorListItem {
    /// Empty in a listing of cubes without their dimensions.
    std::shared_ptr<QorHierarchyList> Hierarchies = std::make_shared<QorHierarchyList>();
};
using QorDimensionItems = std::vector<std::shared_ptr<QorDimensionItem>>;

/// A listing of dimensions.
struct QOR_API QorDimensionList : QorBase {
    /// Always `Dimensions`.
    QorListType Type = QorListType::Dimensions;
    /// In the server's order.
    std::shared_ptr<QorDimensionItems> Items = std::make_shared<QorDimensionItems>();
};

/// A cube, with what the listing's filters asked for.
struct QOR_API QorCubeItem : QorListItem {
    /// The cube's dimensions, when `IncludeDimensions` asked for them; else empty.
    std::shared_ptr<QorDimensionList> Dimensions = std::make_shared<QorDimensionList>();
    /// The cube's public views, when `IncludeViews` asked for them; else empty.
    std::shared_ptr<QorViewList> Views = std::make_shared<QorViewList>();
    /// The user's private views of the cube, when `IncludeViews` asked for them; else empty.
    std::shared_ptr<QorViewList> PrivateViews = std::make_shared<QorViewList>();
};
using QorCubeItems = std::vector<std::shared_ptr<QorCubeItem>>;

/// A listing of cubes.
struct QOR_API QorCubeList : QorBase {
    /// Always `Cubes`.
    QorListType Type = QorListType::Cubes;
    /// In the server's order.
    std::shared_ptr<QorCubeItems> Items = std::make_shared<QorCubeItems>();
};

}  // namespace QorObjects
