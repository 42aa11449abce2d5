#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

using Headers = std::vector<std::pair<std::string, std::string>>;

/// A request as the server received it.
struct Request {
    std::string method;
    /// The request target byte for byte: "/api/v1/Cubes%28%27a%20b%27%29".
    std::string target;
    /// Path and query below the service root, percent-decoded: "Cubes('a b')". Outside the root: "/api/logout".
    std::string path;
    Headers headers;
    /// Unpacked, and without the zero byte that may end a compressed body.
    std::string body;
    bool ended_in_zero = false;
    /// Whom the request ran as; empty when it was refused, scripted or has not run yet.
    std::string user;
    /// The status of the reply; 0 while there is none, and for a dropped request.
    int status = 0;

    /// "GET Cubes('a b')": method and path.
    std::string Line() const { return method + " " + path; }
    /// The value of a header, whatever the case of its name; empty when it is absent.
    std::string Header(std::string_view name) const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json; odata.metadata=minimal; charset=utf-8";
    Headers headers;
};

/// A reply with the server's error body.
Reply ErrorReply(int status, const std::string& message, const std::string& code = "278");

/// Picks requests: of those whose `Request::Line` contains `text`, counted from now, `times` from the `nth` on.
struct When {
    std::string text;
    int nth = 1;
    int times = 1;
};

inline When Next(std::string text = "") {
    return {std::move(text), 1, 1};
}
inline When Nth(int nth, std::string text = "") {
    return {std::move(text), nth, 1};
}
inline When Every(std::string text = "") {
    return {std::move(text), 1, std::numeric_limits<int>::max()};
}

enum class Fault {
    Drop,           ///< The connection closes; the request is not run.
    DropReply,      ///< The request is run, then the connection closes without a reply.
    CutOff,         ///< The request is run; the connection closes half-way through the reply.
    InternalError,  ///< 500 with an error body; the request is not run.
    Unavailable,    ///< 503 with an HTML body; the request is not run.
    ExpireSession,  ///< Every session expires just before the request arrives.
};

}  // namespace standin
