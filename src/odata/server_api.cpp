#include <array>
#include <charconv>

#include "foundation/json_needs.h"
#include "odata/listing.h"
#include "odata/session.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr const char* kHierarchyTree =
    "Hierarchies($select=Name;$expand=Subsets($select=Name,Expression),PrivateSubsets($select=Name,Expression),"
    "ElementAttributes)";

constexpr Source here{"TM1ODataAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

using Info = ServerInformation;

template <class Value>
using Property = std::pair<std::string_view, Value Info::*>;

constexpr std::array<Property<std::string>, 11> kTexts{{
    {"ServerName", &Info::ServerName},
    {"AdminHost", &Info::AdminHost},
    {"ProductVersion", &Info::ProductVersion},
    {"SecurityMode", &Info::SecurityMode},
    {"PrincipalName", &Info::PrincipalName},
    {"SecurityPackageName", &Info::SecurityPackageName},
    {"WebCAMURI", &Info::WebCAMURI},
    {"ServerCAMURI", &Info::ServerCAMURI},
    {"ClientCAMURI", &Info::ClientCAMURI},
    {"DistributedOutputDir", &Info::DistributedOutputDir},
    {"DataBaseDirectory", &Info::DataBaseDirectory},
}};
constexpr std::array<Property<std::int32_t>, 4> kNumbers{{
    {"PortNumber", &Info::PortNumber},
    {"ClientMessagePortNumber", &Info::ClientMessagePortNumber},
    {"HTTPPortNumber", &Info::HTTPPortNumber},
    {"ClientPingCAMPassport", &Info::ClientPingCAMPassport},
}};
constexpr std::array<Property<bool>, 6> kFlags{{
    {"IntegratedSecurityMode", &Info::IntegratedSecurityMode},
    {"AllowSeparateNandCRules", &Info::AllowSeparateNandCRules},
    {"DisableSandboxing", &Info::DisableSandboxing},
    {"JobQueuing", &Info::JobQueuing},
    {"ForceReevaluationOfFeedersForFedCellsOnDataChange", &Info::ForceReevaluationOfFeedersForFedCellsOnDataChange},
    {"UnicodeUpperLowerCase", &Info::UnicodeUpperLowerCase},
}};

/// Stores the number only when the whole text, white space around it aside, is one.
bool parse_int(std::string text, std::int32_t& number) {
    Utils::trim(text);
    if (text.starts_with('+') && !text.starts_with("+-")) text.erase(0, 1);

    std::int32_t value = 0;
    const char* const end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    if (read.ec != std::errc() || read.ptr != end) return false;
    number = value;
    return true;
}

// "Server" calls the server's name "Name", and tells the security mode by name where "Configuration" has a flag.
Json::Node member_of(Json::Node reply, std::string_view name) {
    return name == "ServerName" && !reply.Has(name) ? reply["Name"] : reply[name];
}

bool read_flag(Json::Node member, bool fallback) {
    if (!member.IsString()) return member.Bool(fallback);
    const std::string_view mode = member.View();
    return mode == "Integrated" || mode == "Mixed";
}

/// Reads each member that `earlier`, a reply read before, did not have.
void read_information(ServerInformation& info, Json::Node reply, Json::Node earlier = {}) {
    const auto fresh = [&](std::string_view name) {
        const Json::Node member = member_of(reply, name);
        return member.Exists() && !member_of(earlier, name).Exists() ? member : Json::Node();
    };
    for (const auto& [name, field] : kTexts) info.*field = fresh(name).String(info.*field);
    for (const auto& [name, field] : kFlags) info.*field = read_flag(fresh(name), info.*field);
    for (const auto& [name, field] : kNumbers) {
        if (fresh(name).IsNumber()) info.*field = Utils::JsonToInt(fresh(name));
    }

    // Each of the two numbers counts only when a point follows it.
    const std::vector<std::string> version = Utils::Split(info.ProductVersion, '.');
    if (version.size() > 1 && parse_int(version[0], info.VersionMajor) && version.size() > 2) {
        parse_int(version[1], info.VersionMinor);
    }

    const Json::Node uris = fresh("ClientCAMURIs");
    if (uris.IsArray()) info.ClientCAMURIs.clear();
    for (const Json::Node uri : uris.Items()) {
        if (uri.IsString()) info.ClientCAMURIs.push_back(uri.String());
    }
    if (info.ClientCAMURI.empty()) info.ClientCAMURI = info.WebCAMURI;
}

Path name_filter(const std::vector<std::string>& names) {
    Path clauses;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        if (!clauses.empty()) clauses += " or ";
        clauses += name_matches("Name", name);
    }
    return Path("$filter=(") + clauses + ")";
}

}  // namespace

// "Server" answers before a log-in but holds only some of the fields; "Configuration", read with the session, holds
// the others.
void TM1ODataAPI::ServerInformationGet() {
    const Session::Snapshot state = _session->State();
    // Each names the server, under a key of its own.
    const auto require_name = [&](const Json::Document& reply) {
        if (!reply["ServerName"].IsString() && !reply["Name"].IsString()) {
            Json::Require(_reporter, here(), Section::ServerResponses, reply.Root(),
                          {{"ServerName", Json::Kind::String}});
        }
    };
    ServerInformation info = _session->Information();
    Json::Document server;
    Json::Document configuration;
    int status = 0;
    get_json_response(server, "Server", false, &status);
    const bool fromServer = status == 200;
    if (fromServer) {
        require_name(server);
        read_information(info, server.Root());
    }
    get_json_response(configuration, "Configuration", false, &status);
    if (status == 200) {
        require_name(configuration);
        read_information(info, configuration.Root(), fromServer ? server.Root() : Json::Node());
    }
    if (fromServer || status == 200) _session->SetInformation(*state, std::move(info));
}

ServerInformation TM1ODataAPI::GetServerInfo() {
    if (_session->Information().ServerName.empty()) ServerInformationGet();
    return _session->Information();
}

std::shared_ptr<User> TM1ODataAPI::ActiveUser() {
    const Json::Document reply = get_json("ActiveUser?$expand=Groups");
    // The server never leaves one of them out, and a user without them would look like another.
    Json::Require(_reporter, here(), Section::ServerResponses, reply.Root(),
                  {{"Name", Json::Kind::String},
                   {"FriendlyName", Json::Kind::String},
                   {"Type", Json::Kind::String},
                   {"IsActive", Json::Kind::Bool},
                   {"Enabled", Json::Kind::Bool},
                   {"Groups", Json::Kind::Array}});
    auto user = std::make_shared<User>();
    user->Name = reply["Name"].View();
    user->FriendlyName = reply["FriendlyName"].View();
    user->Type = reply["Type"].View();
    user->Admin = user->Type == "Admin";
    user->IsActive = reply["IsActive"].Bool();
    user->Enabled = reply["Enabled"].Bool();
    user->Groups = read_names(_reporter, reply["Groups"]);
    return user;
}

std::vector<std::string> TM1ODataAPI::UserGroups() {
    return read_names(_reporter, get_listing("ActiveUser/Groups")["value"]);
}

void TM1ODataAPI::ServerApplicationsGet(Json::Document& document, const std::string& folder) {
    const Path entry = contents_path(folder);
    get_json_response(document, (entry.empty() ? contents_path("Applications") : entry) + "/Contents");
}

std::vector<std::string> TM1ODataAPI::ServerChoresGet(bool /*includeControlObjects*/) {
    return read_names(_reporter, get_listing("Chores?$select=Name")["value"]);
}

std::vector<std::string> TM1ODataAPI::ServerProcessesGet(bool includeControlObjects, bool /*includePrivateProcesses*/) {
    return read_names(_reporter, get_listing("Processes?$select=Name")["value"], includeControlObjects);
}

std::vector<CubeListItem> TM1ODataAPI::ServerCubesGet(const QueryFilters& filters) {
    std::string query = "Cubes?$select=Name&$expand=";
    query +=
        filters.IncludeViews ? "Views($select=Name),PrivateViews($select=Name)" : "Views/$count,PrivateViews/$count";
    if (filters.IncludeDimensions) query += Utils::format(",Dimensions($select=Name;$expand=%s)", kHierarchyTree);
    return read_cube_list(_reporter, get_listing(Path::AsBuilt(query))["value"], filters);
}

std::vector<DimensionListItem> TM1ODataAPI::ServerDimensionsGet(const QueryFilters& filters) {
    const Path selection = filters.NameFilters.empty() ? Path("$select=Name") : name_filter(filters.NameFilters);
    const Path query = Path("Dimensions?") + selection + Path::AsBuilt("&$expand=") + Path::AsBuilt(kHierarchyTree);
    return read_dimension_tree(_reporter, get_listing(query)["value"], filters.IncludeControlObjects);
}

}  // namespace Vantrel::Qor::TM1API
