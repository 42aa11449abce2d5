/*
 * Builds OData requests for cube views and cellsets and hands them to the JSON helpers or to the
 * session. ViewGet first asks ViewTypeGet for the kind of view, because MDX and native views need
 * different queries, so getting one view takes two reads. The view methods pass both names to
 * require before they build a path. The cellset methods use _session directly, since they treat a
 * 404 reply or a failed request in their own way.
 */
#include "odata/tm1_odata_api.h"

#include "odata/session.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"ViewAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};
constexpr int kNotFound = 404;

// A subset's Alias comes only when it is selected by name.
std::string native_view_query(std::int64_t top) {
    // Shared by titles, rows and columns, so that each of them comes with the names of its
    // hierarchy and dimension.
    constexpr const char* kHierarchy = "Hierarchy($select=Name;$expand=Dimension($select=Name))";
    constexpr const char* kSubset = "$select=Name,UniqueName,Expression,Alias";
    // Only the row elements are limited: a top of 50 gives Elements($select=Name;$top=50), and 0
    // adds no limit. The arguments must keep the order of the six placeholders.
    return Utils::format(
        "?$expand=tm1.NativeView/Titles/Selected($expand=%s),"
        "tm1.NativeView/Rows/Subset($expand=Elements($select=Name%s),%s;%s),"
        "tm1.NativeView/Columns/Subset($expand=Elements($select=Name),%s;%s)",
        kHierarchy, top != 0 ? ";$top=" + std::to_string(top) : "", kHierarchy, kSubset, kHierarchy, kSubset);
}

}  // namespace

std::string TM1ODataAPI::ViewTypeGet(const std::string& cube, const std::string& view, bool isPrivate) {
    require(cube, here(), Section::Cubes, "ERR_CUBE_NOTSPECIFIED");
    require(view, here(), Section::Cubes, "ERR_VIEW_NOTSPECIFIED", cube);

    const Json::Document reply = get_json(view_path(cube, view, isPrivate) + "?$select=Name");
    // The type annotation is preferred; without one, the context text is searched for the type
    // name instead.
    std::string type = reply[reply["@odata.type"].Exists() ? "@odata.type" : "@odata.context"].String();
    if (type.find("MDXView") != std::string::npos) return "MDX";
    if (type.find("NativeView") != std::string::npos) return "Native";
    // A type of neither kind goes back to the caller as the server wrote it.
    return type;
}

void TM1ODataAPI::ViewGet(Json::Document& document, const std::string& cube, const std::string& view, bool isPrivate,
                          std::int64_t top) {
    require(cube, here(), Section::Cubes, "ERR_CUBE_NOTSPECIFIED");
    require(view, here(), Section::Cubes, "ERR_VIEW_NOTSPECIFIED", cube);
    // Whatever is not MDX gets the native query; top has no effect on an MDX view.
    const std::string query = ViewTypeGet(cube, view, isPrivate) == "MDX" ? "?$select=MDX" : native_view_query(top);
    get_json_response(document, view_path(cube, view, isPrivate) + query);
}

void TM1ODataAPI::ViewDelete(const std::string& cube, const std::string& view, bool isPrivate) {
    require(cube, here(), Section::Cubes, "ERR_CUBE_NOTSPECIFIED");
    require(view, here(), Section::Cubes, "ERR_VIEW_NOTSPECIFIED", cube);
    delet(view_path(cube, view, isPrivate));
}

Utils::SharedText TM1ODataAPI::CellsetGet(const std::string& cellset, const Path& query) {
    int status = 0;
    // A 404 comes back as a status, so that the error raised below can name the cellset.
    Utils::SharedText reply = _session->Send({.verb = Verb::Get,
                                              .path = path("Cellsets('%s')", cellset) + query,
                                              .raise = Raise::AllButNotFound,
                                              .status = &status});
    if (status == kNotFound) {
        _reporter.Raise(here(), Section::Views, "ERR_VIEW_CELLSETUNKNOWN", *reply, cellset);
    }
    return reply;
}

void TM1ODataAPI::CellsetDelete(const std::string& cellset) {
    // Logging in only to free a cellset would open a session that nobody ends.
    if (cellset.empty() || !_session->State()->connected) return;
    try {
        // Not sent as a change: freeing a cellset changes no data, so reads may still join earlier ones.
        _session->Send(
            {.verb = Verb::Delete, .path = path("Cellsets('%s')", cellset), .raise = Raise::Never, .reconnect = false});
    } catch (const Utils::Error& error) {
        // A DELETE that got no reply raises even so.
        if (error.code != "ERR_HTTP") throw;
    }
}

}  // namespace Vantrel::Qor::TM1API
