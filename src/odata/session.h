#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "foundation/strings.h"
#include "odata/exchange.h"
#include "odata/records.h"

namespace Vantrel::Qor::TM1API {

/// Everything about a client that changes, and the logins that change it. Thread-safe: a request works on a snapshot
/// and holds no lock while it waits for the server.
class Session {
public:
    using Snapshot = std::shared_ptr<const SessionState>;

    explicit Session(Reporter reporter);
    Session(const Session& other);
    Session& operator=(const Session&) = delete;

    Snapshot State() const;

    /// Changes the settings, and drops the session if it is no longer theirs. What `change` did before throwing stays.
    void Configure(const std::function<void(ConnectionSettings&)>& change);

    /// Sends the request. If the session has expired, renews it and sends the request once more.
    Utils::SharedText Send(const Request& request) { return Send(request, State()); }
    Utils::SharedText Send(const Request& request, Snapshot state);

    void Connect(bool raise);

    /// Of several threads that call this at once, one logs in.
    void ConnectUnlessConnected(bool raise);
    void Logout();

    void Abort() { _abort.request_stop(); }
    std::stop_token AbortToken() const { return _abort.get_token(); }

    ServerInformation Information() const;

    /// Has no effect when the client has turned to another server since `state`.
    void SetInformation(const SessionState& state, ServerInformation information);

private:
    void update(const SessionState& seen, const std::function<void(SessionState&)>& change);
    void log_in(SessionState state, bool raise);
    Snapshot renew(const Snapshot& expired);

    const Reporter _reporter;
    std::stop_source _abort;

    /// Held throughout a login, and taken before `_mutex`.
    std::mutex _loginMutex;

    /// Guards everything below.
    mutable std::mutex _mutex;
    Snapshot _state;
    ServerInformation _information;
};

}  // namespace Vantrel::Qor::TM1API
