/*
 * Reads one entry of the application tree, or a blob, and fills the object from the replies. A
 * blob takes one request for its content. For other paths the folder's listing comes first,
 * because the kind and key that it stores decide whether a document's or a view's details are
 * requested next, and at which path. The parsers share the object's fields, and values that a
 * reply lacks mostly stay as they were.
 */
#include "foundation/guard.h"
#include "foundation/json_needs.h"
#include "objects/application.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Objects {
namespace {

constexpr Source here{"Application", "Vantrel::Qor::Objects::Application"};
constexpr std::string_view kBlobs = "Blobs/";

// A null reply is raised as an error, while an empty one passes. The reference points into the
// shared text and is good as long as the caller holds the reply.
const std::string& body_of(const Site& site, const Utils::SharedText& reply) {
    if (!reply) ProcessReporter().Raise(site, Section::Applications, "ERR_TM1_NORESPONSE");
    return *reply;
}

/// An empty body gives a document that holds nothing.
Json::Document document_of(const Site& site, const Utils::SharedText& reply) {
    const std::string& body = body_of(site, reply);
    Json::Document document(body);
    if (!body.empty() && !document.IsValid()) {
        ProcessReporter().Raise(site, Section::ServerResponses, "ERR_TM1_INVALIDRESPONSE", body);
    }
    return document;
}

}  // namespace

void Application::GetApplication(const std::string& path, bool includeContent) {
    // A path with neither marker is taken for a blob's name: "a.txt" becomes "Blobs/a.txt", and
    // the prefix is cut off again for the request.
    const bool rooted = path.find(kBlobs) != std::string::npos || path.find("Applications/") != std::string::npos;
    const std::string full = rooted ? path : std::string(kBlobs) + path;

    const auto read = [&] {
        if (full.starts_with(kBlobs)) {
            parse_content(API->BlobContentGet(full.substr(kBlobs.size())));
        } else {
            get_application(full, includeContent);
        }
        // Set last, so a read that throws leaves the earlier path in place.
        TM1Path = full;
    };
    Guard(here(), Section::Applications, {"ERR_APPLICATION_EXCEPTION", kInternalException}, full).Run(read);
}

void Application::get_application(const std::string& path, bool includeContent) {
    parse_application(API->ApplicationGet(path));
    if (ApplicationType == "DocumentReference") {
        const std::string document = document_path(path);
        // Two requests for the same document: the first gives its size and key as JSON, the second
        // its bare content.
        parse_document(API->ApplicationDocumentGet(document, false));
        if (includeContent) parse_content(API->ApplicationDocumentGet(document, true));
    } else if (ApplicationType == "ViewReference") {
        parse_reference(API->get(build_url(path + ".view") + "?$expand=View($select=Name;$expand=Cube($select=Name))"));
    }
}

std::string Application::document_path(const std::string& path) const {
    const std::size_t slash = path.rfind('/');
    // Needs the ID that parse_application stored. With the ID "R1.blob",
    // "Applications/Plan/Report" becomes "Applications/Plan/R1.blob"; without an ID or a slash the
    // path stays as it is.
    return ID.empty() || slash == std::string::npos ? path : path.substr(0, slash + 1) + ID;
}

void Application::parse_item(Json::Node item) {
    // An entry without them would be listed as another kind, or could not be found again.
    if (!item["Name"].IsString() || !item["ID"].IsString() || !item["@odata.type"].IsString()) {
        Json::Require(ProcessReporter(), here(), Section::Applications, item,
                      {{"Name", Json::Kind::String}, {"ID", Json::Kind::String}, {"@odata.type", Json::Kind::String}});
    }
    Name = item["Name"].String(Name);
    ID = item["ID"].String(ID);
    URL = item["URL"].String(URL);
    if (const Json::Node type = item["@odata.type"]; type.IsString()) {
        // Keeps what follows the last dot, so "#a.b.Folder" gives "Folder"; a name without a dot
        // is kept whole.
        const std::size_t dot = type.View().rfind('.');
        ApplicationType = dot == std::string_view::npos ? type.View() : type.View().substr(dot + 1);
    }
}

void Application::parse_application(const Utils::SharedText& reply) {
    const Json::Document document = document_of(here(), reply);
    // Must precede the check below, which demands a "value" array that an empty body cannot have.
    if (reply->empty()) return;
    Json::Require(ProcessReporter(), here(), Section::Applications, document.Root(), {{"value", Json::Kind::Array}});
    // An empty list means that the folder holds no such entry, and the fields are left alone.
    if (document["value"].Size() > 0) parse_item(document["value"].At(0));
}

void Application::parse_document(const Utils::SharedText& reply) {
    const Json::Document document = document_of(here(), reply);
    FileSize = document["Size"].Double(FileSize);
    // The document's key goes to SystemName, so that ID keeps the key of the entry that refers to
    // it.
    SystemName = document["ID"].String(SystemName);
}

void Application::parse_reference(const Utils::SharedText& reply) {
    const Json::Document document = document_of(here(), reply);
    const Json::Node view = document["View"];
    // Joins cube and view, as in "Sales/Q1". Without a cube name, URL keeps what the listing gave.
    if (const Json::Node cube = view["Cube"]["Name"]; cube.IsString())
        URL = cube.String() + "/" + view["Name"].String();
}

void Application::parse_content(const Utils::SharedText& reply) {
    // The body is content and not JSON, so it is stored unparsed; an empty one leaves Data
    // unchanged.
    if (const std::string& body = body_of(here(), reply); !body.empty()) Data = body;
}

}  // namespace Vantrel::Qor::Objects
