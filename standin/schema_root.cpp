/*
 * Describes the root of the service: its collections, its single entities and the ExecuteMDX
 * action. The root, the configuration and the server are three descriptions of the same Model
 * object, so going from the first to the others just passes the model on. Each description is
 * built once, at its first use, and shared from then on. Cellsets are kept by session, and the
 * functions for them work on those of the session in the context.
 */
#include <algorithm>

#include "standin/mdx.h"
#include "standin/schema.h"

namespace standin {
namespace {

// The settings of the server, each under the name that Configuration gives it.
EntityType describe_configuration() {
    const Json settings = Json::Parse(R"({"ServerName": "Stand-in", "AdminHost": "localhost",
        "ProductVersion": "11.5.00000.23", "PortNumber": 12345, "ClientMessagePortNumber": 12346,
        "IntegratedSecurityMode": false, "SecurityMode": "Basic", "PrincipalName": "", "SecurityPackageName": "",
        "ClientCAMURIs": [], "WebCAMURI": "", "ClientPingCAMPassport": 900, "ServerCAMURI": "",
        "AllowSeparateNandCRules": true, "DistributedOutputDir": "", "DisableSandboxing": false, "JobQueuing": false,
        "ForceReevaluationOfFeedersForFedCellsOnDataChange": false, "DataBaseDirectory": "data",
        "UnicodeUpperLowerCase": true})");
    Schema<Model> schema("Configuration");
    // Each getter holds a copy of its value, because settings is gone once this function returns.
    for (const auto& setting : settings.Members()) {
        schema.Property(setting.first, [value = setting.second](Model&) { return value; });
    }
    // The port is read from the model, not from the fixed settings, as it is known only when the
    // server listens.
    return schema.Property("HTTPPortNumber", &Model::port).Done();
}

const EntityType& configuration_entity() {
    static const EntityType type = describe_configuration();
    return type;
}

// What anyone may read of the server, before logging in: some of the settings, and some of them otherwise.
const EntityType& server_entity() {
    // Reads the value through the configuration, so the two can not drift apart. The name on the
    // left may differ from the one looked up: "IntegratedSecurityMode" is "Basic" here, from
    // "SecurityMode", while the configuration has false under that name.
    const auto setting = [](const char* name) {
        return
            [name](Context& context, Model& model) { return configuration_entity().Get(name).value(context, &model); };
    };
    static const EntityType type = Schema<Model>("Server")
                                       .Property("Name", setting("ServerName"))
                                       .Property("ProductVersion", setting("ProductVersion"))
                                       .Property("PortNumber", setting("PortNumber"))
                                       .Property("ClientMessagePortNumber", setting("ClientMessagePortNumber"))
                                       .Property("HTTPPortNumber", &Model::port)
                                       .Property("UsingSSL", &Model::https)
                                       .Property("SecurityPackageName", setting("SecurityPackageName"))
                                       .Property("ServicePrincipalName", setting("PrincipalName"))
                                       .Property("IntegratedSecurityMode", setting("SecurityMode"))
                                       .Property("ClientCAMURI", [](Model&) { return ""; })
                                       .Property("ClientPingCAMPassport", setting("ClientPingCAMPassport"))
                                       .Done();
    return type;
}

// A group has no type of its own; it is the string in the user's list of groups.
const EntityType& group_entity() {
    static const EntityType type =
        Schema<std::string>("Group").Property("Name", [](std::string& name) { return name; }).Done();
    return type;
}

// The name has to be exactly "ADMIN". A user without groups is a "User".
const char* type_of(const User& user) {
    return std::count(user.groups.begin(), user.groups.end(), "ADMIN") > 0 ? "Admin" : "User";
}

// "IsActive" compares addresses, not names, so it is true for the very object that the context
// refers to; an equal copy would not do.
const EntityType& user_entity() {
    static const EntityType type =
        Schema<User>("User")
            .Property("Name", &User::name)
            .Property("FriendlyName", &User::name)
            .Property("Type", type_of)
            .Property("IsActive", [](Context& context, User& user) { return &user == &context.user; })
            .Property("Enabled", [](User&) { return true; })
            .Many("Groups", group_entity, [](User& user) { return ItemsIn(user.groups); })
            .Done();
    return type;
}

// Gives the count, the access by position and the access by id. The functions refer to the
// session's map in the model, so they must not outlive it.
Items cellsets_of(Context& context, Model& model) {
    // The subscript adds an empty map for a session that has no cellsets yet.
    auto& cellsets = model.cellsets[context.session];
    // Access by position walks the map from its start. The id is tested with contains first, since
    // the subscript would add an empty entry for an unknown one; such an id gives null.
    return {cellsets.size(),
            [&cellsets](std::size_t i) { return std::next(cellsets.begin(), static_cast<long>(i))->second.get(); },
            [&cellsets](const std::string& id) { return cellsets.contains(id) ? cellsets[id].get() : nullptr; }};
}

void remove_cellset(Context& context, Model& model, Cellset& cellset) {
    // The id is copied because erasing destroys the cellset that holds it. The caller's reference
    // is dangling afterwards.
    model.cellsets[context.session].erase(std::string(cellset.id));
}

void remove_cube(Model& model, Cube& cube) {
    // Refused before anything is removed, so the cubes stay as they were.
    if (cube.holds_attributes) BadRequest("The control cube '" + cube.name + "' can not be deleted.");
    model.cubes.Remove(cube);
}

// The query is parsed in full before a cellset is opened, so a text that fails to parse opens
// none.
Entity execute_mdx(Context& context, Model&, const Json& body) {
    AdmitParameters(body, "Service", "ExecuteMDX", {"MDX"});
    return OpenCellset(context, ParseQuery(context, body.At("MDX").Text()));
}

}  // namespace

std::string SubtypeIn(const Json& body) {
    const std::string& type = body.At("@odata.type").Text();
    // Gives what follows the last dot: "a.b.Folder" becomes "Folder". Without a dot, npos + 1
    // wraps around to 0 and the whole text is returned.
    return type.substr(type.rfind('.') + 1);
}

// Creates and Removes apply to the collection named just before them, so they have to stay next to
// it. Contents and Users have neither. Processes and Chores go through Holds, which takes the
// function that makes a new item.
const EntityType& RootEntity() {
    const auto itself = [](Model& model) { return &model; };
    static const EntityType type =
        Schema<Model>("Service")
            .Many("Dimensions", DimensionEntity, [](Model& model) { return ItemsOf(model.dimensions); })
            .Creates(CreateDimension)
            .Removes<Dimension>(&Model::RemoveDimension)
            .Many("Cubes", CubeEntity, [](Model& model) { return ItemsOf(model.cubes); })
            .Creates(CreateCube)
            .Removes<Cube>(remove_cube)
            .Many("Cellsets", CellsetEntity, cellsets_of)
            .Removes<Cellset>(remove_cellset)
            .Holds<Process>("Processes", ProcessEntity, &Model::processes, MakeProcess)
            .Holds<Chore>("Chores", ChoreEntity, &Model::chores, MakeChore)
            .Many("Contents", EntryEntity, [](Model& model) { return ItemsOf(model.contents); })
            .Many("Users", user_entity, [](Model& model) { return ItemsOf(model.users); })
            .One("ActiveUser", user_entity, [](Context& context, Model&) { return &context.user; })
            .One("Configuration", configuration_entity, itself)
            .One("Server", server_entity, itself)
            .Action("ExecuteMDX", execute_mdx)
            .Done();
    return type;
}

}  // namespace standin
