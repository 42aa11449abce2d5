#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "qor/base.h"

namespace VantrelUtil {

/// How to reach a TM1 server and sign in to it. A null text is left out wherever the connection is written.
struct QOR_API Connection : QorObjects::QorBase {
    /// "CAMPassport", "CAMNamespace", "Predefined", "Integrated" or "Basic".
    QorObjects::NullableString AuthType;
    QorObjects::NullableString ODATAUrl;
    QorObjects::NullableString UserName;
    QorObjects::NullableString AdminUserName;
    QorObjects::NullableString CamNamespace;
    QorObjects::NullableString CamUri;
    QorObjects::NullableString CamPassport;

    // Read by Corlen::SetConnection only.
    QorObjects::NullableString Password;
    QorObjects::NullableString AdminPassword;

    // Read and written by ConfigNet only, which neither encrypts nor decrypts the passwords.
    /// "TM1OData" for a connection that this library can use.
    QorObjects::NullableString ConnectionType;
    QorObjects::NullableString PasswordEncrypted;
    QorObjects::NullableString AdminPasswordEncrypted;
    QorObjects::NullableString AdminHost;
    QorObjects::NullableString TM1Server;
    QorObjects::NullableString CertFile;
    QorObjects::NullableString CertID;
    QorObjects::NullableString PAUsernameInputSelector;
    QorObjects::NullableString PAPasswordInputSelector;
    QorObjects::NullableString PASigninBtnSelector;
    QorObjects::NullableString AuthScript;
    std::int32_t AuthScriptTimeout = 15000;
    bool AuthScriptDeleteOutputFile = false;
    bool AuthScriptWriteToFile = false;
    QorObjects::NullableString HeadlessBrowserPath;
};

/// The user who is signed in.
struct QOR_API User : QorObjects::QorBase {
    std::string Name;
    std::string FriendlyName;
    std::string Type;
    bool IsActive = false;
    bool IsAdmin = false;
    bool Enabled = false;
    std::shared_ptr<QorObjects::StringList> Groups;
};

}  // namespace VantrelUtil

namespace QorObjects {

struct QOR_API TM1ServerInformation : QorBase {
    std::string ServerName;
    std::string AdminHost;
    std::string ProductVersion;
    std::string SecurityMode;
    std::string PrincipalName;
    std::string SecurityPackageName;
    std::string WebCAMURI;
    std::string ServerCAMURI;
    std::string ClientCAMURI;
    std::string DistributedOutputDir;
    std::string DataBaseDirectory;
    std::int32_t VersionMajor = 0;
    std::int32_t VersionMinor = 0;
    std::int32_t PortNumber = 0;
    std::int32_t ClientMessagePortNumber = 0;
    std::int32_t HTTPPortNumber = 0;
    std::int32_t ClientPingCAMPassport = 0;
    bool IntegratedSecurityMode = false;
    bool AllowSeparateNandCRules = false;
    bool DisableSandboxing = false;
    bool JobQueuing = false;
    bool ForceReevaluationOfFeedersForFedCellsOnDataChange = false;
    bool UnicodeUpperLowerCase = false;
};

struct QOR_API TM1CubeDefn : QorBase {
    std::string LastSchemaUpdate;
    std::string LastDataUpdate;
};

struct QOR_API QorRuleDefn : QorBase {
    std::string CubeName;
    std::string Rule;
};

}  // namespace QorObjects
