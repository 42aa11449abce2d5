#pragma once

#include <string>

#include "foundation/names.h"

namespace Vantrel::Qor::TM1API {

inline constexpr const char* kDefaultServiceRoot = "http://localhost:8000/api/v1/";

/// Where a TM1 server is and how to log in to it. The passwords are in plain text.
struct ConnectionSettings {
    std::string ConnectionName = "Default";  ///< The name under which the configuration holds these settings.
    std::string RequestedName;               ///< The name that the caller selected.
    TM1API::ConnectionType ConnectionType = TM1API::ConnectionType::TM1OData;
    TM1API::AuthenticationType AuthenticationType = TM1API::AuthenticationType::Basic;
    std::string TM1ODataUrl = kDefaultServiceRoot;  ///< Ends in "api/v1/".
    std::string ProxyUrl;
    std::string Username;
    std::string Password;
    std::string AdminUsername;
    std::string AdminPassword;
    bool UseAdmin = false;
    std::string CAMNamespace;
    std::string CAMPassport;

    // Held for the host; the client does not use them.
    std::string CAMDispatchUri;
    bool EnableTM1WebProxy = false;
    bool EnableTessaryProxy = false;
    std::string TM1WebUrl;
    std::string TessaryUrl;
};

}  // namespace Vantrel::Qor::TM1API
