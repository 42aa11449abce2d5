#pragma once

#include <string>

#include "odata/connection_settings.h"
#include "odata/http.h"

namespace Vantrel::Qor::TM1API {

/// The credentials that a login with these settings carries; what its kind does not use stays empty.
struct Credentials {
    enum class Kind { None, Passport, Namespace, Password, Integrated };

    Kind kind = Kind::None;
    std::string user;
    std::string secret;
    std::string camNamespace;
};

Credentials credentials_in_effect(const ConnectionSettings& settings);

void apply_authentication(Http& http, const ConnectionSettings& settings);

/// The name and value of the first cookie that the reply sets; empty when it sets none.
std::string read_session_cookie(const HttpHeaders& lines);

}  // namespace Vantrel::Qor::TM1API
