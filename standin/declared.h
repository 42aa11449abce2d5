#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

/// What the server's published schema declares about the types that the stand-in serves: their properties, their
/// navigations and the actions and functions bound to them. The served types are checked against it as they are
/// built, so the stand-in offers nothing the server lacks.
namespace standin {

struct DeclaredMember {
    std::string_view name;
    /// Without the namespace: "String", "Hierarchy", "Collection(Element)".
    std::string_view type;
    bool nullable = true;

    bool IsCollection() const { return type.starts_with("Collection("); }
    /// The type of an item of a collection, or the type itself.
    std::string_view ItemType() const;
};

struct DeclaredType {
    std::string_view name;
    /// Empty for none.
    std::string_view base;
    /// An open type takes members beyond those it declares.
    bool open = false;
    /// A complex type has no key, and is reached only through a property.
    bool complex = false;
    std::vector<DeclaredMember> properties;
    std::vector<DeclaredMember> navigations;
    /// Bound actions and functions, as a path names them ("tm1.Execute"); unbound ones on the service root.
    std::vector<std::string_view> operations;
    /// Properties that the schema does not declare but the server sends when they are selected by name.
    std::vector<std::string_view> undeclared;

    /// Looks on the type and on its base types.
    const DeclaredMember* Property(std::string_view member) const;
    const DeclaredMember* Navigation(std::string_view member) const;
    bool Operation(std::string_view operation) const;
    bool Undeclared(std::string_view member) const;
    /// Whether the type, its base types or a type derived from it have a member of this name.
    bool Knows(std::string_view member) const;
    /// Whether it is this type or one derived from it.
    bool IsA(std::string_view type) const;
};

struct DeclaredEnum {
    std::string_view name;
    /// Each member's name and number.
    std::vector<std::pair<std::string_view, int>> members;

    /// The number of the member that the text names by its name or by its number.
    std::optional<int> Number(std::string_view text) const;
};

/// An action that the stand-in serves, with the parameters that its body may hold.
struct DeclaredAction {
    /// What it is bound to; "Service" for none.
    std::string_view type;
    std::string_view name;
    /// Those of entity types are bound by "<name>@odata.bind".
    std::vector<DeclaredMember> parameters;
};

/// The namespace of the schema's types, and its alias.
inline constexpr std::string_view kSchemaNamespace = "ibm.tm1.api.v1";
inline constexpr std::string_view kSchemaAlias = "tm1";

/// Null for an action that is not in the table.
const DeclaredAction* FindAction(std::string_view type, std::string_view name);
/// Null for a type that is not an enumeration.
const DeclaredEnum* FindEnum(std::string_view name);
/// Null for a type that is not in the table. The service root is the type "Service".
const DeclaredType* FindDeclared(std::string_view name);
const std::vector<DeclaredType>& DeclaredTypes();

/// What JSON holds a value of the type: "string" (also for a date, a duration or an enumeration), "number",
/// "boolean", "object" (a complex type), "array" (a collection), or "scalar" for any of the first three.
std::string_view JsonKind(std::string_view type);

}  // namespace standin
