#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json.h"
#include "foundation/reporter.h"
#include "odata/connection_settings.h"
#include "odata/path.h"
#include "odata/records.h"
#include "odata/response.h"

namespace Vantrel::Qor::Utils {
class Config;
}

namespace Vantrel::Qor::TM1API {

class Session;

/// The client of one TM1 connection: its settings, its session, and one operation per OData call.
///
/// Every member may be called from any thread at any time. Requests run on the calling thread, without a time limit.
/// Names are passed as the host wrote them. Failures are thrown as `Utils::Error`; an empty name raises the
/// "..._NOTSPECIFIED" code of its kind before anything is sent.
class TM1ODataAPI {
public:
    /// A client for the connection "Default" with default settings. The log may be null.
    TM1ODataAPI(std::shared_ptr<const Utils::Language> language, std::shared_ptr<Log::TraceLog> log);

    /// The copy starts with the same settings, session and abort flag, and from then on keeps its own.
    TM1ODataAPI(const TM1ODataAPI& other);
    TM1ODataAPI& operator=(const TM1ODataAPI&) = delete;
    ~TM1ODataAPI();

    /// The message texts and the log that this client reports through.
    const Reporter& GetReporter() const { return _reporter; }

    // Settings. A change of the server or of the credentials in effect drops the session.

    /// Selects a connection by name, and reads its settings when there is a configuration.
    void SetConnection(const std::shared_ptr<const Utils::Config>& config, const std::string& name);

    /// Takes the settings that a JSON connection object holds. Any failure raises "ERR_CONN_INVALID".
    void SetConnection(const std::string& json);

    /// Reads the settings below "Connections/<name>". A stored password that cannot be decrypted throws a
    /// `Utils::StatusFailure` of `kDecryptionFailed`, whose cause names the setting and what is wrong.
    void ReadConfig(const std::shared_ptr<const Utils::Config>& config, const std::string& name);
    static constexpr std::int32_t kDecryptionFailed = static_cast<std::int32_t>(0x80004005);

    void DeserializeJSON(const std::string& json);
    void DeserializeJSON(const Json::Node& object);

    /// Completes the URL to a service root ending in "api/v1/". An empty one is ignored.
    void SetURL(const std::string& url);
    void SetCredentials(const std::string& username, const std::string& password, const std::string& camNamespace,
                        const std::string& camPassport);

    /// Whether a login by name and password uses the administrator's.
    void SetAdmin(bool useAdmin);

    ConnectionSettings Settings() const;
    std::string ConnectionName() const;
    std::string RequestedName() const;
    std::string Username() const;

    /// An opaque text, equal for two clients of this process exactly when they talk to the same server. Safe to log.
    std::string ServerIdentity() const;

    /// Likewise for the same server and the same credentials in effect.
    std::string Identity() const;

    /// Ends this client's requests in flight at once, and all later ones, with "ERR_ABORT". There is no way back.
    void Abort();
    bool IsAborted() const;
    /// Is stopped by Abort, for work that has to end with this client's requests.
    std::stop_token AbortToken() const;

    // Session. An expired session is renewed by the request that meets it.

    /// Logs in. Without `raise`, a failure only leaves the client unconnected.
    void Connect(bool raise = false);

    /// Logs in first when there is no session and there are credentials.
    bool IsConnected(bool raise = false);

    /// Ends the session and forgets the user name.
    void Logout();

    // Requests. Each returns the reply's body, which is never null. With `raise`, a status that is not a success and an
    // empty reply other than a 204 raise. A transport failure always raises, except from a GET without `raise`, which
    // then gives an empty body and the status 0.

    Utils::SharedText get(const Path& path, bool raise = true, int* status = nullptr);

    /// With `capture` the reply's session cookie is kept, and its header lines stand before the body.
    Utils::SharedText get(const Path& path, bool raise, bool capture, int* status);
    Utils::SharedText get(const Path& path, bool raise, bool capture, bool reconnect, int* status);
    Utils::SharedText post(const Path& path, std::string_view body, bool raise = true, bool reconnect = true);

    /// Sends the body as JSON or, without `json`, as plain bytes.
    Utils::SharedText patch(const Path& path, std::string_view body, bool json = false, bool reconnect = true);
    Utils::SharedText delet(const Path& path, bool reconnect = true, bool raise = true);

    /// GETs and parses. Returns false, and leaves the document alone, when the reply is empty.
    bool get_json_response(Json::Document& document, const Path& path, bool raise = true, int* status = nullptr);

    /// GETs a number, such as a "$count".
    std::int32_t get_int_response(const Path& path);

    /// GETs the path, or POSTs the body when there is one, once for all callers in the process who ask the same of the
    /// same server with the same credentials. If that fails, the sender gets the error and the others an empty body.
    std::shared_ptr<Response> ProcessDataRequest(const Path& path, std::string_view body);

    // Server information, users and listings.

    /// The server's description, read on first use. It stays empty while the server does not give one.
    ServerInformation GetServerInfo();
    void ServerInformationGet();
    std::shared_ptr<User> ActiveUser();
    std::vector<std::string> UserGroups();

    /// The entries of an application folder such as "Applications/Planning"; of the root for an empty path.
    void ServerApplicationsGet(Json::Document& document, const std::string& folder);

    /// The flag has no effect.
    std::vector<std::string> ServerChoresGet(bool includeControlObjects = false);
    std::vector<CubeListItem> ServerCubesGet(const QueryFilters& filters);
    std::vector<DimensionListItem> ServerDimensionsGet(const QueryFilters& filters);

    /// The second flag has no effect.
    std::vector<std::string> ServerProcessesGet(bool includeControlObjects, bool includePrivateProcesses = false);

    // Subsets.

    /// Reads "Alias", "Expression" and the names of the "Elements".
    void SubsetGet(Json::Document& document, const std::string& dimension, const std::string& hierarchy,
                   const std::string& subset, bool isPrivate);
    std::int32_t SubsetSizeGet(const std::string& dimension, const std::string& hierarchy, const std::string& subset);
    bool SubsetExists(const std::string& dimension, const std::string& hierarchy, const std::string& subset,
                      bool includePrivate);
    bool SubsetExistsPrivate(const std::string& dimension, const std::string& hierarchy, const std::string& subset);

    /// Create a private subset and return its random name. `TempSubset` also sees to its deletion.
    std::string SubsetCreateTemp(const std::string& dimension, const std::string& hierarchy, const std::string& mdx);
    std::string SubsetCreateTemp(const std::string& dimension, const std::string& hierarchy,
                                 const std::vector<std::string>& elements);
    std::string SubsetDeleteTemp(const std::string& dimension, const std::string& hierarchy, const std::string& subset);
    void SubsetDelete(const std::string& dimension, const std::string& hierarchy, const std::string& subset,
                      bool isPrivate);

    /// Clears the subset's expression.
    void SubsetEmpty(const std::string& dimension, const std::string& hierarchy, const std::string& subset,
                     bool isPrivate);
    void SubsetSaveAs(const std::string& dimension, const std::string& hierarchy, const std::string& source,
                      const std::string& destination);

    // Dimensions, elements and attributes.

    bool DimensionExists(const std::string& dimension);
    std::int32_t DimensionSubsetCountGet(const std::string& dimension, const std::string& hierarchy);
    std::int32_t DimensionSizeGet(const std::string& dimension, const std::string& hierarchy);
    std::int32_t DimensionDepthGet(const std::string& dimension, const std::string& hierarchy);

    /// Does nothing when the dimension exists already.
    void DimensionCreate(const std::string& dimension, std::string_view json);
    void DimensionDelete(const std::string& dimension);

    /// Empty for a hierarchy that the server does not have.
    ScopedNames DimensionSubsetsGet(const std::string& dimension, const std::string& hierarchy, bool includePrivate);
    AttributeList DimensionAttributesGet(const std::string& dimension, const std::string& hierarchy);

    /// Creates the element and, when a parent is named, hangs it there. The index is not sent.
    void DimensionElementInsert(const std::string& dimension, const std::string& hierarchy, const std::string& element,
                                const std::string& parent, const std::string& type, std::int32_t index, double weight);
    void ElementComponentSet(const std::string& dimension, const std::string& hierarchy, const std::string& parent,
                             const std::string& component, double weight);
    bool DimensionElementExists(const std::string& dimension, const std::string& hierarchy, const std::string& element);
    void DimensionAttributesInsert(const std::string& dimension, const std::string& hierarchy,
                                   const AttributeList& attributes);
    void DimensionAttributeInsert(const std::string& dimension, const std::string& hierarchy,
                                  const std::string& attribute, const std::string& type);

    /// Empty unless the value is a text.
    std::string AttributeValueGet(const std::string& dimension, const std::string& hierarchy,
                                  const std::string& element, const std::string& attribute);
    void AttributeDelete(const std::string& dimension, const std::string& hierarchy, const std::string& attribute);

    // Hierarchies.

    void HierarchyPatch(const std::string& dimension, const std::string& hierarchy, std::string_view json);
    void HierarchyCreate(const std::string& dimension, std::string_view json);
    void HierarchyDelete(const std::string& dimension, const std::string& hierarchy);
    void HierarchySaveAs(const std::string& dimension, const std::string& hierarchy, const std::string& newName,
                         bool overwrite, bool keepExistingAttributes);

    // Cubes and rules.

    /// Reads "Name", "LastSchemaUpdate" and "LastDataUpdate".
    void CubeGet(Json::Document& document, const std::string& cube);
    void CubeDelete(const std::string& cube);
    std::vector<std::string> CubeDimensionsGet(const std::string& cube);
    ScopedNames CubeViewsGet(const std::string& cube, bool includePrivate);
    std::string CubeRuleGet(const std::string& cube);

    /// Does nothing when the cube exists already.
    void CubeCreate(const std::string& cube, const std::vector<std::string>& dimensions);
    void CubeRuleCreate(const std::string& cube, const std::string& rules);
    void CubeRuleDelete(const std::string& cube);

    // Views.

    /// "MDX", "Native", or else the type as the server names it.
    std::string ViewTypeGet(const std::string& cube, const std::string& view, bool isPrivate);

    /// Reads a view's MDX or its axes, with at most `top` elements per row subset unless that is 0. Any other `top`,
    /// a negative one too, goes to the server as it is.
    void ViewGet(Json::Document& document, const std::string& cube, const std::string& view, bool isPrivate,
                 std::int64_t top);

    void ViewDelete(const std::string& cube, const std::string& view, bool isPrivate = false);

    /// GETs what the query (beginning with "?") asks of a cellset. One that the server does not know raises
    /// "ERR_VIEW_CELLSETUNKNOWN": it has been deleted, or it went with the session that opened it.
    Utils::SharedText CellsetGet(const std::string& cellset, const Path& query);

    /// Frees a cellset on the server, which else keeps it until the session ends. Raises for an abort only: the
    /// cellset may have gone with its session, and without a session there is none to free.
    void CellsetDelete(const std::string& cellset);

    // Processes and chores.

    void ProcessGet(Json::Document& document, const std::string& process, ProcessDefnQueryFilters filters);
    void ProcessExecute(const std::string& process, std::string_view parametersJson);
    void ProcessDelete(const std::string& process);

    /// The chores that run the process.
    std::vector<std::string> ProcessChoresGet(const std::string& process);

    /// Reads the chore with its tasks.
    void ChoreGet(Json::Document& document, const std::string& chore);
    void ChoreDelete(const std::string& chore);
    void ChoreActivate(const std::string& chore);

    // Applications. A path's segments are separated by "/".

    /// The reply lists the entries named like the last segment; it is the entry itself when the path ends in "/".
    Utils::SharedText ApplicationGet(const std::string& applicationPath);
    Utils::SharedText BlobContentGet(const std::string& blob);

    /// A document's record or, with `content`, its bytes.
    Utils::SharedText ApplicationDocumentGet(const std::string& applicationPath, bool content);

    /// The path is taken as lying below "Applications" unless it begins with that.
    void ApplicationFolderCreate(const std::string& applicationPath);

private:
    /// Raises `code` when `name` is empty.
    template <class... Args>
    void require(std::string_view name, const Site& site, Section section, const char* code,
                 const Args&... args) const {
        if (name.empty()) _reporter.Raise(site, section, code, "", args...);
    }

    void require_hierarchy(const Site& site, Section dimensionSection, Section hierarchySection,
                           const std::string& dimension, const std::string& hierarchy) const;

    Json::Document get_json(const Path& path);

    /// A `get_json` of a collection: raises unless the reply has its "value" array.
    Json::Document get_listing(const Path& path);

    /// Like `get_json`, but the server's "not found" is an answer and not a failure: a document that is not valid.
    Json::Document look_up(const Path& path);

    /// POSTs a new entity to its collection, unless it is there already.
    void create_if_absent(const Path& collection, std::string_view body, const Path& entity);

    Reporter _reporter;
    std::unique_ptr<Session> _session;
};

}  // namespace Vantrel::Qor::TM1API
