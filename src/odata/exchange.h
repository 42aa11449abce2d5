#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include "foundation/reporter.h"
#include "odata/connection_settings.h"
#include "odata/path.h"

namespace Vantrel::Qor::TM1API {

enum class Verb { Get, Post, Patch, Delete };

/// Which of the server's answers are failures. `ByStatus` is for a file's bytes, which may be none or look like an
/// error; `AllButNotFound` leaves a 404 to the caller, who tells what is missing.
enum class Raise { Never, UnlessNotFound, ByStatus, AllButNotFound, Always };

struct Request {
    Verb verb;
    const Path& path;
    std::string_view body{};
    bool json = true;
    Raise raise = Raise::Always;
    bool reconnect = true;
    bool capture = false;   ///< Whether the reply's header lines and session cookie are wanted.
    int* status = nullptr;  ///< Receives the HTTP status, also when the request raises; 0 when no whole reply came.
};

/// What a client knows of its server at one moment.
struct SessionState {
    ConnectionSettings settings;
    std::string server;    ///< Stands for the address in the settings.
    std::string identity;  ///< Stands for that and the credentials in effect.
    bool connected = false;
    std::string cookie;
};

struct Reply {
    int status = 0;
    std::string body;
    std::string cookie;    ///< Of a successful request with `capture`.
    bool expired = false;  ///< The server no longer knows the session, and the request allows renewing it.
};

/// Sends the request once, logs it and checks the answer.
Reply exchange(const Request& request, const SessionState& state, const Reporter& reporter,
               const std::stop_token& abort);

/// Logs that the session which the request ran in is about to be renewed.
void log_renewal(const Request& request, const Reporter& reporter);

}  // namespace Vantrel::Qor::TM1API
