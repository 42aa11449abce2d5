#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qor/base.h"

namespace QorObjects {

enum class QorAttributeType : std::int32_t { String = 0, Alias = 1, Numeric = 2, Date = 3, Unknown = 4 };
enum class QorMemberType : std::int32_t { Unknown = 0, Consolidated = 1, Numeric = 2, String = 3, Attribute = 4 };

/// An element attribute, with its value where it belongs to a member.
struct QOR_API QorAttribute : QorBase {
    std::string Name;
    std::optional<QorAttributeType> DataType;
    BoxedValue Value;
    bool IsCustom = false;
};
using QorAttributes = std::vector<std::shared_ptr<QorAttribute>>;

struct QorMember;
using QorMembers = std::vector<std::shared_ptr<QorMember>>;

/// An element of a hierarchy. Within one result, members that have the same relative may share its object.
struct QOR_API QorMember : QorBase {
    /// The element's name.
    std::string ID;
    /// Its caption.
    std::string Name;
    /// Read only when the definition has `DisplayType`. A member that is written without a type is numeric.
    QorMemberType Type = QorMemberType::Unknown;
    /// Its weight as a component of its parent.
    double Weight = 1;
    std::int32_t Index = 0;
    std::int32_t Level = 0;
    std::shared_ptr<QorMember> Parent;
    NullableString ParentId;
    std::shared_ptr<QorMembers> Children = std::make_shared<QorMembers>();
    /// Its ancestors, the root first.
    std::shared_ptr<QorMembers> Hierarchy = std::make_shared<QorMembers>();
    std::shared_ptr<QorAttributes> Attributes = std::make_shared<QorAttributes>();
    /// Its parents and components in the whole dimension, also those outside the subset that was read.
    std::shared_ptr<QorMembers> DimensionParents = std::make_shared<QorMembers>();
    std::shared_ptr<QorMembers> DimensionChildren = std::make_shared<QorMembers>();
};

/// The members that a subset or dimension definition selects.
struct QOR_API QorSubset : QorBase {
    std::string DimName;
    std::string SubsetName;
    std::int32_t DimensionMemberDepth = 0;
    std::int32_t DimensionAttributeCount = 0;
    std::shared_ptr<QorAttributes> Attributes = std::make_shared<QorAttributes>();
    std::shared_ptr<QorMembers> Members = std::make_shared<QorMembers>();
};

}  // namespace QorObjects
