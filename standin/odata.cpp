#include "standin/odata.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "standin/query.h"
#include "standin/schema.h"

namespace standin {
namespace {

constexpr const char* kTextType = "text/plain";
constexpr const char* kBytesType = "application/octet-stream";

// What a path leads to: an entity, or else a field or an action of one.
struct Target {
    Entity entity;
    const Field* field = nullptr;
    bool count = false;
    /// The links of the collection rather than its items.
    bool ref = false;
    /// The bare value of a property.
    bool raw = false;
    std::string action;
    // The collection in which `entity` was found by its key, and who owns that.
    const Field* collection = nullptr;
    void* owner = nullptr;
    /// The path as OData spells it, from the service root.
    std::string path;
    /// The same without the key at its end: what names the entity set of `entity` in a context URL.
    std::string set;
    /// A single entity of the service root, which can be neither created nor deleted.
    bool singleton = false;
};

// OData's own resources, which the stand-in does not have.
constexpr std::array<std::string_view, 3> kUnserved = {"", "$metadata", "$batch"};

void* find_item(Context& context, const EntityType& type, const Items& items, const std::string& key) {
    if (items.find) return items.find(key);
    const Field& name = type.Get("Name");
    for (std::size_t i = 0; i < items.size; ++i) {
        if (Key(name.value(context, items.at(i)).Text()) == Key(key)) return items.at(i);
    }
    return nullptr;
}

std::string quoted_key(const std::string& key) {
    std::string quoted = "'";
    for (const char c : key) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// The entity set of the service root that holds objects of the type; empty when none does.
std::string root_set(const EntityType& type) {
    for (const Field& field : RootEntity().fields) {
        if (field.kind == Field::Kind::Many && &field.target() == &type) return field.name;
    }
    return "";
}

// `from` was reached by `from_path`, which is empty for the service root. What a single-valued navigation leads to
// lives in the entity set of its type, where there is one.
Target follow(Context& context, const Entity& from, const std::string& from_path, Scanner& in) {
    std::string name = in.Word();
    while (in.Take('.')) name += "." + in.Word();
    const Field* field = from.type->Find(name);
    if (field == nullptr && from.type->actions.contains(name)) return {.entity = from, .action = name};
    if (field == nullptr || !from.type->Has(from.object, *field)) {
        if (field == nullptr && from.type->declared->Knows(name)) from.type->Get(name);
        throw Refusal(404, "'" + name + "' resource can not be resolved on type '" + from.type->name + "'.");
    }
    const std::string path = from_path.empty() ? name : from_path + "/" + name;
    if (field->kind == Field::Kind::One) {
        const Items items = field->items(context, from.object);
        if (items.size == 0) NotFound(name, from.type->name);
        const std::string set = from_path.empty() ? "" : root_set(field->target());
        return {.entity = {&field->target(), items.at(0)},
                .path = path,
                .set = set.empty() ? path : set,
                .singleton = from_path.empty()};
    }
    if (field->kind != Field::Kind::Many || !in.Take('(')) {
        return {.entity = from, .field = field, .path = path, .set = path};
    }

    const std::string key = in.Quoted();
    in.Expect(')');
    const EntityType& type = field->target();
    void* item = find_item(context, type, field->items(context, from.object), key);
    if (item == nullptr) NotFound(key, type.name);
    return {.entity = {&type, item},
            .collection = field,
            .owner = from.object,
            .path = path + "(" + quoted_key(key) + ")",
            .set = path};
}

Target locate(Context& context, std::string_view path) {
    if (std::find(kUnserved.begin(), kUnserved.end(), path) != kUnserved.end()) {
        throw Refusal(501, "'" + std::string(path) + "' is not served by the stand-in.");
    }
    Scanner in(path);
    Target target{{&RootEntity(), &context.model}};
    do {
        target = follow(context, target.entity, target.path, in);
    } while (target.field == nullptr && target.action.empty() && in.Take('/'));
    if (target.field != nullptr && target.field->kind == Field::Kind::Many && in.Take('/')) {
        target.ref = in.TakeWord("$ref");
        if (!target.ref) in.ExpectWord("$count");
        target.count = !target.ref;
    } else if (target.field != nullptr && target.field->IsValue() && in.Take('/')) {
        in.ExpectWord("$value");
        target.raw = true;
    }
    in.ExpectEnd();
    return target;
}

Query query_for(const EntityType& type, const Names& options) {
    Query query(type);
    for (const std::string& option : options) query.Add(option);
    return query;
}

std::string open_reply(const std::string& context) {
    std::string out = "{";
    WriteKey(out, "@odata.context");
    WriteText(out, "$metadata#" + context);
    return out;
}

// `set` names where the entity lives; a singleton is named bare.
Reply entity_reply(Context& context, int status, const Entity& entity, const std::string& set, const Names& options,
                   bool singleton = false) {
    std::string out = open_reply(singleton ? set : set + "/$entity");
    query_for(*entity.type, options).WriteMembers(context, entity.object, out);
    out += '}';
    return {status, std::move(out)};
}

Reply collection_reply(Context& context, int status, const std::string& path, const Field& field, const Items& items,
                       const Names& options) {
    std::string out = open_reply(path);
    query_for(field.target(), options).WriteCollection(context, "", items, out);
    out += '}';
    return {status, std::move(out)};
}

// OData names a property with letters, digits and "_", and no digit first.
bool is_identifier(std::string_view name) {
    const auto letter = [](char c) { return c == '_' || std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); };
    return !name.empty() && letter(name.front()) && std::all_of(name.begin(), name.end(), [&](char c) {
        return letter(c) || std::isdigit(static_cast<unsigned char>(c));
    });
}

// The members of a property such as "Attributes" are not declared, so `$select` is checked against the value.
Json::Object select_members(const Json& object, const Names& options) {
    if (options.empty()) return object.Members();
    constexpr std::string_view kSelect = "$select=";
    if (options.size() > 1 || !options[0].starts_with(kSelect)) BadRequest("Only $select applies to a property.");
    Json::Object selected;
    bool all = false;
    for (const std::string_view name : SplitOutside(std::string_view(options[0]).substr(kSelect.size()), ',')) {
        if (name == "*") {
            all = true;
            continue;
        }
        const auto found = std::find_if(object.Members().begin(), object.Members().end(),
                                        [&](const auto& member) { return Key(member.first) == Key(name); });
        if (!is_identifier(name) || found == object.Members().end()) {
            BadRequest("'" + std::string(name) + "' is not a known property.");
        }
        selected.push_back(*found);
    }
    return all ? object.Members() : selected;
}

Reply property_reply(const std::string& path, const EntityType& type, const Field& field, const Json& value,
                     const Names& options) {
    Json::Object members;
    if (value.IsObject()) {
        members = select_members(options.empty() ? Shown(type, field, value, nullptr) : value, options);
    } else {
        members.emplace_back("value", value);
    }
    members.emplace(members.begin(), "@odata.context", "$metadata#" + path);
    return {200, Json(std::move(members)).ToString()};
}

// A primitive value as bare text; null has none.
Reply raw_reply(const Json& value, const Names& options) {
    if (!options.empty()) BadRequest("No query option applies to a raw value.");
    if (value.IsNull()) return {204};
    if (value.IsObject() || value.IsArray()) BadRequest("$value applies only to a primitive property.");
    const std::string text = value.IsText() ? value.Text() : value.ToString();
    return {200, text, kTextType};
}

Reply get(Context& context, const Target& target, const Names& options) {
    if (target.field == nullptr) {
        return entity_reply(context, 200, target.entity, target.set, options, target.singleton);
    }
    const Field& field = *target.field;
    void* object = target.entity.object;
    if (field.kind == Field::Kind::Stream) return {200, field.bytes(object), kBytesType};
    if (field.IsValue()) {
        const Json value = field.value(context, object);
        if (target.raw) return raw_reply(value, options);
        return property_reply(target.path, *target.entity.type, field, value, options);
    }
    const Items items = field.items(context, object);
    if (!target.count) return collection_reply(context, 200, target.path, field, items, options);
    return {200, std::to_string(query_for(field.target(), options).Pick(context, items).size), kTextType};
}

// OData creates one entity in a POST and answers with it. Of several in an array, the last one answers.
Reply create(Context& context, const Target& target, const Json& body, const Names& options) {
    const Field& field = *target.field;
    void* created = nullptr;
    const Json::Array single = body.IsArray() ? Json::Array() : Json::Array{body};
    for (const Json& item : body.IsArray() ? body.Items() : single) {
        created = field.create(context, target.entity.object, item);
    }
    if (created == nullptr) BadRequest("The request body holds no entity.");
    return entity_reply(context, 201, {&field.target(), created}, target.path, options);
}

// Where the result of an action lives: beside the entity that it is bound to when it is of the same type, else in the
// collection of the service root that holds its type.
std::string set_of_result(const Target& target, const Entity& result) {
    const std::string set = result.type == target.entity.type ? target.set : root_set(*result.type);
    return set.empty() ? result.type->name : set;
}

Reply act(Context& context, const Target& target, const std::string& body, const Names& options) {
    const auto& action = target.entity.type->actions.at(target.action);
    const Entity result = action(context, target.entity.object, body.empty() ? Json::Object() : Json::Parse(body));
    if (result.object == nullptr) return Reply{204};
    return entity_reply(context, 201, result, set_of_result(target, result), options);
}

// Whether OData defines the method on what the path leads to. The schema restricts no writes, so what it defines is
// either served or not served by the stand-in.
bool defined(const Target& target, const std::string& method) {
    const auto one_of = [&](std::initializer_list<std::string_view> methods) {
        return std::find(methods.begin(), methods.end(), method) != methods.end();
    };
    if (!target.action.empty()) return method == "POST";
    if (target.count) return method == "GET";
    if (target.raw) return one_of({"GET", "PUT"});
    if (target.ref) return one_of({"GET", "POST", "PUT", "DELETE"});
    if (target.field == nullptr) return one_of({"GET", "PATCH", "PUT"}) || (method == "DELETE" && !target.singleton);
    if (target.field->kind == Field::Kind::Many) return one_of({"GET", "POST"});
    return one_of({"GET", "PATCH", "PUT", "DELETE"});
}

}  // namespace

Operation FromWire(const std::string& method, std::string_view target) {
    const std::size_t mark = std::min(target.find('?'), target.size());
    Operation operation{method, PercentDecode(target.substr(0, mark))};
    for (std::size_t start = mark + 1; start < target.size();) {
        const std::size_t end = std::min(target.find('&', start), target.size());
        std::string option(target.substr(start, end - start));
        std::replace(option.begin(), option.end(), '+', ' ');
        operation.options.push_back(PercentDecode(option));
        start = end + 1;
    }
    return operation;
}

Operation FromPlain(const std::string& method, std::string_view path) {
    Operation operation{method, std::string(SplitOutside(path, '?').front())};
    if (operation.path.size() == path.size()) return operation;
    for (const std::string_view option : SplitOutside(path.substr(operation.path.size() + 1), '&')) {
        operation.options.emplace_back(option);
    }
    return operation;
}

void* Resolve(Context& context, const Json& binding, TypeOf type) {
    const std::string& text = binding.Text();
    if (text.find('?') != std::string::npos || text.find('#') != std::string::npos) {
        BadRequest("Invalid binding '" + text + "'.");
    }
    const Target target = locate(context, PercentDecode(text));
    if (target.field != nullptr || !target.action.empty() || target.entity.type != &type()) {
        BadRequest("The binding '" + text + "' does not name an entity of type '" + type().name + "'.");
    }
    return target.entity.object;
}

Reply Perform(Context& context, const Operation& operation, const std::string& body) {
    const Target target = locate(context, operation.path);
    const std::string& method = operation.method;
    const Field* field = target.field;
    if (!target.action.empty()) {
        if (method == "POST") return act(context, target, body, operation.options);
    } else if (target.ref) {
        if (method == "DELETE" && field->unlink) {
            field->unlink(context, target.entity.object);
            return {204};
        }
    } else if (method == "GET") {
        return get(context, target, operation.options);
    } else if (field != nullptr) {
        if (method == "POST" && field->create && !target.count) {
            return create(context, target, Json::Parse(body), operation.options);
        }
        if ((method == "PATCH" || method == "PUT") && field->bytes) {
            field->bytes(target.entity.object) = body;
            return {204};
        }
    } else if (method == "PATCH" && target.entity.type->patch) {
        target.entity.type->patch(context, target.entity.object, Json::Parse(body));
        return entity_reply(context, 200, target.entity, target.set, operation.options, target.singleton);
    } else if (method == "DELETE" && target.collection != nullptr && target.collection->remove) {
        target.collection->remove(context, target.owner, target.entity.object);
        return {204};
    }
    if (defined(target, method)) {
        throw Refusal(501, method + " of '" + operation.path + "' is not served by the stand-in.");
    }
    throw Refusal(405, method + " is not supported on '" + operation.path + "'.");
}

Reply ErrorReply(int status, const std::string& message, const std::string& code) {
    std::string out = R"({"error":{)";
    WriteKey(out, "code");
    WriteText(out, code);
    WriteKey(out, "message");
    WriteText(out, message);
    return {status, out + "}}"};
}

Reply ErrorReply(const Refusal& refusal) {
    Reply reply = ErrorReply(refusal.status, refusal.what());
    if (!refusal.process_error.empty()) {
        reply.body.insert(reply.body.size() - 2,
                          R"(,"details":{"ProcessError":)" + Json(refusal.process_error).ToString() + "}");
    }
    return reply;
}

}  // namespace standin
