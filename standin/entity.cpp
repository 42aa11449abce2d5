#include "standin/entity.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace standin {
namespace {

[[noreturn]] void unlike_schema(const EntityType& type, std::string_view what) {
    throw std::logic_error("The stand-in's type '" + type.name + "' " + std::string(what) + ".");
}

// The types that a field is declared on: each subtype that it is kept to, or else the type itself.
std::vector<const DeclaredType*> owners_of(const EntityType& type, const Field& field) {
    std::vector<const DeclaredType*> owners;
    if (field.only.empty()) owners.push_back(type.declared);
    for (const std::string& subtype : field.only) {
        // The subtype must be in the schema and derive from this type, or be the type itself; a
        // misspelt name would otherwise go unnoticed.
        const DeclaredType* declared = FindDeclared(subtype);
        if (declared == nullptr || !declared->IsA(type.name)) unlike_schema(type, "has no subtype '" + subtype + "'");
        owners.push_back(declared);
    }
    return owners;
}

// The kind must fit the declaration. A property of type "Collection(Element)" may be served as
// Property or Nested, one of type "String" only as Property, and one of type "Stream" only as
// Stream. Extra is for names in the undeclared list, so a declared property or navigation can not
// be served as one.
bool declares(const DeclaredType& owner, const Field& field) {
    using Kind = Field::Kind;
    if (const DeclaredMember* property = owner.Property(field.name)) {
        const bool stream = property->type == "Stream";
        return field.kind == Kind::Stream ? stream
                                          : !stream && (field.kind == Kind::Property ||
                                                        (field.kind == Kind::Nested && property->IsCollection()));
    }
    if (const DeclaredMember* navigation = owner.Navigation(field.name)) {
        return field.kind == (navigation->IsCollection() ? Kind::Many : Kind::One);
    }
    return field.kind == Kind::Extra && owner.Undeclared(field.name);
}

// An action bound to an abstract type is declared on each of the types derived from it.
bool offers(const DeclaredType& type, std::string_view action) {
    if (type.Operation(action)) return true;
    bool derived = false;
    for (const DeclaredType& other : DeclaredTypes()) {
        // Looks only at the types directly below. One of them without the action is enough to
        // fail, and a type with none below it fails too.
        if (other.base != type.name) continue;
        if (!other.Operation(action)) return false;
        derived = true;
    }
    return derived;
}

const DeclaredMember* member_of(const DeclaredType& owner, const Field& field) {
    const DeclaredMember* member = owner.Navigation(field.name);
    return member != nullptr ? member : owner.Property(field.name);
}

// What a navigation leads to is the declared type or one that it derives from.
void check_targets(const EntityType& type, std::set<const EntityType*>& seen) {
    // Marked before its fields are followed, which ends the recursion where types refer to one
    // another in circles. Types are told apart by address, so a target function has to return the
    // same object on each call.
    if (!seen.insert(&type).second) return;
    for (const Field& field : type.fields) {
        if (field.target == nullptr) continue;
        const EntityType& target = field.target();
        for (const DeclaredType* owner : owners_of(type, field)) {
            const DeclaredMember* member = member_of(*owner, field);
            const DeclaredType* declared = member != nullptr ? FindDeclared(member->ItemType()) : nullptr;
            // A field without a declared member, such as an Extra, has nothing to compare and
            // passes. An item type that is not in the table fails.
            if (member != nullptr && (declared == nullptr || !declared->IsA(target.name))) {
                unlike_schema(type, "leads from '" + field.name + "' to '" + target.name + "'");
            }
        }
        check_targets(target, seen);
    }
}

}  // namespace

const Field& EntityType::Get(std::string_view field) const {
    const Field* found = Find(field);
    if (found != nullptr) return *found;
    const std::string quoted = "'" + std::string(field) + "'";
    // Knows also looks at derived types, so a field that only a subtype declares gets 501 here,
    // not 400.
    if (declared->Knows(field)) throw Refusal(501, quoted + " of type '" + name + "' is not served by the stand-in.");
    BadRequest(quoted + " is not a property of type '" + name + "'.");
}

const Field* EntityType::Find(std::string_view field) const {
    for (const Field& candidate : fields) {
        if (std::string_view(candidate.name) == field) return &candidate;
    }
    return nullptr;
}

bool EntityType::Has(void* object, const Field& field) const {
    // The subtype function is called only for a field that is kept to some subtypes. A type with
    // such a field must set it, as calling an empty std::function throws.
    return field.only.empty() || std::count(field.only.begin(), field.only.end(), subtype(object)) > 0;
}

void EntityType::Conform() const {
    // Comes first because the checks below dereference the declared type.
    if (declared == nullptr) unlike_schema(*this, "is not in the schema");
    for (const Field& field : fields) {
        for (const DeclaredType* owner : owners_of(*this, field)) {
            if (!declares(*owner, field)) unlike_schema(*this, "has '" + field.name + "' unlike the schema");
        }
    }
    for (const auto& action : actions) {
        if (!offers(*declared, action.first)) unlike_schema(*this, "offers '" + action.first + "' unlike the schema");
    }
}

namespace {

// `declared` tells whether a member is declared, by its name or by the name that "@odata.bind" follows.
template <class Declared>
void admit(const Json& body, const std::string& what, Declared declared,
           std::initializer_list<std::string_view> served) {
    for (const auto& [member, value] : body.Members()) {
        constexpr std::string_view kBind = "@odata.bind";
        const std::string_view name(member);
        if (name == "@odata.type") continue;
        const bool bound = name.ends_with(kBind);
        if (!declared(bound ? name.substr(0, name.size() - kBind.size()) : name, bound)) {
            BadRequest("Invalid property '" + member + "' in the request body.");
        }
        if (std::find(served.begin(), served.end(), name) == served.end()) {
            throw Refusal(501, "'" + member + "' in a body of " + what + " is not served by the stand-in.");
        }
    }
}

}  // namespace

void Admit(const Json& body, std::string_view type, std::initializer_list<std::string_view> served) {
    const DeclaredType* declared = FindDeclared(type);
    if (declared == nullptr) throw std::logic_error("The schema has no type '" + std::string(type) + "'.");
    const auto known = [declared](std::string_view name, bool bound) {
        if (bound) return declared->Navigation(name) != nullptr;
        // On an open type each inline name counts as declared, so one that is not served gets 501
        // and never 400. A bound name must be a navigation even there.
        return declared->open || declared->Property(name) != nullptr || declared->Navigation(name) != nullptr ||
               declared->Undeclared(name);
    };
    admit(body, "type '" + std::string(type) + "'", known, served);
}

void AdmitParameters(const Json& body, std::string_view type, std::string_view action,
                     std::initializer_list<std::string_view> served) {
    const DeclaredAction* declared = FindAction(type, action);
    if (declared == nullptr) throw std::logic_error("The table has no action '" + std::string(action) + "'.");
    const auto known = [declared](std::string_view name, bool bound) {
        return std::any_of(declared->parameters.begin(), declared->parameters.end(), [&](const DeclaredMember& p) {
            const DeclaredType* item = FindDeclared(p.ItemType());
            // A parameter of an entity type must come bound, and one of another type inline. For
            // "String" FindDeclared gives null and a complex type is excluded, so either of them
            // with "@odata.bind" is refused with 400.
            return p.name == name && bound == (item != nullptr && !item->complex);
        });
    };
    admit(body, "'" + std::string(action) + "'", known, served);
}

const DeclaredMember* DeclaredProperty(const EntityType& type, const Field& field) {
    // Goes through derived types as well, since a field kept to a subtype is not declared on the
    // type itself. The first match in table order wins.
    for (const DeclaredType& declared : DeclaredTypes()) {
        if (!declared.IsA(type.name)) continue;
        if (const DeclaredMember* property = declared.Property(field.name)) return property;
    }
    return nullptr;
}

void ConformAll(const EntityType& root) {
    std::set<const EntityType*> seen;
    check_targets(root, seen);
}

}  // namespace standin
