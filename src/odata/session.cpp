#include "odata/session.h"

#include <exception>

#include "odata/login.h"
#include "platform/crypto.h"

namespace Vantrel::Qor::TM1API {
namespace {

void identify(SessionState& state) {
    const Credentials login = credentials_in_effect(state.settings);
    state.server = Platform::Fingerprint({state.settings.TM1ODataUrl, state.settings.ProxyUrl});
    state.identity = Platform::Fingerprint(
        {state.server, std::to_string(static_cast<int>(login.kind)), login.user, login.secret, login.camNamespace});
}

}  // namespace

Session::Session(Reporter reporter) : _reporter(std::move(reporter)) {
    auto state = std::make_shared<SessionState>();
    identify(*state);
    _state = std::move(state);
}

Session::Session(const Session& other)
    : _reporter(other._reporter), _state(other.State()), _information(other.Information()) {
    if (other._abort.stop_requested()) Abort();
}

Session::Snapshot Session::State() const {
    const std::lock_guard lock(_mutex);
    return _state;
}

void Session::Configure(const std::function<void(ConnectionSettings&)>& change) {
    const std::lock_guard lock(_mutex);
    auto next = std::make_shared<SessionState>(*_state);
    std::exception_ptr failure;
    try {
        change(next->settings);
    } catch (...) {
        failure = std::current_exception();
    }

    identify(*next);
    if (next->identity != _state->identity) {
        next->connected = false;
        next->cookie.clear();
    }
    if (next->server != _state->server) _information = {};
    _state = std::move(next);
    if (failure) std::rethrow_exception(failure);
}

// What a request learnt under `seen` is of no use once the server or the credentials have changed.
void Session::update(const SessionState& seen, const std::function<void(SessionState&)>& change) {
    const std::lock_guard lock(_mutex);
    if (_state->identity != seen.identity) return;
    auto next = std::make_shared<SessionState>(*_state);
    change(*next);
    _state = std::move(next);
}

Utils::SharedText Session::Send(const Request& request, Snapshot state) {
    Reply reply = exchange(request, *state, _reporter, AbortToken());
    if (reply.expired) {
        log_renewal(request, _reporter);
        state = renew(state);

        Request again = request;
        again.reconnect = false;
        again.capture = false;
        reply = exchange(again, *state, _reporter, AbortToken());
    }
    if (!reply.cookie.empty()) update(*state, [&](SessionState& next) { next.cookie = reply.cookie; });
    return std::make_shared<const std::string>(std::move(reply.body));
}

// The expired cookie stays in place until the new one is there: requests that start meanwhile queue up here, where
// without a cookie each would open a session of its own.
Session::Snapshot Session::renew(const Snapshot& expired) {
    auto loggedOut = std::make_shared<SessionState>(*expired);
    loggedOut->connected = false;
    loggedOut->cookie.clear();

    const std::lock_guard lock(_loginMutex);
    if (State()->cookie == expired->cookie) log_in(*loggedOut, false);

    // A request is never repeated in somebody else's name.
    Snapshot renewed = State();
    return renewed->identity == expired->identity ? renewed : loggedOut;
}

void Session::log_in(SessionState state, bool raise) {
    // The cookie of a session that has ended could only get the login refused.
    if (!state.connected) state.cookie.clear();

    const Path path = "Configuration";
    const Request request{.verb = Verb::Get,
                          .path = path,
                          .raise = raise ? Raise::Always : Raise::Never,
                          .reconnect = false,
                          .capture = true};
    const Reply reply = exchange(request, state, _reporter, AbortToken());
    update(state, [&](SessionState& next) {
        next.connected = !reply.body.empty() && (reply.status == 200 || state.connected);
        next.cookie = reply.cookie.empty() ? state.cookie : reply.cookie;
    });
}

void Session::Connect(bool raise) {
    const std::lock_guard lock(_loginMutex);
    log_in(*State(), raise);
}

void Session::ConnectUnlessConnected(bool raise) {
    const std::lock_guard lock(_loginMutex);
    if (const Snapshot state = State(); !state->connected) log_in(*state, raise);
}

void Session::Logout() {
    const Snapshot state = State();
    // Logging in again only to close the session would be pointless, hence no reconnecting.
    int status = 0;
    try {
        Send({.verb = Verb::Post,
              .path = "ActiveSession/tm1.Close",
              .body = "{}",
              .raise = Raise::Never,
              .reconnect = false,
              .status = &status},
             state);
    } catch (const Utils::Error& error) {
        // A POST that got no reply raises even so; a log-out never does but for an abort.
        if (error.code != "ERR_HTTP") throw;
    }
    // Servers older than the action know only the path outside the service root.
    if (status == 404) Send({.verb = Verb::Get, .path = "logout", .raise = Raise::Never}, state);
    update(*state, [](SessionState& next) {
        next.connected = false;
        next.settings.Username.clear();
        identify(next);
        // The server may not have got the request, and then the cookie alone still says who is asking.
        if (credentials_in_effect(next.settings).kind == Credentials::Kind::None) {
            next.identity = Platform::Fingerprint({next.identity, next.cookie});
        }
    });
}

ServerInformation Session::Information() const {
    const std::lock_guard lock(_mutex);
    return _information;
}

void Session::SetInformation(const SessionState& state, ServerInformation information) {
    const std::lock_guard lock(_mutex);
    if (_state->server == state.server) _information = std::move(information);
}

}  // namespace Vantrel::Qor::TM1API
