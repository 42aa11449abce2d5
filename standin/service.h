#pragma once

#include <map>
#include <mutex>
#include <string>

#include "standin/exchange.h"
#include "standin/model.h"

namespace standin {

inline constexpr std::string_view kServiceRoot = "/api/v1/";

/// The path and query of a request target, without the scheme and host that are sent to a proxy.
std::string_view LocalPart(std::string_view target);

/// The model and the sessions behind one lock: what answers a request that no script interferes with.
class Service {
public:
    /// Throws std::logic_error when a type that it serves differs from the schema.
    Service();

    /// Checks the login, runs the request and notes in it whom it ran as.
    Reply Answer(Request& request);
    Reply Call(const std::string& method, const std::string& path, const std::string& body, const std::string& user);

    /// Calls `work` with the model, locked, as the administrator sees it.
    template <class F>
    auto With(F work) {
        const std::lock_guard lock(_mutex);
        Context context{_model, _model.users.Get(kUser)};
        return work(context);
    }

    void ExpireSessions();
    std::size_t OpenSessions();
    /// Of every session.
    std::size_t OpenCellsets();
    std::size_t Logins();

private:
    Reply answer(Request& request);
    User* authenticate(const std::string& authorization) const;
    std::string new_session_id();

    std::mutex _mutex;
    Model _model;
    std::map<std::string, User*> _sessions;
    std::size_t _session_ids = 0;
    std::size_t _logins = 0;
};

}  // namespace standin
