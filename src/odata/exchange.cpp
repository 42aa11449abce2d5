#include "odata/exchange.h"

#include <array>

#include "foundation/json.h"
#include "foundation/object_base.h"
#include "foundation/strings.h"
#include "odata/http.h"
#include "odata/login.h"
#include "odata/masking.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"TM1ODataAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

constexpr int kOk = 200;
constexpr int kNoContent = 204;
constexpr int kFirstFailure = 300;  // Redirects are not followed, so the request was not carried out.
constexpr int kBadRequest = 400;
constexpr int kUnauthorized = 401;
constexpr int kNotFound = 404;
constexpr int kInternalServerError = 500;

/// What tells the four verbs apart.
struct VerbTraits {
    const char* operation;
    Http& (Http::*perform)();
    Section failureSection;
    Section cookieSection;
    const char* cookieHeld;
    const char* sending;
    const char* payload;  ///< Null for a verb without a body.
    const char* completed;
    Section renewalSection;
    const char* renewal;
};

constexpr const char* kRenewal = "Session is invalid. Attempting to reconnect...";
constexpr std::array<VerbTraits, 4> kVerbs{{
    {"get", &Http::Get, Section::ServerResponses, Section::ServerRequests, "Received session cookie.",
     "Issuing OData GET request.", nullptr, "OData GET request completed.", Section::ServerRequests,
     "Session invalid.  Attempting reconnection."},
    {"post", &Http::Post, Section::ServerRequests, Section::ServerRequests,
     "Received session cookie: ", "Sending OData POST request.", "OData POST payload.", "OData POST request completed.",
     Section::ServerRequests, kRenewal},
    {"patch", &Http::Patch, Section::ServerRequests, Section::ServerRequests,
     "Session cookie: ", "OData PATCH request sent.", "OData PATCH payload.", "OData PATCH request completed.",
     Section::Connections, kRenewal},
    {"delet", &Http::Delete, Section::ServerRequests, Section::Connections, "Session cookie: ",
     "OData DELETE request sent.", nullptr, "OData DELETE request completed.", Section::Connections, kRenewal},
}};

const VerbTraits& traits_of(const Request& request) {
    return kVerbs[static_cast<std::size_t>(request.verb)];
}

std::string status_details(int status) {
    switch (status) {
        case kUnauthorized: return "Response status: Unauthorized.";
        case kNotFound: return "Response status: Resource Not Found.";
        case kInternalServerError: return "Response status: Internal Server Error.";
        default: return Utils::format("Response status: %d.", status);
    }
}

/// Only the start is searched, so that a large reply is not parsed just to learn that it is no error.
bool looks_like_tm1_error(std::string_view body) {
    constexpr std::size_t kSearched = 29;
    const std::string_view head = body.substr(0, kSearched);
    return head.substr(0, head.find('\n')).find(R"({"error":)") != std::string_view::npos;
}

std::string tm1_error_details(Json::Node error) {
    std::string details;
    if (!error["code"].View().empty()) details += "code: " + error["code"].String();
    if (error["message"].IsString()) details += "  message: " + error["message"].String();
    if (const Json::Node cause = error["details"]["ProcessError"]; cause.IsString())
        details += "  details: " + cause.String();
    return details;
}

class Exchange {
public:
    Exchange(const Request& request, const SessionState& state, const Reporter& reporter, const std::stop_token& abort)
        : _request(request),
          _verb(traits_of(request)),
          _state(state),
          _reporter(reporter),
          _abort(abort),
          _shutdown(Objects::ObjectBase::ShutdownToken()),
          _endAtAbort(_abort, End{_end}),
          _endAtShutdown(_shutdown, End{_end}),
          _http(_end.get_token()) {}

    Reply Run() {
        prepare();
        send();
        check_tm1_response();
        if (_request.capture && _reply.status == kOk) {
            _reply.cookie = read_session_cookie(_http.Headers());
            if (!_reply.cookie.empty()) log(Level::Debug, Section::ServerRequests, "", "Received session cookie. ");
        }
        return std::move(_reply);
    }

private:
    bool is_get(std::string_view text) const { return _request.verb == Verb::Get && _request.path.Text() == text; }

    void log(Level level, Section section, std::string_view details, const char* message,
             int line = __builtin_LINE()) const {
        _reporter.Write(here(_verb.operation, line), level, section, details, message);
    }

    std::string url() const {
        const std::string& root = _state.settings.TM1ODataUrl;
        if (!is_get("logout")) return root + _request.path.Encoded();

        constexpr std::string_view kApi = "/api/";
        const std::size_t api = root.rfind(kApi);
        return api == std::string::npos ? "" : root.substr(0, api + kApi.size()) + "logout";
    }

    void prepare() {
        const std::string& path = _request.path.Text();
        _http.SetOpt(CURLOPT_COOKIEFILE, "").SetSslOptions().SetUrl(url());
        if (_request.capture) {
            log(Level::Debug, Section::ServerRequests, path, "Requesting session cookie.");
            _http.CollectHeaders();
        }
        if (!_state.cookie.empty()) {
            log(Level::Debug, _verb.cookieSection, _request.verb == Verb::Get ? std::string_view() : path,
                _verb.cookieHeld);
            _http.SetCookie(_state.cookie);
        }
        if (!_state.connected && !is_get("Server")) apply_authentication(_http, _state.settings);
        if (!_state.settings.ProxyUrl.empty()) _http.SetProxy(_state.settings.ProxyUrl);
        if (_verb.payload) {
            _http.AddHeader(_request.json ? "Content-Type: application/json; charset=utf-8"
                                          : "Content-Type: application/octet-stream");
            _http.SetBody(_request.body, _request.json);
        }
        if (_reporter.IsTraceEnabled(Section::Protocol, Level::Trace)) _http.SetVerbose();
    }

    void send() {
        log(Level::Trace, Section::ServerRequests, _request.path.Text(), _verb.sending);
        if (_verb.payload && _reporter.Wants(Level::Trace, Section::ServerRequests)) {
            log(Level::Trace, Section::ServerRequests, mask_passwords(_request.body), _verb.payload);
        }
        if (_request.status) *_request.status = 0;
        check_abort(here(_verb.operation), Section::ServerRequests);

        (_http.*_verb.perform)();
        if (_http.HasError()) {
            check_abort(here(_verb.operation), Section::ServerResponses);
            // Otherwise the reply stays empty: half of one must not pass for an answer.
            if (_request.verb != Verb::Get || _request.raise != Raise::Never) {
                _reporter.Raise(here(_verb.operation), _verb.failureSection, "ERR_HTTP", _http.ErrorBuffer(),
                                _http.ErrorText());
            }
        } else {
            _reply.status = _http.ResponseCode();
            _reply.body = _http.TakeReply();
            if (_request.capture) _reply.body.insert(0, Utils::Join(_http.Headers(), ""));
        }
        if (_request.status) *_request.status = _reply.status;
        log(Level::Trace, Section::ServerRequests, _request.path.Text(), _verb.completed);
    }

    void check_abort(const Site& site, Section section) const {
        if (_shutdown.stop_requested()) _reporter.Raise(site, section, "ERR_SHUTDOWN");
        if (_abort.stop_requested()) _reporter.Raise(site, section, "ERR_ABORT");
    }

    bool raises() const {
        if (_request.raise == Raise::UnlessNotFound) return _reply.status != kNotFound && _reply.status != kBadRequest;
        if (_request.raise == Raise::ByStatus) return _reply.status >= kFirstFailure;
        if (_request.raise == Raise::AllButNotFound) return _reply.status != kNotFound;
        return _request.raise == Raise::Always;
    }

    void check_tm1_response() {
        const int status = _reply.status;
        if (status == kNoContent) return;
        const bool sessionLost = status == kUnauthorized && _state.connected;
        _reply.expired = status == kUnauthorized && _request.reconnect && !_state.cookie.empty();
        if (sessionLost && _reply.expired) return;
        check_abort(here(), Section::ServerResponses);

        if (raises()) {
            if (_reply.body.empty() && !sessionLost) {
                _reporter.Raise(here(), Section::ServerResponses, "ERR_TM1_NORESPONSE",
                                Utils::format("Response status: %d. URL: %s", status, _http.EffectiveUrl()));
            }
            if (looks_like_tm1_error(_reply.body)) raise_tm1_error();
            if (status >= kFirstFailure) {
                _reporter.Raise(here(), Section::ServerResponses, "ERR_HTTP", status_details(status),
                                Utils::format("status %d", status));
            }
        }

        if (_reply.body.empty()) {
            _reporter.Write(here(), Level::Debug, Section::ServerResponses, "", "TM1OData returned no response.");
        } else if (_reporter.Wants(Level::Trace, Section::ServerResponses)) {
            _reporter.Write(here(), Level::Trace, Section::ServerResponses,
                            mask_passwords(_request.capture ? mask_headers(_reply.body) : _reply.body),
                            "OData response received (%u bytes).", _reply.body.size());
        }
    }

    /// Returns when the body is no error after all. The error is not logged: for some callers it is an answer.
    void raise_tm1_error() const {
        const Json::Document document(_reply.body);
        if (!document["error"].Exists()) return;

        Utils::Error error;
        error.code = "ERR_TM1_ERROR";
        error.message = _reporter.Message(error.code);
        error.details = tm1_error_details(document["error"]);
        error.file = here.file;
        throw error;
    }

    const Request& _request;
    const VerbTraits& _verb;
    const SessionState& _state;
    const Reporter& _reporter;
    /// Ends the transfer, which may wait for ever on a server that accepts and never answers.
    struct End {
        std::stop_source& transfer;
        void operator()() const noexcept { transfer.request_stop(); }
    };

    const std::stop_token& _abort;
    const std::stop_token _shutdown;
    std::stop_source _end;
    const std::stop_callback<End> _endAtAbort;
    const std::stop_callback<End> _endAtShutdown;
    Http _http;
    Reply _reply;
};

}  // namespace

Reply exchange(const Request& request, const SessionState& state, const Reporter& reporter,
               const std::stop_token& abort) {
    return Exchange(request, state, reporter, abort).Run();
}

void log_renewal(const Request& request, const Reporter& reporter) {
    const VerbTraits& verb = traits_of(request);
    reporter.Write(here(verb.operation), Level::Debug, verb.renewalSection, request.path.Text(), verb.renewal);
}

}  // namespace Vantrel::Qor::TM1API
