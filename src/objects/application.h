#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/json_fwd.h"
#include "foundation/object_base.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::TM1API {
class Path;
class TM1ODataAPI;
}  // namespace Vantrel::Qor::TM1API

namespace Vantrel::Qor::Objects {

/// One entry of the server's application tree: a folder, a document, a link or a reference; or a blob. Names and paths
/// are held unescaped.
class Application : public ObjectBase {
public:
    std::string Name;
    /// The entry's key on the server.
    std::string ID;
    /// A link's target; "cube/view" or "dimension/subset" for those references; the bind path of a dimension or chore
    /// reference; the local file to upload for a document without `Data`.
    std::string URL;
    /// For writing, the path of the folder that holds the entry, with or without a leading "Applications/". After
    /// GetApplication, the path that was read.
    std::string TM1Path;
    /// The kind, as the server's type names end: "Folder", "Document", "Link", "ViewReference" and so on.
    std::string ApplicationType;
    /// The content: its bytes after a read, base64 for an upload.
    std::string Data;
    /// After a read, the document's own key; for an upload, a file name whose extension the document's name gets.
    std::string SystemName;
    /// A folder's entries, for whoever walks the tree.
    std::vector<std::shared_ptr<Application>> Children;
    /// Read for documents only, not for blobs.
    double FileSize = 0;
    std::shared_ptr<TM1API::TM1ODataAPI> API;

    void SetAPI(std::shared_ptr<TM1API::TM1ODataAPI> api) { API = std::move(api); }

    /// Reads the entry at a path below "Applications/"; any other path names a blob, whose content is always read. An
    /// entry that its folder does not hold fills nothing but `TM1Path`.
    void GetApplication(const std::string& path, bool includeContent);

    // An unknown kind, a missing field or unusable content raises "ERR_APPLICATION_CREATEFAILED" or
    // "ERR_APPLICATION_PATCHFAILED" before anything is sent.
    void Create() const;
    void Patch() const;

    /// Deletes by `ID`, else the entry of this kind and `Name`; without either, what `TM1Path` itself names.
    void Delete() const;

    /// Takes name, key, target and kind from one entry of a folder's listing.
    void parse_item(Json::Node item);

    // The readers of the replies to GetApplication. An empty body changes nothing.
    void parse_application(const Utils::SharedText& reply);
    void parse_document(const Utils::SharedText& reply);
    void parse_reference(const Utils::SharedText& reply);
    void parse_content(const Utils::SharedText& reply);

private:
    /// The address of a path below "Applications", whether or not the path begins with that. The empty path is the
    /// blobs' container for what may be a blob, and the root for everything else.
    TM1API::Path build_url(const std::string& path) const;
    /// Whether the entry's folder is the blobs' container, whose documents hold their content themselves.
    bool among_blobs() const;

    /// The path with its last segment replaced by `ID`.
    std::string document_path(const std::string& path) const;

    void get_application(const std::string& path, bool includeContent);
    void write(bool patch) const;
    void write_document(bool patch) const;
};

}  // namespace Vantrel::Qor::Objects
