#include "standin/service.h"

#include <algorithm>

#include "standin/odata.h"
#include "standin/schema.h"

namespace standin {
namespace {

constexpr std::string_view kCookieName = "TM1SessionId=";
// The second of the three NTLM messages, with a fixed challenge, and how the base64 text of the other two begins.
constexpr const char* kNtlmChallenge = "NTLM TlRMTVNTUAACAAAAAAAAACAAAAABgggAc3RhbmQtaW4=";
constexpr std::string_view kNtlmOpening = "NTLM TlRMTVNTUAAB";
constexpr std::string_view kNtlmAnswer = "NTLM TlRMTVNTUAAD";

std::string session_id_in(const std::string& cookies) {
    const std::size_t name = cookies.find(kCookieName);
    if (name == std::string::npos) return "";
    const std::size_t start = name + kCookieName.size();
    return cookies.substr(start, cookies.find(';', start) - start);
}

Headers::value_type set_cookie(const std::string& id) {
    return {"Set-Cookie", std::string(kCookieName) + id + "; Path=/api/; HttpOnly"};
}

template <class F>
Reply or_error(F work) {
    try {
        return work();
    } catch (const Refusal& refusal) {
        return ErrorReply(refusal);
    }
}

Reply run(Context context, const Request& request, std::string_view target) {
    return or_error([&] {
        if (!target.starts_with(kServiceRoot)) throw Refusal(404, "'" + std::string(target) + "' is not served.");
        return Perform(context, FromWire(request.method, target.substr(kServiceRoot.size())), request.body);
    });
}

}  // namespace

Service::Service() {
    ConformAll(RootEntity());
}

std::string_view LocalPart(std::string_view target) {
    constexpr std::string_view kScheme = "http://";
    return target.starts_with(kScheme) ? target.substr(std::min(target.find('/', kScheme.size()), target.size()))
                                       : target;
}

Reply Service::Answer(Request& request) {
    Reply reply = answer(request);
    reply.headers.emplace_back("OData-Version", "4.0");
    return reply;
}

Reply Service::answer(Request& request) {
    const std::lock_guard lock(_mutex);
    const std::string_view target = LocalPart(request.target);
    // The one resource that anyone may read without logging in.
    const bool anonymous = request.method == "GET" && SplitOutside(request.path, '?').front() == "Server";
    if (anonymous) return run({_model, _model.users.Get(kUser)}, request, target);

    Headers headers;
    auto session = _sessions.find(session_id_in(request.Header("Cookie")));
    if (session == _sessions.end()) {
        const std::string authorization = request.Header("Authorization");
        const std::string id = new_session_id();
        headers.push_back(set_cookie(id));
        if (authorization.starts_with(kNtlmOpening))
            return {401, "", "", {headers.front(), {"WWW-Authenticate", kNtlmChallenge}}};
        User* user = authenticate(authorization);
        if (user == nullptr) return {401, "", "", {headers.front(), {"WWW-Authenticate", "Basic realm=\"TM1\""}}};
        session = _sessions.emplace(id, user).first;
        ++_logins;
    }

    request.user = session->second->name;
    if (target == "/api/logout" || request.Line() == "POST ActiveSession/tm1.Close") {
        _model.cellsets.erase(session->first);
        _sessions.erase(session);
        return {204};
    }
    Reply reply = run({_model, *session->second, session->first}, request, target);
    reply.headers = std::move(headers);
    return reply;
}

Reply Service::Call(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& user) {
    const std::lock_guard lock(_mutex);
    // Each user's direct calls share a session of their own.
    Context context{_model, _model.users.Get(user), "call of " + user};
    return or_error([&] { return Perform(context, FromPlain(method, path), body); });
}

void Service::ExpireSessions() {
    const std::lock_guard lock(_mutex);
    for (const auto& session : _sessions) _model.cellsets.erase(session.first);
    _sessions.clear();
}

std::size_t Service::OpenCellsets() {
    const std::lock_guard lock(_mutex);
    std::size_t count = 0;
    for (const auto& session : _model.cellsets) count += session.second.size();
    return count;
}

std::size_t Service::OpenSessions() {
    const std::lock_guard lock(_mutex);
    return _sessions.size();
}

std::size_t Service::Logins() {
    const std::lock_guard lock(_mutex);
    return _logins;
}

User* Service::authenticate(const std::string& authorization) const {
    if (authorization.starts_with(kNtlmAnswer)) return _model.users.Find(kUser);
    const std::size_t blank = authorization.find(' ');
    if (blank == std::string::npos) return nullptr;
    const std::string scheme = authorization.substr(0, blank);
    const std::string token = authorization.substr(blank + 1);
    if (scheme == "CAMPassport") {
        for (User* user : _model.users.All()) {
            if (!token.empty() && user->passport == token) return user;
        }
        return nullptr;
    }

    const std::string credentials = Base64Decode(token);
    const std::size_t colon = std::min(credentials.find(':'), credentials.size());
    User* user = _model.users.Find(credentials.substr(0, colon));
    if (user == nullptr) return nullptr;
    const std::string rest = credentials.substr(colon);
    const bool admitted = (scheme == "Basic" && rest == ":" + user->password) ||
                          (scheme == "CAMNamespace" && rest == ":" + user->password + ":" + kNamespace);
    return admitted ? user : nullptr;
}

// With the port in it, so that one server never takes the cookie of another for its own.
std::string Service::new_session_id() {
    return "sid" + std::to_string(_model.port) + "x" + std::to_string(++_session_ids) + "Zq7Kw";
}

}  // namespace standin
