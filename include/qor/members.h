#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qor/base.h"

namespace QorObjects {

/// The type of an element attribute.
/// - `String`: A text.
/// - `Alias`: A text that can stand for the element's name.
/// - `Numeric`: A number.
/// - `Date`: A date, carried as its text.
/// - `Unknown`: Not known. Writing one of this type carries its name only.
enum class QorAttributeType : std::int32_t { String = 0, Alias = 1, Numeric = 2, Date = 3, Unknown = 4 };
/// The type of an element.
/// - `Unknown`: Not read. Writing takes it as `Numeric`.
/// - `Consolidated`: An element with components, whose values are theirs summed by weight.
/// - `Numeric`: A leaf that holds numbers.
/// - `String`: A leaf that holds texts.
/// - `Attribute`: The server's type "Attribute".
enum class QorMemberType : std::int32_t { Unknown = 0, Consolidated = 1, Numeric = 2, String = 3, Attribute = 4 };

/// An element attribute, with its value where it belongs to a member.
struct QOR_API QorAttribute : QorBase {
    /// The attribute's name, or one of the words of `QorAttributeDefn`, such as "MemberWeight".
    std::string Name;
    /// Null when the type is not known. Writing takes null as `String`, and sets it so.
    std::optional<QorAttributeType> DataType;
    /// A text, or a number for a numeric attribute: a 32-bit integer for "MemberIndex", and for "MemberWeight" when it
    /// is whole. Empty or null when the member has none.
    BoxedValue Value;
    /// Whether the message texts give the name to one of the words of `QorAttributeDefn`, such as a translation of
    /// "MemberWeight".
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
    /// Its position in the hierarchy, as the server numbers it.
    std::int32_t Index = 0;
    /// Its level in the hierarchy, as the server counts: 0 for a leaf.
    std::int32_t Level = 0;
    /// Its parent, when the read asks for parents: a nested one (`BreakHierarchy` false), one with `IncludeHierarchy`,
    /// or one of the attribute "ParentID".
    std::shared_ptr<QorMember> Parent;
    /// The name of `Parent`.
    NullableString ParentId;
    /// Its components, when the definition nests them (`BreakHierarchy` false); when writing, the components to create
    /// with their `Weight`.
    std::shared_ptr<QorMembers> Children = std::make_shared<QorMembers>();
    /// Its ancestors, the root first.
    std::shared_ptr<QorMembers> Hierarchy = std::make_shared<QorMembers>();
    /// The attributes that were read. When the member lacks some that the definition asks for, those of the definition
    /// in its order, a missing one with an empty value. "ParentID" holds the names of `DimensionParents`, joined with
    /// ";".
    std::shared_ptr<QorAttributes> Attributes = std::make_shared<QorAttributes>();
    /// Its parents and components in the whole dimension, also those outside the subset that was read.
    std::shared_ptr<QorMembers> DimensionParents = std::make_shared<QorMembers>();
    /// Its components in the whole dimension.
    std::shared_ptr<QorMembers> DimensionChildren = std::make_shared<QorMembers>();
};

/// The members that a subset or dimension definition selects.
struct QOR_API QorSubset : QorBase {
    /// The dimension that was read.
    std::string DimName;
    /// Always empty; the definition names the subset.
    std::string SubsetName;
    /// The number of levels of the hierarchy, when the definition asks for "MemberDepth"; else 0.
    std::int32_t DimensionMemberDepth = 0;
    /// The number of `Attributes`.
    std::int32_t DimensionAttributeCount = 0;
    /// Attributes of the subset as a whole, each with its type and value.
    std::shared_ptr<QorAttributes> Attributes = std::make_shared<QorAttributes>();
    /// Every member of a flat read; else those at the top, with the others under their `Children`.
    std::shared_ptr<QorMembers> Members = std::make_shared<QorMembers>();
};

}  // namespace QorObjects
