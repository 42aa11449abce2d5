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
    /// "TM1ODataUrl": the address of the server's REST interface, such as "https://tm1.example.com:8010"; "api/v1/" is
    /// added when it is missing.
    QorObjects::NullableString ODATAUrl;
    /// "Username": the name to sign in with.
    QorObjects::NullableString UserName;
    /// "AdminUsername"; no operation signs in with it.
    QorObjects::NullableString AdminUserName;
    /// "CAMNamespace": the namespace that the name and password belong to, for `AuthType` "CAMNamespace".
    QorObjects::NullableString CamNamespace;
    /// "CAMDispatchUri"; kept for the host.
    QorObjects::NullableString CamUri;
    /// "CAMPassport": the passport to sign in with, for `AuthType` "CAMPassport". Stored in plain text.
    QorObjects::NullableString CamPassport;

    // Read by Corlen::SetConnection only.
    /// The password in plain text. Never written to the configuration.
    QorObjects::NullableString Password;
    /// The administrator's password in plain text; no operation signs in with it.
    QorObjects::NullableString AdminPassword;

    // Read and written by ConfigNet only, which neither encrypts nor decrypts the passwords.
    /// "TM1OData" for a connection that this library can use.
    QorObjects::NullableString ConnectionType;
    /// "Password": the password as the configuration stores it, encrypted and in Base64.
    QorObjects::NullableString PasswordEncrypted;
    /// "AdminPassword", encrypted as `PasswordEncrypted`.
    QorObjects::NullableString AdminPasswordEncrypted;
    /// Kept for the host.
    QorObjects::NullableString AdminHost;
    /// Kept for the host.
    QorObjects::NullableString TM1Server;
    /// Kept for the host; the server's certificate is checked against "ca-bundle.crt" in the working directory, or else
    /// the system's trust store.
    QorObjects::NullableString CertFile;
    /// Kept for the host.
    QorObjects::NullableString CertID;
    /// Kept for the host.
    QorObjects::NullableString PAUsernameInputSelector;
    /// Kept for the host.
    QorObjects::NullableString PAPasswordInputSelector;
    /// Kept for the host.
    QorObjects::NullableString PASigninBtnSelector;
    /// Kept for the host.
    QorObjects::NullableString AuthScript;
    /// Kept for the host.
    std::int32_t AuthScriptTimeout = 15000;
    /// Kept for the host.
    bool AuthScriptDeleteOutputFile = false;
    /// Kept for the host.
    bool AuthScriptWriteToFile = false;
    /// Kept for the host.
    QorObjects::NullableString HeadlessBrowserPath;
};

/// The user who is signed in.
struct QOR_API User : QorObjects::QorBase {
    /// The name that the user signs in with.
    std::string Name;
    /// The name that the server shows for the user.
    std::string FriendlyName;
    /// The server's kind of user: "User", "Admin", "SecurityAdmin", "DataAdmin" or "OperationsAdmin".
    std::string Type;
    /// Whether the user is signed in now.
    bool IsActive = false;
    /// Whether `Type` is "Admin".
    bool IsAdmin = false;
    /// Whether the user may sign in.
    bool Enabled = false;
    /// The names of the user's groups; null after `Corlen::Dispose`.
    std::shared_ptr<QorObjects::StringList> Groups;
};

}  // namespace VantrelUtil

namespace QorObjects {

/// What the server says of itself: the properties of the same names of its "Server" resource, or of "Configuration"
/// where that is missing. Read once for each session, then kept.
struct QOR_API TM1ServerInformation : QorBase {
    /// The name under which the server is known.
    std::string ServerName;
    /// The host of the admin server that the server is registered with.
    std::string AdminHost;
    /// Such as "11.8.01000.6".
    std::string ProductVersion;
    /// How the server signs users in, such as "Basic" or "CAM".
    std::string SecurityMode;
    /// For integrated sign-in: the server's principal.
    std::string PrincipalName;
    /// For integrated sign-in: the security package.
    std::string SecurityPackageName;
    /// For CAM sign-in: the address of the web gateway.
    std::string WebCAMURI;
    /// For CAM sign-in: the address that the server itself uses.
    std::string ServerCAMURI;
    /// For CAM sign-in: the address for clients; `WebCAMURI` when the server names none.
    std::string ClientCAMURI;
    /// The folder for distributed output, on the server's machine.
    std::string DistributedOutputDir;
    /// The folder of the server's data, on its machine.
    std::string DataBaseDirectory;
    /// The first number of `ProductVersion`, when a point follows it; else 0.
    std::int32_t VersionMajor = 0;
    /// The second number of `ProductVersion`, when a point follows it; else 0.
    std::int32_t VersionMinor = 0;
    /// The server's port for its native clients.
    std::int32_t PortNumber = 0;
    /// The port for messages to clients.
    std::int32_t ClientMessagePortNumber = 0;
    /// The port of the REST interface.
    std::int32_t HTTPPortNumber = 0;
    /// How often a client confirms its CAM passport.
    std::int32_t ClientPingCAMPassport = 0;
    /// Whether integrated sign-in is on.
    bool IntegratedSecurityMode = false;
    /// Whether rules may treat numeric and consolidated cells apart.
    bool AllowSeparateNandCRules = false;
    /// Whether sandboxes are switched off.
    bool DisableSandboxing = false;
    /// Whether the server queues jobs.
    bool JobQueuing = false;
    /// Whether feeders are evaluated again when fed cells change.
    bool ForceReevaluationOfFeedersForFedCellsOnDataChange = false;
    /// Whether the server ignores letter case for all of Unicode.
    bool UnicodeUpperLowerCase = false;
};

/// When a cube last changed.
struct QOR_API TM1CubeDefn : QorBase {
    /// The time of its last change of structure, as the server writes it.
    std::string LastSchemaUpdate;
    /// The time of its last change of data, in the same form.
    std::string LastDataUpdate;
};

/// The rules of a cube.
struct QOR_API QorRuleDefn : QorBase {
    /// As the caller gave it.
    std::string CubeName;
    /// The rules' text, without white space at its end; empty for a cube without rules.
    std::string Rule;
};

}  // namespace QorObjects
