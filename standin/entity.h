#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "standin/declared.h"
#include "standin/model.h"

/// How objects of the model appear in OData. Each type is a table of fields, which the one evaluator reads.
namespace standin {

struct EntityType;
/// Types refer to one another in circles, so they do it through the functions that return them.
using TypeOf = const EntityType& (*)();

struct Entity {
    const EntityType* type = nullptr;
    void* object = nullptr;
};

/// The objects that a navigation leads to.
struct Items {
    std::size_t size = 0;
    std::function<void*(std::size_t)> at;
    /// By key, null when there is none. Without it, the names are searched one by one.
    std::function<void*(const std::string&)> find;
};

struct Field {
    enum class Kind {
        Property,
        /// A property that is sent only when it is selected.
        Extra,
        /// Bytes, which have a path of their own and are never part of JSON.
        Stream,
        One,
        Many,
        /// A property that is an array of objects which have navigations.
        Nested,
    };

    bool IsValue() const { return kind == Kind::Property || kind == Kind::Extra; }

    std::string name;
    Kind kind = Kind::Property;
    /// Of an open complex value: the members that its type does not declare are sent only when selected by name.
    bool by_name = false;
    /// The subtypes that have the field; all when empty.
    Names only;
    std::function<Json(Context&, void*)> value;
    std::function<std::string&(void*)> bytes;
    TypeOf target = nullptr;
    std::function<Items(Context&, void*)> items;
    /// POST to the collection: makes an item of the owner from a body.
    std::function<void*(Context&, void* owner, const Json&)> create;
    std::function<void(Context&, void* owner, void* item)> remove;
    /// DELETE of the collection's "$ref": drops every link of the owner to its items, which stay.
    std::function<void(Context&, void* owner)> unlink;
};

struct EntityType {
    /// Refuses a name that is none: with 400 when the schema lacks it too, and 501 when only the stand-in does.
    const Field& Get(std::string_view field) const;
    const Field* Find(std::string_view field) const;
    /// Whether this object, being of its subtype, has the field.
    bool Has(void* object, const Field& field) const;

    /// Throws std::logic_error for a field or action that the schema does not declare on the type as it is here.
    void Conform() const;

    std::string name;
    /// The type as the schema declares it.
    const DeclaredType* declared = nullptr;
    std::vector<Field> fields;
    std::function<std::string(void*)> subtype;
    std::function<void(Context&, void*, const Json&)> patch;
    /// An action that returns no object is answered with 204.
    std::map<std::string, std::function<Entity(Context&, void*, const Json&)>, std::less<>> actions;
};

/// Refuses a member of a body that the type does not declare with 400, and one that it declares but the stand-in does
/// not take, which `served` does not list, with 501. A navigation is declared both inline and as "<name>@odata.bind".
void Admit(const Json& body, std::string_view type, std::initializer_list<std::string_view> served);
/// The same for the body of an action that is bound to the type, which holds its parameters.
void AdmitParameters(const Json& body, std::string_view type, std::string_view action,
                     std::initializer_list<std::string_view> served);

/// The property as the type, or a type derived from it, declares it; null for a navigation.
const DeclaredMember* DeclaredProperty(const EntityType& type, const Field& field);

/// Throws std::logic_error unless every navigation reachable from the type leads where the schema says.
void ConformAll(const EntityType& root);

template <class T>
Items ItemsOf(const Catalog<T>& catalog) {
    return {catalog.All().size(), [&catalog](std::size_t i) { return catalog.All()[i]; },
            [&catalog](const std::string& key) { return catalog.Find(key); }};
}

template <class T>
Items ItemsOf(std::vector<T*> objects) {
    const std::size_t size = objects.size();
    return {size, [list = std::move(objects)](std::size_t i) { return list[i]; }};
}

template <class T>
Items ItemsIn(std::vector<T>& objects) {
    return {objects.size(), [&objects](std::size_t i) { return &objects[i]; }};
}

/// Writes the table of a type whose objects are T. Each function that it is given takes a `T&`, with the `Context&`
/// before it where it needs one; for a property or a single navigation a pointer to a member will do.
template <class T>
class Schema {
public:
    explicit Schema(std::string name) {
        _type.name = std::move(name);
        _type.declared = FindDeclared(_type.name);
    }
    EntityType Done() {
        _type.Conform();
        return std::move(_type);
    }

    template <class F>
    Schema& Property(std::string name, F get, Field::Kind kind = Field::Kind::Property) {
        add(std::move(name), kind).value = [get](Context& context, void* object) {
            return Json(call(get, context, object));
        };
        return *this;
    }

    Schema& Stream(std::string name, std::string T::*bytes) {
        add(std::move(name), Field::Kind::Stream).bytes = [bytes](void* object) -> std::string& {
            return static_cast<T*>(object)->*bytes;
        };
        return *this;
    }

    template <class F>
    Schema& One(std::string name, TypeOf target, F get) {
        const auto items = [get](Context& context, T& object) {
            void* found = call(get, context, &object);
            return Items{found != nullptr ? 1U : 0U, [found](std::size_t) { return found; }};
        };
        return Many(std::move(name), target, items, Field::Kind::One);
    }

    template <class F>
    Schema& Many(std::string name, TypeOf target, F get, Field::Kind kind = Field::Kind::Many) {
        Field& field = add(std::move(name), kind);
        field.target = target;
        field.items = [get](Context& context, void* object) { return call(get, context, object); };
        return *this;
    }

    /// Lets POST add to the last collection; `create` also takes the body and returns the new item.
    template <class F>
    Schema& Creates(F create) {
        _type.fields.back().create = [create](Context& context, void* owner, const Json& body) -> void* {
            return &call(create, context, owner, body);
        };
        return *this;
    }

    /// Lets DELETE of "$ref" empty the last collection, which holds links to items that live elsewhere.
    template <class F>
    Schema& Unlinks(F unlink) {
        _type.fields.back().unlink = [unlink](Context& context, void* owner) { call(unlink, context, owner); };
        return *this;
    }

    /// Lets DELETE take from the last collection; `remove` also takes the item.
    template <class Item, class F>
    Schema& Removes(F remove) {
        _type.fields.back().remove = [remove](Context& context, void* owner, void* item) {
            call(remove, context, owner, *static_cast<Item*>(item));
        };
        return *this;
    }

    /// A collection whose items `make` builds from a body, and which need no more than taking out when deleted.
    template <class Item, class Get, class Make>
    Schema& Holds(std::string name, TypeOf target, Get catalog, Make make) {
        return Many(std::move(name), target,
                    [catalog](Context& context, T& owner) { return ItemsOf(call(catalog, context, &owner)); })
            .Creates([catalog, make](Context& context, T& owner, const Json& body) -> Item& {
                return call(catalog, context, &owner).Add(call(make, context, &owner, body));
            })
            .template Removes<Item>(
                [catalog](Context& context, T& owner, Item& item) { call(catalog, context, &owner).Remove(item); });
    }

    /// Sends the undeclared members of the last field only when they are selected by name.
    Schema& ByName() {
        _type.fields.back().by_name = true;
        return *this;
    }

    /// Keeps the last field to these subtypes.
    Schema& Only(Names subtypes) {
        _type.fields.back().only = std::move(subtypes);
        return *this;
    }

    template <class F>
    Schema& Subtype(F get) {
        _type.subtype = [get](void* object) -> std::string { return std::invoke(get, *static_cast<T*>(object)); };
        return *this;
    }

    template <class F>
    Schema& Patch(F patch) {
        _type.patch = [patch](Context& context, void* object, const Json& body) { call(patch, context, object, body); };
        return *this;
    }

    template <class F>
    Schema& Action(const std::string& name, F run) {
        _type.actions[name] = [run](Context& context, void* object, const Json& body) -> Entity {
            return call(run, context, object, body);
        };
        return *this;
    }

private:
    template <class F, class... Rest>
    static decltype(auto) call(const F& function, Context& context, void* object, Rest&... rest) {
        if constexpr (std::is_invocable_v<const F&, Context&, T&, Rest&...>) {
            return function(context, *static_cast<T*>(object), rest...);
        } else {
            return std::invoke(function, *static_cast<T*>(object), rest...);
        }
    }

    Field& add(std::string name, Field::Kind kind) {
        Field& field = _type.fields.emplace_back();
        field.name = std::move(name);
        field.kind = kind;
        return field;
    }

    EntityType _type;
};

}  // namespace standin
