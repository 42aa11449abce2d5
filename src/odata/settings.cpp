#include <array>

#include "foundation/config.h"
#include "foundation/escape.h"
#include "odata/masking.h"
#include "odata/session.h"
#include "odata/tm1_odata_api.h"
#include "platform/crypto.h"
#include "platform/environment.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"TM1ODataAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

using S = ConnectionSettings;

/// A setting that is stored as it is read.
template <class Value>
struct Key {
    const char* name;
    Value S::*field;
    bool encrypted = false;          ///< In the configuration only.
    const char* jsonName = nullptr;  ///< Where a connection object spells it differently.
};

constexpr std::array<Key<std::string>, 10> kTexts{{
    {"ProxyUrl", &S::ProxyUrl},
    {"Username", &S::Username},
    {"Password", &S::Password, true},
    {"AdminUsername", &S::AdminUsername},
    {"AdminPassword", &S::AdminPassword, true},
    {"CAMNamespace", &S::CAMNamespace},
    {"CAMPassport", &S::CAMPassport},
    {"CAMDispatchUri", &S::CAMDispatchUri, false, "CAMDispatchUrl"},
    {"TM1WebUrl", &S::TM1WebUrl},
    {"TessaryUrl", &S::TessaryUrl},
}};
constexpr std::array<Key<bool>, 2> kSwitches{{
    {"EnableTM1WebProxy", &S::EnableTM1WebProxy},
    {"EnableTessaryProxy", &S::EnableTessaryProxy},
}};

void set_url(ConnectionSettings& settings, std::string url) {
    if (url.empty()) return;
    if (!url.ends_with("/")) url += "/";
    // The end of a host name such as "tm1api" is not the start of the path.
    const std::size_t scheme = url.find("://");
    const bool hasPath = url.find('/', scheme == std::string::npos ? 0 : scheme + 3) < url.size() - 1;
    if (hasPath && url.ends_with("api/")) url += "v1/";
    if (!url.ends_with("api/v1/")) url += "api/v1/";
    settings.TM1ODataUrl = std::move(url);
}

ConnectionType connection_type(std::string_view text, const Reporter& reporter, const Site& site) {
    const auto type = FromName<ConnectionType>(ConnectionTypeNames, text).value_or(ConnectionType::Unknown);
    if (type == ConnectionType::Unknown) reporter.Raise(site, Section::Connections, "ERR_CONN_INVALIDTYPE", "", text);
    return type;
}

AuthenticationType authentication_type(std::string_view text) {
    return FromName<AuthenticationType>(AuthenticationTypeNames, text).value_or(AuthenticationType::Basic);
}

constexpr const char* kKeyVariable = "QOR_PASSWORD_KEY";
constexpr const char* kIvVariable = "QOR_PASSWORD_IV";

// Whole groups of four, with at most two padding characters at the end.
bool is_base64(std::string_view text) {
    const std::size_t end = text.find_last_not_of('=');
    const std::size_t padding = end == std::string_view::npos ? text.size() : text.size() - end - 1;
    return text.size() % 4 == 0 && padding <= 2 &&
           text.substr(0, text.size() - padding).find_first_not_of(Utils::Base64Alphabet) == std::string_view::npos;
}

// What a failure was, for one who has the configuration and the environment before them. No secret is quoted.
std::string decryption_failure(std::string_view text, const std::string& key, const std::string& iv,
                               Platform::DecryptionFailure failure) {
    using F = Platform::DecryptionFailure;
    if (key.empty()) return Utils::format("%s is not set.", kKeyVariable);
    if (iv.empty()) return Utils::format("%s is not set.", kIvVariable);
    if (failure == F::Key) return Utils::format("%s is not 64 hexadecimal digits.", kKeyVariable);
    if (failure == F::Iv) return Utils::format("%s is not 32 hexadecimal digits.", kIvVariable);
    if (!is_base64(text)) return "The stored password is not base64 text; it may be stored in plain text.";
    if (failure == F::Length) {
        return "The stored password is not whole blocks of AES; it may be stored in plain text.";
    }
    return Utils::format(
        "The stored password does not decrypt with %s and %s: it was encrypted with another key or "
        "vector, or not at all.",
        kKeyVariable, kIvVariable);
}

std::string decrypt_password(std::string_view text, std::string_view setting, const Reporter& reporter) {
    const std::string key = Platform::EnvironmentVariable(kKeyVariable);
    const std::string iv = Platform::EnvironmentVariable(kIvVariable);
    auto decrypted = Platform::DecryptAes256Cbc(Utils::Base64Decode(text), key, iv);
    if (!decrypted.plain) {
        const std::string cause =
            Utils::format("%s: %s", setting, decryption_failure(text, key, iv, decrypted.failure));
        reporter.Write(here(), Level::Error, Section::Connections, cause, "The stored password cannot be decrypted.");
        throw Utils::StatusFailure{TM1ODataAPI::kDecryptionFailed, cause};
    }
    std::erase(*decrypted.plain, '\0');
    return std::move(*decrypted.plain);
}

}  // namespace

void TM1ODataAPI::SetConnection(const std::shared_ptr<const Utils::Config>& config, const std::string& name) {
    _session->Configure([&](ConnectionSettings& settings) { settings.RequestedName = name; });
    if (config) ReadConfig(config, name);
}

void TM1ODataAPI::ReadConfig(const std::shared_ptr<const Utils::Config>& config, const std::string& name) {
    const Site site = here();
    const std::string connection = name.empty() ? "Default" : name;
    if (!config) _reporter.Raise(site, Section::Connections, "ERR_CONFIG_NOTDEFINED", "", connection);

    const std::string base = "Connections/" + connection + "/";
    if (!config->HasSetting(base + "ConnectionType", false)) {
        _reporter.Raise(site, Section::Connections, "ERR_CONN_NOTFOUND", "", connection);
    }
    _session->Configure([&](ConnectionSettings& settings) {
        settings.ConnectionName = connection;
        settings.ConnectionType =
            connection_type(config->GetString(base + "ConnectionType", "TM1OData"), _reporter, site);
        set_url(settings, config->GetString(base + "TM1ODataUrl", kDefaultServiceRoot));
        settings.AuthenticationType = authentication_type(config->GetString(base + "AuthenticationType"));
        for (const auto& key : kTexts) {
            const std::string text = config->GetString(base + key.name);
            const bool encrypted = key.encrypted && !text.empty();
            settings.*key.field = encrypted ? decrypt_password(text, base + key.name, _reporter) : text;
        }
        for (const auto& key : kSwitches) settings.*key.field = config->GetBool(base + key.name);
    });
}

void TM1ODataAPI::SetConnection(const std::string& json) {
    try {
        DeserializeJSON(json);
    } catch (...) {
        _reporter.Raise(here(), Section::Connections, "ERR_CONN_INVALID", mask_connection(json));
    }
    _session->Configure([](ConnectionSettings& settings) {
        if (settings.RequestedName.empty()) settings.RequestedName = "(dynamic)";
    });
}

void TM1ODataAPI::DeserializeJSON(const std::string& json) {
    const Json::Document document(json);
    if (!document.IsValid()) {
        Utils::Error error;
        error.code = "ERR_PARSE_INVALIDOBJECT";
        error.message = _reporter.Message(error.code, document.ErrorOffset(), "{}");
        error.file = here.file;
        throw error;
    }
    DeserializeJSON(document.Root());
}

void TM1ODataAPI::DeserializeJSON(const Json::Node& object) {
    const Site site = here();
    if (!object.IsObject()) {
        _reporter.Raise(site, Section::Config, "ERR_PARSE_INVALIDOBJECT", mask_url(Settings().TM1ODataUrl), "0", "{}");
    }
    _session->Configure([&](ConnectionSettings& settings) {
        settings.RequestedName = object["Name"].String(settings.RequestedName);
        if (const Json::Node type = object["ConnectionType"]; type.IsString()) {
            settings.ConnectionType = connection_type(type.View(), _reporter, site);
        }
        set_url(settings, object["TM1ODataUrl"].String());
        if (const Json::Node type = object["AuthenticationType"]; type.IsString()) {
            settings.AuthenticationType = authentication_type(type.View());
        }
        for (const auto& key : kTexts) {
            settings.*key.field = object[key.jsonName ? key.jsonName : key.name].String(settings.*key.field);
        }
        for (const auto& key : kSwitches) settings.*key.field = object[key.name].Bool(settings.*key.field);
    });
}

void TM1ODataAPI::SetURL(const std::string& url) {
    _session->Configure([&](ConnectionSettings& settings) { set_url(settings, url); });
}

void TM1ODataAPI::SetCredentials(const std::string& username, const std::string& password,
                                 const std::string& camNamespace, const std::string& camPassport) {
    _session->Configure([&](ConnectionSettings& settings) {
        settings.Username = username;
        settings.Password = password;
        settings.CAMNamespace = camNamespace;
        settings.CAMPassport = camPassport;
    });
}

void TM1ODataAPI::SetAdmin(bool useAdmin) {
    _session->Configure([&](ConnectionSettings& settings) { settings.UseAdmin = useAdmin; });
}

ConnectionSettings TM1ODataAPI::Settings() const {
    return _session->State()->settings;
}

std::string TM1ODataAPI::ConnectionName() const {
    return _session->State()->settings.ConnectionName;
}

std::string TM1ODataAPI::RequestedName() const {
    return _session->State()->settings.RequestedName;
}

std::string TM1ODataAPI::Username() const {
    return _session->State()->settings.Username;
}

std::string TM1ODataAPI::ServerIdentity() const {
    return _session->State()->server;
}

std::string TM1ODataAPI::Identity() const {
    return _session->State()->identity;
}

}  // namespace Vantrel::Qor::TM1API
