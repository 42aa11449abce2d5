/*
 * Turns OData query options into a tree of queries and writes the objects they select as JSON.
 * `Add` parses one option at a time into the query's state; each expanded navigation or nested
 * property holds a query of its own, which takes the options in its parentheses. Writing follows
 * the same tree: `WriteCollection` lets `Pick` filter and sort, then cuts out the page, and
 * `WriteMembers` writes one object and descends into its expansions. All options have to be added
 * before writing starts, as writing only reads the state.
 */
#include "standin/query.h"

#include <algorithm>
#include <charconv>

namespace standin {
namespace {

std::size_t parse_count(std::string_view text) {
    std::size_t count = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), count);
    // The number has to use up the whole text: "5x" stops at the "x" and is refused, as are "",
    // "-1" and a number too large for `std::size_t`.
    if (read.ec != std::errc() || read.ptr != text.data() + text.size()) {
        BadRequest("'" + std::string(text) + "' is not a non-negative integer.");
    }
    return count;
}

// Whether the object has the field. One that it lacks is refused unless it is `optional`.
bool applies(const EntityType& type, void* object, const Field& field, bool optional) {
    if (type.Has(object, field)) return true;
    if (!optional) BadRequest("'" + field.name + "' is not a property of type '" + type.subtype(object) + "'.");
    return false;
}

// Null unless the field is a declared property whose item type is a declared complex type; callers
// take null as "has no known members".
const DeclaredType* complex_type_of(const EntityType& type, const Field& field) {
    const DeclaredMember* property = DeclaredProperty(type, field);
    const DeclaredType* complex = property != nullptr ? FindDeclared(property->ItemType()) : nullptr;
    return complex != nullptr && complex->complex ? complex : nullptr;
}

// A member of a complex property, which must be declared unless the property's type is open.
std::string member_of(const EntityType& type, const Field& field, std::string_view member) {
    const DeclaredType* complex = complex_type_of(type, field);
    if (complex == nullptr || !field.IsValue() || (!complex->open && complex->Property(member) == nullptr)) {
        BadRequest("'" + field.name + "/" + std::string(member) + "' is not a property.");
    }
    return std::string(member);
}

}  // namespace

// With `members`, keeps just the members listed there. Without, a `by_name` field is cut down to
// its declared members, so those of an open type show up only when named. Other values pass
// unchanged, and members keep the order of the value.
Json Shown(const EntityType& type, const Field& field, const Json& value, const Names* members) {
    if (!value.IsObject() || (members == nullptr && !field.by_name)) return value;
    const DeclaredType* complex = complex_type_of(type, field);
    Json::Object shown;
    for (const auto& member : value.Members()) {
        const bool declared = complex != nullptr && complex->Property(member.first) != nullptr;
        if (members != nullptr ? std::count(members->begin(), members->end(), member.first) > 0 : declared) {
            shown.push_back(member);
        }
    }
    return shown;
}

Query::Query(const EntityType& type) : _type(&type) {
    for (const Field& field : type.fields) {
        if (field.kind == Field::Kind::Property) _properties.push_back(&field);
        // Nested properties are sent by default, as expansions with `cast` set so that objects
        // lacking them are passed over. This builds the nested type's query at once and so
        // recurses: a type must not nest itself, even indirectly. Navigations are left out here,
        // so they may form cycles.
        if (field.kind == Field::Kind::Nested) expansion(field, false).cast = true;
    }
}

// OData's grammar has no blanks around the "=" of an option.
void Query::Add(std::string_view option) {
    const std::size_t equals = option.find('=');
    const std::string_view name = Trim(option.substr(0, equals));
    const std::string_view after = option.substr(std::min(equals + 1, option.size()));
    // Blanks at the outer ends are trimmed, but "$top =5" and "$top= 5" are both refused. Without
    // any "=", `equals + 1` wraps to 0, which is harmless because the option is refused here.
    if (equals == std::string_view::npos || option.substr(0, equals).ends_with(' ') || after.starts_with(' ')) {
        BadRequest("Invalid query option '" + std::string(option) + "'.");
    }
    const std::string_view value = Trim(after);
    if (name == "$select") {
        select(value);
    } else if (name == "$expand") {
        for (const std::string_view item : SplitOutside(value, ',')) expand(Trim(item));
    } else if (name == "$filter") {
        // A repeated `$filter`, `$top`, `$skip` or `$count` replaces the earlier one, whereas
        // `$orderby` appends further keys and `$expand` adds to what is there.
        _filter = Compile(value, *_type);
    } else if (name == "$orderby") {
        order_by(value);
    } else if (name == "$top") {
        _top = parse_count(value);
    } else if (name == "$skip") {
        _skip = parse_count(value);
    } else if (name == "$count" && (value == "true" || value == "false")) {
        _count = value == "true";
    } else {
        BadRequest("Unsupported query option '" + std::string(option) + "'.");
    }
}

// "*" stands for every property that is sent by default.
void Query::select(std::string_view list) {
    std::vector<const Field*> chosen;
    bool all = false;
    _members.clear();
    _named.clear();
    for (std::string_view name : SplitOutside(list, ',')) {
        name = Trim(name);
        if (name == "*") {
            all = true;
            continue;
        }
        const std::size_t slash = std::min(name.find('/'), name.size());
        chosen.push_back(&_type->Get(name.substr(0, slash)));
        _named.push_back(chosen.back());
        if (slash < name.size())
            _members[chosen.back()].emplace_back(member_of(*_type, *chosen.back(), name.substr(slash + 1)));
    }
    for (const Field* field : chosen) {
        // `chosen` has one entry per mention of a field, `_members` one per mention with a slash.
        // More mentions than members means that the field was also named bare, and then it is sent
        // whole: "A,A/b" gives 2 against 1 and drops the restriction, "A/b,A/c" gives 2 against 2
        // and keeps it.
        if (std::count(chosen.begin(), chosen.end(), field) > static_cast<long>(_members[field].size())) {
            _members.erase(field);
        }
    }
    if (all) _members.clear();
    const auto is_chosen = [&](const Field* field) {
        return std::count(chosen.begin(), chosen.end(), field) > 0 ||
               (all && (field->kind == Field::Kind::Property || field->kind == Field::Kind::Nested));
    };

    // Rebuilt in the order of the type's fields, not of the list, and without duplicates.
    _properties.clear();
    for (const Field& field : _type->fields) {
        if (field.IsValue() && is_chosen(&field)) _properties.push_back(&field);
    }
    // A nested property that was not chosen goes, unless its query has expansions of its own. That
    // keeps what an earlier `$expand` put there, so `$select` may come after it.
    std::erase_if(_expansions, [&](const Expansion& nested) {
        return nested.field->kind == Field::Kind::Nested && nested.query._expansions.empty() &&
               !is_chosen(nested.field);
    });
}

// [tm1.<Subtype>/][<nested property>/]<navigation>[/$count][(<options>)]
void Query::expand(std::string_view item) {
    if (item == "*") {
        for (const Field& field : _type->fields) {
            // `cast` is set because not every object needs to have every navigation; those it
            // lacks are left out instead of refused.
            if (field.kind == Field::Kind::One || field.kind == Field::Kind::Many) expansion(field, false).cast = true;
        }
        return;
    }
    if (item.starts_with("*")) throw Refusal(501, "'$expand=" + std::string(item) + "' is not served by the stand-in.");
    const bool cast = item.starts_with("tm1.");
    // Drops the subtype up to and including the slash. The `min` keeps the prefix within the text:
    // without a slash the whole item goes, and no name is left to read.
    if (cast) item.remove_prefix(std::min(item.find('/'), item.size() - 1) + 1);
    Scanner in(item);
    const Field& field = _type->Get(in.Word());
    if (field.target == nullptr) BadRequest("'" + field.name + "' is not a navigation property.");
    if (field.kind == Field::Kind::Nested) {
        in.Expect('/');
        Expansion& nested = expansion(field, false);
        nested.cast = cast;
        // The nested query parses the rest, options included: of "A/B($top=1)" it gets
        // "B($top=1)".
        nested.query.expand(item.substr(item.find('/') + 1));
        return;
    }

    const bool count_only = field.kind == Field::Kind::Many && in.Take('/');
    if (count_only) in.ExpectWord("$count");
    Expansion& added = expansion(field, count_only);
    added.cast = cast;
    if (in.AtEnd()) return;
    in.Expect('(');
    if (item.back() != ')') in.Fail("a closing parenthesis");
    // Takes what lies between the first "(" and the last character: "B($top=2;$skip=1)" yields
    // "$top=2" and "$skip=1".
    const std::size_t start = item.find('(') + 1;
    for (const std::string_view option : SplitOutside(item.substr(start, item.size() - start - 1), ';')) {
        added.query.Add(option);
    }
}

void Query::order_by(std::string_view list) {
    if (_single) BadRequest("$orderby applies to a collection, and '" + _type->name + "' is a single object here.");
    for (std::string_view key : SplitOutside(list, ',')) {
        key = Trim(key);
        const bool descending = key.ends_with(" desc");
        if (descending || key.ends_with(" asc")) key = key.substr(0, key.rfind(' '));
        _order.push_back({Compile(key, *_type), descending});
    }
}

Query::Expansion& Query::expansion(const Field& field, bool count_only) {
    for (Expansion& known : _expansions) {
        // A navigation and its count are separate entries, so both can be asked for together.
        // Naming the same one again extends the existing query. The reference returned holds only
        // until this query gains another expansion.
        if (known.field == &field && known.count_only == count_only) return known;
    }
    _expansions.push_back({&field, count_only, false, Query(field.target())});
    _expansions.back().query._single = field.kind == Field::Kind::One;
    return _expansions.back();
}

Items Query::Pick(Context& context, const Items& items) const {
    if (!_filter && _order.empty()) return items;
    std::vector<std::pair<void*, Json::Array>> picked;
    for (std::size_t i = 0; i < items.size; ++i) {
        void* object = items.at(i);
        if (_filter && !_filter(context, object).Flag()) continue;
        Json::Array& keys = picked.emplace_back(object, Json::Array()).second;
        for (const Order& order : _order) {
            const Json key = order.key(context, object);
            // Text keys are lowered so that sorting ignores case. Keys are computed once per
            // object here, not at each comparison.
            keys.push_back(key.IsText() ? Json(Lower(key.Text())) : key);
        }
    }
    std::stable_sort(picked.begin(), picked.end(), [this](const auto& left, const auto& right) {
        for (std::size_t i = 0; i < _order.size(); ++i) {
            const int order = Compare(left.second[i], right.second[i]);
            // Descending puts the greater key first: 3 against 1 gives a positive order, which
            // equals `descending`, so 3 leads. Objects equal in all keys keep their order through
            // the stable sort.
            if (order != 0) return (order > 0) == _order[i].descending;
        }
        return false;
    });
    std::vector<void*> objects;
    objects.reserve(picked.size());
    for (const auto& entry : picked) objects.push_back(entry.first);
    return ItemsOf(std::move(objects));
}

void Query::WriteMembers(Context& context, void* object, std::string& out) const {
    if (_type->subtype) {
        WriteKey(out, "@odata.type");
        WriteText(out, "#ibm.tm1.api.v1." + _type->subtype(object));
    }
    for (const Field* field : _properties) {
        const bool named = std::count(_named.begin(), _named.end(), field) > 0;
        // A property named in `$select` must exist on the object, or the request is refused; one
        // sent by default or through "*" is skipped.
        if (!applies(*_type, object, *field, !named)) continue;
        WriteKey(out, field->name);
        const auto members = _members.find(field);
        Shown(*_type, *field, field->value(context, object), members != _members.end() ? &members->second : nullptr)
            .Write(out);
    }
    for (const Expansion& expanded : _expansions) {
        const Field& field = *expanded.field;
        if (!applies(*_type, object, field, expanded.cast)) continue;
        const Items items = field.items(context, object);
        if (expanded.count_only) {
            WriteKey(out, field.name + "@odata.count");
            // Counts what passes the filter; `$top` and `$skip` have no effect, as `Pick` does not
            // page.
            out += std::to_string(expanded.query.Pick(context, items).size);
        } else if (field.kind == Field::Kind::One) {
            WriteKey(out, field.name);
            expanded.query.write_object(context, items.size > 0 ? items.at(0) : nullptr, out);
        } else {
            expanded.query.WriteCollection(context, field.name, items, out);
        }
    }
}

void Query::WriteCollection(Context& context, const std::string& name, const Items& items, std::string& out) const {
    const Items picked = Pick(context, items);
    // Also counted before paging, so clients learn the full number of matches.
    if (_count) {
        WriteKey(out, name + "@odata.count");
        out += std::to_string(picked.size);
    }
    WriteKey(out, name.empty() ? std::string_view("value") : name);
    out += '[';
    // With `_skip` 2 and `_top` 3, items 2, 3 and 4 are written; a skip past the end gives "[]".
    // Subtracting avoids the overflow that `_skip + _top` could have.
    for (std::size_t i = _skip; i < picked.size && i - _skip < _top; ++i) {
        if (i > _skip) out += ',';
        write_object(context, picked.at(i), out);
    }
    out += ']';
}

void Query::write_object(Context& context, void* object, std::string& out) const {
    // Reached for a single-valued navigation that leads nowhere.
    if (object == nullptr) {
        out += "null";
        return;
    }
    out += '{';
    WriteMembers(context, object, out);
    out += '}';
}

}  // namespace standin
