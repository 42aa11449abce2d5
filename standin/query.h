#pragma once

#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "standin/filter.h"

namespace standin {

/// What a reply holds of a complex value: the members selected by name, or else all of them, or only the declared
/// ones for a field that sends the others only by name.
Json Shown(const EntityType& type, const Field& field, const Json& value, const Names* members);

/// The query options for objects of one type. They are checked against the type as they are added, so a wrong name is
/// refused even where there is no object.
class Query {
public:
    explicit Query(const EntityType& type);

    /// Adds one decoded option, such as "$top=5".
    void Add(std::string_view option);

    /// Appends the members of an object to an open JSON object.
    void WriteMembers(Context& context, void* object, std::string& out) const;
    /// Appends a collection as the member `name` of an open JSON object, after "<name>@odata.count" if that is asked
    /// for. The collection that is the whole reply has an empty name.
    void WriteCollection(Context& context, const std::string& name, const Items& items, std::string& out) const;
    /// What `$filter` leaves, in the order of `$orderby`.
    Items Pick(Context& context, const Items& items) const;

private:
    struct Expansion;
    struct Order {
        Expression key;
        bool descending = false;
    };

    void select(std::string_view list);
    void expand(std::string_view item);
    void order_by(std::string_view list);
    Expansion& expansion(const Field& field, bool count_only);
    void write_object(Context& context, void* object, std::string& out) const;

    const EntityType* _type;
    std::vector<const Field*> _properties;
    /// Those selected by name, which an object must have.
    std::vector<const Field*> _named;
    /// The members selected by name of complex properties, such as "DataSource/view".
    std::map<const Field*, Names> _members;
    /// Of a single-valued expansion, where only $select and $expand have a meaning.
    bool _single = false;
    std::vector<Expansion> _expansions;
    Expression _filter;
    std::vector<Order> _order;
    std::size_t _top = std::numeric_limits<std::size_t>::max();
    std::size_t _skip = 0;
    bool _count = false;
};

struct Query::Expansion {
    const Field* field;
    bool count_only;
    /// Reached through a type cast: objects of other subtypes are passed over.
    bool cast;
    Query query;
};

}  // namespace standin
