/*
 * Carries the client's requests to its `Session` and turns the replies into text, JSON or numbers.
 * Reads go through `get` and the JSON helpers; changes go through `send_change`, which afterwards
 * releases the shared requests of that server. `ProcessDataRequest` lets callers with the same
 * server, identity, path and body share one reply through the process-wide `DataRequestManager`.
 * The two paths depend on each other: a change sent without `send_change` would leave older shared
 * replies open to later readers.
 */
#include "odata/tm1_odata_api.h"

#include <stdexcept>

#include "foundation/json_needs.h"
#include "odata/data_request.h"
#include "odata/masking.h"
#include "odata/session.h"
#include "platform/process.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"TM1ODataAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};
constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;

Raise raise_if(bool raise) {
    return raise ? Raise::Always : Raise::Never;
}

/// Sends a request that may change the server's data. Whatever becomes of it, no later read joins an earlier one: a
/// caller must see what it has just written.
Utils::SharedText send_change(Session& session, const Request& request) {
    // The destructor runs on return and on a throw alike, because a change whose reply was lost
    // may still have been made. One snapshot serves both the request and the release, so a switch
    // to another server in between cannot make it release the wrong server's requests.
    struct Guard {
        Session::Snapshot state;
        ~Guard() { DataRequestManager::Instance().ReleaseAll(state->server); }
    } const guard{session.State()};
    return session.Send(request, guard.state);
}

Json::Document parse(const Utils::SharedText& reply, const Reporter& reporter, const Site& site) {
    Json::Document document;
    // An empty reply is no error here and gives a default document. Text that does not parse
    // raises, with passwords masked because the reply goes into the message.
    if (!reply->empty() && !document.Parse(*reply)) {
        reporter.Raise(site, Section::ServerResponses, "ERR_TM1_INVALIDRESPONSE", mask_passwords(*reply));
    }
    return document;
}

}  // namespace

TM1ODataAPI::TM1ODataAPI(std::shared_ptr<const Utils::Language> language, std::shared_ptr<Log::TraceLog> log)
    : _reporter{std::move(language), std::move(log)}, _session(std::make_unique<Session>(_reporter)) {
    Platform::WriteToDebugger("=== Instantiating TM1ODataAPI\n");
    // Made now, it outlives even a client that is destroyed at exit.
    DataRequestManager::Instance();
}

TM1ODataAPI::TM1ODataAPI(const TM1ODataAPI& other)
    : _reporter(other._reporter), _session(std::make_unique<Session>(*other._session)) {}

// Defined here because `std::unique_ptr` needs the complete `Session` to delete it, and the header
// only declares that class.
TM1ODataAPI::~TM1ODataAPI() = default;

void TM1ODataAPI::Abort() {
    _session->Abort();
}

bool TM1ODataAPI::IsAborted() const {
    return AbortToken().stop_requested();
}

std::stop_token TM1ODataAPI::AbortToken() const {
    return _session->AbortToken();
}

void TM1ODataAPI::Connect(bool raise) {
    _session->Connect(raise);
}

bool TM1ODataAPI::IsConnected(bool raise) {
    const Session::Snapshot state = _session->State();
    if (state->connected) return true;

    const AuthenticationType type = state->settings.AuthenticationType;
    // These two types log in without a user name. For the others an empty name means that there is
    // nothing to log in with, so the answer is false without a request.
    const bool needsName = type != AuthenticationType::Integrated && type != AuthenticationType::CAMPassport;
    if (needsName && state->settings.Username.empty()) return false;

    _session->ConnectUnlessConnected(raise);
    // Asks for the state again, since the snapshot above was taken before the login.
    return _session->State()->connected;
}

void TM1ODataAPI::Logout() {
    _session->Logout();
}

Utils::SharedText TM1ODataAPI::get(const Path& path, bool raise, int* status) {
    return get(path, raise, false, status);
}

Utils::SharedText TM1ODataAPI::get(const Path& path, bool raise, bool capture, int* status) {
    return get(path, raise, capture, true, status);
}

Utils::SharedText TM1ODataAPI::get(const Path& path, bool raise, bool capture, bool reconnect, int* status) {
    return _session->Send({.verb = Verb::Get,
                           .path = path,
                           .raise = raise_if(raise),
                           .reconnect = reconnect,
                           .capture = capture,
                           .status = status});
}

Utils::SharedText TM1ODataAPI::post(const Path& path, std::string_view body, bool raise, bool reconnect) {
    return send_change(
        *_session, {.verb = Verb::Post, .path = path, .body = body, .raise = raise_if(raise), .reconnect = reconnect});
}

Utils::SharedText TM1ODataAPI::patch(const Path& path, std::string_view body, bool json, bool reconnect) {
    return send_change(*_session,
                       {.verb = Verb::Patch, .path = path, .body = body, .json = json, .reconnect = reconnect});
}

Utils::SharedText TM1ODataAPI::delet(const Path& path, bool reconnect, bool raise) {
    return send_change(*_session,
                       {.verb = Verb::Delete, .path = path, .raise = raise_if(raise), .reconnect = reconnect});
}

bool TM1ODataAPI::get_json_response(Json::Document& document, const Path& path, bool raise, int* status) {
    const Utils::SharedText reply = get(path, raise, status);
    if (reply->empty()) return false;
    // `parse` may raise, and does so before the assignment, so the caller's document then keeps
    // its old content.
    document = parse(reply, _reporter, here());
    return true;
}

void TM1ODataAPI::require_hierarchy(const Site& site, Section dimensionSection, Section hierarchySection,
                                    const std::string& dimension, const std::string& hierarchy) const {
    require(dimension, site, dimensionSection, "ERR_DIMENSION_NOTSPECIFIED");
    // The dimension is checked first because the message about the hierarchy names it.
    require(hierarchy, site, hierarchySection, "ERR_HIERARCHY_NOTSPECIFIED", dimension);
}

Json::Document TM1ODataAPI::get_json(const Path& path) {
    return parse(get(path), _reporter, here("get_json_response"));
}

Json::Document TM1ODataAPI::get_listing(const Path& path) {
    Json::Document reply = get_json(path);
    Json::Require(_reporter, here("get_json_response"), Section::ServerResponses, reply.Root(),
                  {{"value", Json::Kind::Array}});
    return reply;
}

Json::Document TM1ODataAPI::look_up(const Path& path) {
    int status = 0;
    const Utils::SharedText reply =
        _session->Send({.verb = Verb::Get, .path = path, .raise = Raise::UnlessNotFound, .status = &status});
    // Decided by the status before the body is parsed, so that an error's body is not taken for
    // the entity. Callers see a document without the fields they look for.
    if (status == kNotFound || status == kBadRequest) return {};
    return parse(reply, _reporter, here("get_json_response"));
}

std::int32_t TM1ODataAPI::get_int_response(const Path& path) {
    const Utils::SharedText reply = get(path);
    if (reply->empty()) _reporter.Raise(here(), Section::ServerResponses, "ERR_TM1_NORESPONSE", path.Text());
    try {
        // Base 0 lets the prefix choose the base: "42" gives 42, "0x1F" gives 31 and "010" gives
        // 8. Characters behind the number are ignored.
        return std::stoi(*reply, nullptr, 0);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("invalid stoi argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stoi argument out of range");
    }
}

void TM1ODataAPI::create_if_absent(const Path& collection, std::string_view body, const Path& entity) {
    int status = 0;
    try {
        send_change(*_session, {.verb = Verb::Post, .path = collection, .body = body, .status = &status});
    } catch (const Utils::Error&) {
        // A duplicate is refused with the status of any bad request, in words that differ between versions.
        const bool maybeDuplicate = status == 400 || status == 409;
        // Asks the server whether the entity is there instead of reading the message. After a 400
        // for a malformed body the lookup finds no name and the first error goes on to the caller;
        // after a 400 for a duplicate it finds one and the call ends quietly. A 500 is rethrown
        // without a lookup.
        if (!maybeDuplicate || !look_up(entity + "?$select=Name")["Name"].Exists()) throw;
    }
}

std::shared_ptr<Response> TM1ODataAPI::ProcessDataRequest(const Path& path, std::string_view body) {
    DataRequestManager& manager = DataRequestManager::Instance();
    // The key and the sender's request both use this snapshot, so the reply belongs to the server
    // and identity it is registered under, even if the settings change meanwhile.
    const Session::Snapshot state = _session->State();
    if (IsAborted()) _reporter.Raise(here(), Section::ServerRequests, "ERR_ABORT");
    const Request request{.verb = body.empty() ? Verb::Get : Verb::Post, .path = path, .body = body};

    // All that can fail comes before the registration: from then on others count on a reply.
    const auto own =
        std::make_shared<DataRequest>(RequestKey{state->server, state->identity, path.Encoded(), std::string(body)});
    auto response = std::make_shared<Response>(own);

    const std::shared_ptr<DataRequest> registered = manager.Add(own);
    // Getting back its own object makes this caller the sender; any other object belongs to an
    // equal request that was registered earlier.
    if (registered == own) {
        try {
            response->body = _session->Send(request, state);
        } catch (...) {
            // Released before the waiters are woken, so that later callers start a new request
            // instead of joining one that has failed. The null response must follow, or those
            // already waiting would get no answer from this sender.
            manager.Release(*own);
            own->SetResponse(nullptr);
            throw;
        }
        own->SetResponse(response->body);
        return response;
    }

    response = std::make_shared<Response>(registered);
    _reporter.Write(here(), Level::Trace, Section::ServerRequests, path.Text(),
                    "Reusing existing request. Waiting for completion...");
    // The wait ends with the sender's reply, or early when this client is aborted; another
    // client's abort does not stop it directly.
    response->body = registered->Wait(_session->AbortToken());
    if (!response->body) {
        // A null body has two causes. If this client was aborted the call raises; otherwise the
        // request is sent again below, on this caller's own session and without being registered.
        if (IsAborted()) _reporter.Raise(here(), Section::ServerResponses, "ERR_ABORT");
        // The sender failed or gave up before a reply came: what stopped it need not stop this caller.
        response = std::make_shared<Response>(_session->Send(request));
        return response;
    }
    _reporter.Write(here(), Level::Trace, Section::ServerRequests, path.Text(),
                    "Finished waiting for existing request. Reusing response...");
    return response;
}

}  // namespace Vantrel::Qor::TM1API
