#include "foundation/escape.h"
#include "foundation/strings.h"
#include "odata/session.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"ApplicationAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

/// The "Contents" collection that holds the path's last segment, and that segment.
std::pair<Path, std::string> split_last(const std::string& applicationPath) {
    const std::size_t start = applicationPath.rfind('/') + 1;
    const Path folder = contents_path(std::string_view(applicationPath).substr(0, start));
    return {folder + (folder.empty() ? "Contents" : "/Contents"), applicationPath.substr(start)};
}

Utils::SharedText get_content(Session& session, const Path& document) {
    return session.Send({.verb = Verb::Get, .path = document + "/Content", .raise = Raise::ByStatus});
}

}  // namespace

Utils::SharedText TM1ODataAPI::ApplicationGet(const std::string& applicationPath) {
    require(applicationPath, here(), Section::Applications, "ERR_APPLICATION_PATHNOTSPECIFIED");
    const auto [collection, name] = split_last(applicationPath);
    return get(name.empty() ? contents_path(applicationPath) : collection + "?$filter=" + name_matches("Name", name));
}

Utils::SharedText TM1ODataAPI::BlobContentGet(const std::string& blob) {
    require(blob, here(), Section::Applications, "ERR_APPLICATION_BLOBNAMENOTSPECIFIED");
    return get_content(*_session, path("Contents('Blobs')/Contents('%s')", blob));
}

Utils::SharedText TM1ODataAPI::ApplicationDocumentGet(const std::string& applicationPath, bool content) {
    require(applicationPath, here(), Section::Applications, "ERR_APPLICATION_PATHNOTSPECIFIED");
    const Path document = contents_path(applicationPath) + "/Document";
    return content ? get_content(*_session, document) : get(document);
}

void TM1ODataAPI::ApplicationFolderCreate(const std::string& applicationPath) {
    require(applicationPath, here(), Section::Applications, "ERR_APPLICATION_PATHNOTSPECIFIED");
    std::string full = applicationPath.starts_with('/') ? applicationPath : '/' + applicationPath;
    if (!(full + '/').starts_with("/Applications/")) full.insert(0, "/Applications");

    // The collection is that of the second-to-last segment. When that one is empty, as in "Sales//Plans", the path
    // runs on to the last, and the server is asked to make the folder inside an entry of that name.
    const std::vector<std::string> segments = Utils::Split(full, '/');
    Path collection;
    for (std::size_t index = 0; index < segments.size(); ++index) {
        if (segments[index].empty()) continue;
        collection += path(collection.empty() ? "Contents('%s')" : "/Contents('%s')", segments[index]);
        if (index + 2 == segments.size()) {
            collection += "/Contents";
            break;
        }
    }
    const std::string& name = segments.back();
    post(collection,
         Utils::format(R"({ "@odata.type": "#ibm.tm1.api.v1.Folder", "Name": "%s" })", Utils::EscapeJson(name)));
}

}  // namespace Vantrel::Qor::TM1API
