#include <algorithm>

#include "foundation/escape.h"
#include "foundation/json.h"
#include "objects/application.h"
#include "odata/tm1_odata_api.h"
#include "platform/files.h"

namespace Vantrel::Qor::Objects {
namespace {

using Utils::EscapeJson;
using Utils::format;

constexpr Source here{"Application", "Vantrel::Qor::Objects::Application"};
constexpr std::string_view kBlobSuffix = ".blob";

[[noreturn]] void refuse(bool patch, std::string_view reason) {
    ProcessReporter().Raise(here(patch ? "Patch" : "Create"), Section::Applications,
                            patch ? "ERR_APPLICATION_PATCHFAILED" : "ERR_APPLICATION_CREATEFAILED", reason);
}

const std::string& working_name(const Application& entry, bool patch) {
    if (entry.Name.empty() && entry.ID.empty()) refuse(patch, "The entry has neither a name nor an ID.");
    return entry.Name.empty() ? entry.ID : entry.Name;
}

/// The key of an entry of this kind and name in the application tree. The bare name would be a folder's.
std::string key_of(std::string_view kind, const std::string& name) {
    constexpr std::pair<std::string_view, std::string_view> kSuffixes[] = {
        {"Document", kBlobSuffix},        {"ViewReference", ".view"},
        {"SubsetReference", ".subset"},   {"DimensionReference", ".dimension"},
        {"ProcessReference", ".process"}, {"ChoreReference", ".chore"},
        {"CubeReference", ".cube"},       {"Link", ".extr"}};
    for (const auto& [suffixed, suffix] : kSuffixes) {
        if (kind == suffixed && !name.ends_with(suffix)) return name + std::string(suffix);
    }
    return name;
}

/// A link or a reference, as the server takes it.
struct Pointer {
    std::string_view type;
    std::string_view targetKey;
    /// Escaped for JSON.
    std::string target;
    /// Whether an update deletes the old entry first.
    bool replaces = false;
    /// What the entry points to, when the server can say whether it exists.
    TM1API::Path targetEntity;
};

Pointer pointer_of(const Application& entry, bool patch) {
    const std::string& kind = entry.ApplicationType;
    const auto url = [&] {
        if (entry.URL.empty()) refuse(patch, "The entry has no URL.");
        return EscapeJson(entry.URL);
    };
    const auto two_names = [&] {
        std::vector<std::string> parts = Utils::Split(entry.URL, '/');
        if (parts.size() != 2) refuse(patch, "The entry's URL is not two names with a slash between them.");
        return parts;
    };

    if (kind == "ViewReference") {
        constexpr const char* kView = "Cubes('%s')/Views('%s')";
        const std::vector<std::string> parts = two_names();
        return {kind, "View@odata.bind", TM1API::bind_path(kView, parts[0], parts[1]), true,
                TM1API::path(kView, parts[0], parts[1])};
    }
    if (kind == "SubsetReference") {
        const std::vector<std::string> parts = two_names();
        return {kind, "Subset@odata.bind",
                TM1API::bind_path("Dimensions('%s')/Hierarchies('%s')/Subsets('%s')", parts[0], parts[0], parts[1])};
    }
    if (kind == "DimensionReference") return {kind, "Dimension@odata.bind", url()};
    if (kind == "ChoreReference") return {kind, "Chore@odata.bind", url()};
    if (kind == "ProcessReference") {
        const std::string& process = working_name(entry, patch);
        return {kind, "Process@odata.bind", TM1API::bind_path("Processes('%s')", process), true,
                TM1API::path("Processes('%s')", process)};
    }
    if (kind == "Link" || kind == "DocumentReference") return {"Link", "URL", url(), true};
    refuse(patch, format("An entry of the kind [%s] cannot be written.", kind));
}

std::string content_of(const Application& document, bool patch) {
    if (document.Data.empty()) {
        if (document.URL.empty()) return {};
        std::optional<std::string> content = Platform::ReadFile(document.URL);
        if (!content) refuse(patch, format("The file [%s] cannot be read.", document.URL));
        return std::move(*content);
    }

    // The decoder stops at the first character that it does not know, which would upload a part as the whole.
    std::string base64 = document.Data;
    std::erase_if(base64, Utils::IsWhiteSpace);
    std::string content = Utils::Base64Decode(Utils::rtrim(base64, "="));
    if ((content.size() * 4 + 2) / 3 != base64.size()) refuse(patch, "The document's content is not base64.");
    return content;
}

}  // namespace

TM1API::Path Application::build_url(const std::string& path) const {
    if (path.empty()) {
        // Blobs are documents, and nothing else can be among them.
        const bool mayBeBlob = ApplicationType.empty() || ApplicationType.starts_with("Document");
        return TM1API::contents_path(URL.empty() && mayBeBlob ? "Blobs" : "Applications");
    }
    const std::size_t start = std::min(path.find_first_not_of('/'), path.size());
    const bool rooted = path.substr(start, path.find('/', start) - start) == "Applications";
    return TM1API::contents_path(rooted ? path : "Applications/" + path);
}

void Application::Create() const {
    write(false);
}

void Application::Patch() const {
    write(true);
}

bool Application::among_blobs() const {
    return build_url(TM1Path).Text() == TM1API::contents_path("Blobs").Text();
}

void Application::Delete() const {
    const TM1API::Path folder = build_url(TM1Path);
    const bool amongBlobs = among_blobs();
    std::string key = ID;
    if (key.empty() && !Name.empty()) key = amongBlobs ? Name : key_of(ApplicationType, Name);

    if (!key.empty()) {
        API->delet(folder + TM1API::path("/Contents('%s')", key));
    } else if (folder.Text().find('/') != std::string::npos) {
        API->delet(folder);
    } else {
        ProcessReporter().Raise(here(), Section::Applications, "ERR_APPLICATION_PATHNOTSPECIFIED");
    }
}

void Application::write(bool patch) const {
    if (ApplicationType == "Folder") return API->ApplicationFolderCreate(ID.empty() ? TM1Path : TM1Path + "/" + ID);
    if (ApplicationType == "Document") return write_document(patch);

    const Pointer pointer = pointer_of(*this, patch);
    const std::string body =
        format(R"({ "@odata.type": "#ibm.tm1.api.v1.%s", "Name": "%s", "%s": "%s" })", pointer.type,
               EscapeJson(working_name(*this, patch)), pointer.targetKey, pointer.target);
    if (patch && pointer.replaces) {
        // The new entry can only be posted once the old one is gone: a target that the server would refuse is not to
        // cost the old one.
        int status = 0;
        if (!pointer.targetEntity.empty()) API->get(pointer.targetEntity + "?$select=Name", false, &status);
        if (status == 404)
            refuse(patch, format("The entry's target [%s] does not exist.", pointer.targetEntity.Text()));
        Delete();
    }
    API->post(build_url(TM1Path) + "/Contents", body);
}

void Application::write_document(bool patch) const {
    const std::string& name = working_name(*this, patch);
    const std::string content = content_of(*this, patch);
    const TM1API::Path entries = build_url(TM1Path) + "/Contents";

    std::string key = ID;
    if (!patch) {
        const Utils::SharedText created =
            API->post(entries, format(R"({ "@odata.type": "#ibm.tm1.api.v1.Document", "Name": "%s" })",
                                      EscapeJson(name + Utils::GetFileExtension(SystemName))));
        if (content.empty()) return;
        key = Json::Document(*created)["ID"].View();
    }

    // A key that the server gave is sure to be this document's; one made from the name is the next best. A blob is
    // the document itself; elsewhere the entry refers to its document.
    if (!key.ends_with(kBlobSuffix)) key = name + std::string(kBlobSuffix);
    API->patch(entries + TM1API::path(among_blobs() ? "('%s')/Content" : "('%s')/Document/Content", key), content);
}

}  // namespace Vantrel::Qor::Objects
