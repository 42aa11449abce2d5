#include "odata/login.h"

#include "foundation/strings.h"

namespace Vantrel::Qor::TM1API {

using Kind = Credentials::Kind;

Credentials credentials_in_effect(const ConnectionSettings& settings) {
    switch (settings.AuthenticationType) {
        case AuthenticationType::CAMPassport:
            if (settings.CAMPassport.empty()) break;
            return {Kind::Passport, "", settings.CAMPassport, ""};
        case AuthenticationType::CAMNamespace:
            if (settings.CAMNamespace.empty() || settings.Username.empty()) break;
            return {Kind::Namespace, settings.Username, settings.Password, settings.CAMNamespace};
        case AuthenticationType::Predefined:
        case AuthenticationType::Basic: {
            const std::string& user = settings.UseAdmin ? settings.AdminUsername : settings.Username;
            if (user.empty()) break;
            return {Kind::Password, user, settings.UseAdmin ? settings.AdminPassword : settings.Password, ""};
        }
        case AuthenticationType::Integrated: return {Kind::Integrated, "", "", ""};
    }
    return {};
}

void apply_authentication(Http& http, const ConnectionSettings& settings) {
    const Credentials login = credentials_in_effect(settings);
    switch (login.kind) {
        case Kind::Passport: http.SetCamAuthorization(login.secret, false); break;
        case Kind::Namespace:
            http.SetCamAuthorization(login.user + ":" + login.secret + ":" + login.camNamespace, true);
            break;
        case Kind::Password: http.SetUserPwd(login.user, login.secret); break;
        case Kind::Integrated: http.UseNtlm(); break;
        case Kind::None: break;
    }
}

// A login that takes several rounds, as NTLM does, collects the headers of every reply; each may open a session, and
// the one that the last reply names is the one that the login admitted.
std::string read_session_cookie(const HttpHeaders& lines) {
    constexpr std::string_view kName = "Set-Cookie:";
    std::string withAttributes;
    std::string withoutAttributes;
    bool found = false;  // In the reply at hand.
    for (const std::string& line : lines) {
        if (line.starts_with("HTTP/")) found = false;
        if (found || !Utils::EqualsIgnoringCase(std::string_view(line).substr(0, kName.size()), kName)) continue;
        const std::size_t end = line.find(';');
        std::string cookie = line.substr(0, end).substr(kName.size());
        Utils::trim(cookie);
        found = end != std::string::npos;
        (found ? withAttributes : withoutAttributes) = std::move(cookie);
    }
    return withAttributes.empty() ? withoutAttributes : withAttributes;
}

}  // namespace Vantrel::Qor::TM1API
