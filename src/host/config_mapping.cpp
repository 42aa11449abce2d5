#include "host/config_mapping.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <variant>

#include "foundation/format.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "host/boundary.h"

namespace Vantrel::Qor::Managed {

using namespace QorObjects;
using VantrelUtil::Connection;

namespace {

enum class Use {
    Always,
    /// Written only with the security override.
    Secured,
    /// Written unless it is empty.
    UnlessEmpty,
    /// Read only when the configuration holds it.
    WhenPresent
};

/// One key and the field that it stands for. A missing number, flag or date keeps the value that a new object has.
template <class Object>
struct Key {
    const char* path;
    std::variant<NullableString Object::*, std::int32_t Object::*, bool Object::*, QorDate Object::*> field;
    Use use = Use::Always;
    const char* missingText = "";
};

constexpr Key<QorConfig> kGeneralKeys[] = {
    {"Connections/SessionTimeout", &QorConfig::SessionTimeout},
    {"Connections/ConnectionTimeout", &QorConfig::ConnectionTimeout},
    {"Updates/UpdateCheckFrequency", &QorConfig::UpdateCheckFrequency},
    {"Updates/LastUpdateCheck", &QorConfig::LastUpdateCheck},
    {"Information/Version", &QorConfig::ConfigVersion, Use::UnlessEmpty},
    {"Configuration/Locale/LanguagePath", &QorConfig::LanguagePath, Use::Secured},
    {"Configuration/Locale/UseCultureInvariantDates", &QorConfig::UseCultureInvariantDates},
    {"Configuration/Subsets/PreviewMaximumSize", &QorConfig::PreviewSubsetMemberLimit},
    {"Configuration/Subsets/LargeSubsetThreshold", &QorConfig::LargeSubsetThreshold},
    {"Configuration/Subsets/BatchSize", &QorConfig::SubsetChunkSize},
    {"Configuration/Views/LargeViewThreshold", &QorConfig::LargeViewThreshold},
    {"Configuration/Views/PreviewMaximumSize", &QorConfig::PreviewViewRowLimit},
    {"Configuration/Views/BatchSize", &QorConfig::ViewChunkSize},
    {"Configuration/EMail/SMTPHost", &QorConfig::SMTPHost, Use::Secured},
    {"Configuration/EMail/SMTPErrorRecipients", &QorConfig::SMTPErrorRecipients, Use::Secured},
    {"Configuration/EMail/SMTPSender", &QorConfig::SMTPSender, Use::Secured},
    {"Configuration/EMail/SuccessSubject", &QorConfig::EmailSuccessSubject, Use::Secured},
    {"Configuration/EMail/SuccessBody", &QorConfig::EmailSuccessBody, Use::Secured},
    {"Configuration/EMail/FailureSubject", &QorConfig::EmailFailureSubject, Use::Secured},
    {"Configuration/EMail/FailureBody", &QorConfig::EmailFailureBody, Use::Secured},
    {"Configuration/EMail/SMTPPort", &QorConfig::SMTPPort, Use::Secured},
    {"Configuration/Logging/Enabled", &QorConfig::EnableLogging},
    {"Configuration/Logging/LogFile", &QorConfig::LogFile, Use::Always, "Log.xml"},
    {"Configuration/Logging/TraceFile", &QorConfig::TraceFile, Use::Always, "Trace.xml"},
    {"Configuration/Logging/Format", &QorConfig::LogFormat, Use::Always, "XML"},
    {"Configuration/Logging/LogType", &QorConfig::LogType, Use::Always, "Rotating"},
    {"Configuration/Logging/RotationMaxSizeMB", &QorConfig::RotationMaxSizeMB},
    {"Configuration/Logging/RotationMaxFiles", &QorConfig::RotationMaxFiles},
};

constexpr Key<TraceFlags> level(const char* section, NullableString TraceFlags::*field) {
    return {section, field, Use::Always, "Error"};
}

constexpr const char* kFlags = "Configuration/Logging/Flags/";
constexpr Key<TraceFlags> kFlagKeys[] = {
    level("Startup", &TraceFlags::Startup),
    level("Config", &TraceFlags::Config),
    level("Connections", &TraceFlags::Connections),
    level("ClientRequests", &TraceFlags::ClientRequests),
    level("ClientResponses", &TraceFlags::ClientResponses),
    level("ServerRequests", &TraceFlags::ServerRequests),
    level("ServerResponses", &TraceFlags::ServerResponses),
    level("SQL", &TraceFlags::SQL),
    level("Cache", &TraceFlags::Cache),
    level("Protocol", &TraceFlags::Protocol),
    level("TM1Server", &TraceFlags::TM1Server),
    level("Cubes", &TraceFlags::Cubes),
    level("Views", &TraceFlags::Views),
    level("Dimensions", &TraceFlags::Dimensions),
    level("Subsets", &TraceFlags::Subsets),
    level("Members", &TraceFlags::Members),
    level("Attributes", &TraceFlags::Attributes),
    level("Processes", &TraceFlags::Processes),
    level("Chores", &TraceFlags::Chores),
    level("Applications", &TraceFlags::Applications),
    level("Extracts", &TraceFlags::Extracts),
    level("StoredProcedures", &TraceFlags::StoredProcedures),
};

constexpr const char* kCache = "Configuration/Cache/";
constexpr Key<CacheSettings> kCacheKeys[] = {
    {"Enabled", &CacheSettings::All},
    {"SessionCache/Enabled", &CacheSettings::Session},
    {"GlobalCache/Enabled", &CacheSettings::Global},
    {"SessionCache/TimeToLive", &CacheSettings::SessionTTL},
};

constexpr const char* kCachedDimensions = "Configuration/Cache/GlobalCache/Dimensions";
constexpr const char* kCachedViews = "Configuration/Cache/GlobalCache/Views";
constexpr Key<CachedObject> kCachedObjectKeys[] = {
    {"Name", &CachedObject::Name},
    {"RefreshFrequency", &CachedObject::RefreshFrequency},
    {"TimeToLive", &CachedObject::TTL},
};

/// The names under which the log itself stores its rotation numbers. Where both names are present, these are the
/// numbers that the log uses.
constexpr std::pair<const char*, std::int32_t QorConfig::*> kLogRotationKeys[] = {
    {"Configuration/Logging/MaximumLogSize", &QorConfig::RotationMaxSizeMB},
    {"Configuration/Logging/MaximumLogFiles", &QorConfig::RotationMaxFiles},
};

constexpr Key<QorConfig> kProxyKeys[] = {
    {"ProxyUrl", &QorConfig::Proxy},
    {"TM1WebURL", &QorConfig::TM1WebUrl},
    {"EnableTM1WebProxy", &QorConfig::UseTm1WebProxy},
};

constexpr Key<Connection> kConnectionKeys[] = {
    {"CAMDispatchUri", &Connection::CamUri},
    {"CAMNamespace", &Connection::CamNamespace},
    {"AuthenticationType", &Connection::AuthType},
    {"ConnectionType", &Connection::ConnectionType},
    {"AdminHost", &Connection::AdminHost},
    {"TM1Server", &Connection::TM1Server},
    {"AdminPassword", &Connection::AdminPasswordEncrypted},
    {"AdminUsername", &Connection::AdminUserName},
    {"CAMPassport", &Connection::CamPassport},
    {"CertFile", &Connection::CertFile},
    {"CertID", &Connection::CertID},
    {"Username", &Connection::UserName},
    {"Password", &Connection::PasswordEncrypted},
    {"TM1ODataUrl", &Connection::ODATAUrl},
    {"PAUsernameInputSelector", &Connection::PAUsernameInputSelector, Use::WhenPresent},
    {"PAPasswordInputSelector", &Connection::PAPasswordInputSelector, Use::WhenPresent},
    {"PASigninBtnSelector", &Connection::PASigninBtnSelector, Use::WhenPresent},
    {"AuthScript", &Connection::AuthScript, Use::WhenPresent},
    {"AuthScriptTimeout", &Connection::AuthScriptTimeout},
    {"AuthScriptDeleteOutputFile", &Connection::AuthScriptDeleteOutputFile},
    {"AuthScriptWriteToFile", &Connection::AuthScriptWriteToFile},
    {"HeadlessBrowserPath", &Connection::HeadlessBrowserPath, Use::WhenPresent},
};

constexpr std::string_view kMethods = "Configuration/Methods";
constexpr std::string_view kMethodEnabled = "/Enabled";
constexpr std::array<std::string_view, 3> kKeptSubtrees{"Connections/", "Configuration/EMail/",
                                                        "Configuration/Locale/"};

std::string item_prefix(std::string_view list, std::size_t index) {
    return Utils::format("%s[%u]/", list, index);
}

/// Takes month/day/year and year-month-day, and passes over a time that follows.
std::optional<QorDate> parse_date(const std::string& text) {
    const std::string day = text.substr(0, text.find_first_of(" T"));
    const bool yearFirst = day.find('-') != std::string::npos;
    std::vector<std::int32_t> parts;
    for (const std::string& part : Utils::Split(day, yearFirst ? '-' : '/')) {
        if (part.empty() || part.size() > 4 || !std::all_of(part.begin(), part.end(), Utils::IsDigit)) return {};
        parts.push_back(Utils::LeadingInt32(part));
    }
    if (parts.size() != 3) return {};
    const QorDate date = yearFirst ? QorDate{parts[0], parts[1], parts[2]} : QorDate{parts[2], parts[0], parts[1]};
    if (date.Year < 1 || date.Month > 12 || date.Day > 31) return {};
    return (std::chrono::year(date.Year) / date.Month / date.Day).ok() ? std::optional(date) : std::nullopt;
}

class Writer {
public:
    Writer(Utils::Config& config, bool securityOverride) : _config(config), _override(securityOverride) {}

    template <class Object, std::size_t N>
    void Write(const std::string& prefix, const Key<Object> (&keys)[N], const std::type_identity_t<Object>& object) {
        for (const Key<Object>& key : keys) {
            if (key.use == Use::Secured && !_override) continue;
            std::visit([&](auto field) { set(prefix + key.path, object.*field, key.use); }, key.field);
        }
    }

    template <class List>
    void WriteCachedObjects(const char* path, const List& list) {
        std::size_t index = 0;
        ForEach(list, [&](const CachedObject& item) {
            const std::string prefix = item_prefix(path, index++);
            // An item without "Name" would end the list for every reader.
            _config.SetString(prefix + "Name", {});
            Write(prefix, kCachedObjectKeys, item);
            _config.SetString(prefix + "Method",
                              item.CacheLoadMethod == QorCacheLoadMethod::OnDemand ? "OnDemand" : "OnStartup");
            _config.SetString(prefix + "Refresh",
                              item.CacheRefresh == QorCacheRefresh::Duration ? "Duration" : "OnDataChange");
        });
    }

private:
    void set(const std::string& key, const NullableString& text, Use use) {
        if (text && !(use == Use::UnlessEmpty && text->empty())) _config.SetString(key, MarshalManagedString(text));
    }
    void set(const std::string& key, std::int32_t number, Use) { _config.SetInt(key, number); }
    void set(const std::string& key, bool flag, Use) { _config.SetBool(key, flag); }
    void set(const std::string& key, const QorDate& date, Use) {
        _config.SetString(key, Utils::format("%02d/%02d/%04d", date.Month, date.Day, date.Year));
    }

    Utils::Config& _config;
    bool _override;
};

class Reader {
public:
    explicit Reader(const Utils::Config& config) : _config(config) {}

    template <class Object, std::size_t N>
    void Read(const std::string& prefix, const Key<Object> (&keys)[N], std::type_identity_t<Object>& object) const {
        for (const Key<Object>& key : keys) {
            const std::string path = prefix + key.path;
            if (key.use == Use::WhenPresent && !_config.HasSetting(path)) continue;
            std::visit([&](auto field) { get(path, object.*field, key.missingText); }, key.field);
        }
    }

    template <class Item>
    void ReadCachedObjects(const char* path, std::vector<std::shared_ptr<Item>>& list) const {
        for (const std::string& prefix : item_prefixes(path)) {
            Item& item = AppendNew(list);
            Read(prefix, kCachedObjectKeys, item);
            if (!says(prefix + "Method", "OnStartup")) item.CacheLoadMethod = QorCacheLoadMethod::OnDemand;
            if (!says(prefix + "Refresh", "OnDataChange")) item.CacheRefresh = QorCacheRefresh::Duration;
        }
    }

    /// Those listed as items, in their order; then those that are keys of their own, by name.
    void ReadMethods(QorMethodList& methods) const {
        const auto append = [&](std::string name, const std::string& enabledKey) {
            QorMethod& method = AppendNew(methods);
            method.Name = std::move(name);
            method.Active = _config.GetBool(enabledKey);
        };
        for (const std::string& prefix : item_prefixes(kMethods)) {
            append(_config.GetString(prefix + "Name"), prefix + "Enabled");
        }

        const auto listed = std::ssize(methods);
        const std::string start = std::string(kMethods) + '/';
        const std::size_t frame = start.size() + kMethodEnabled.size();
        for (const auto& [key, value] : _config.GetSettings()) {
            if (key.size() >= frame && key.starts_with(start) && key.ends_with(kMethodEnabled)) {
                append(key.substr(start.size(), key.size() - frame), key);
            }
        }
        std::sort(methods.begin() + listed, methods.end(),
                  [](const auto& a, const auto& b) { return a->Name < b->Name; });
    }

private:
    std::vector<std::string> item_prefixes(std::string_view list) const {
        std::vector<std::string> prefixes;
        while (_config.HasSetting(item_prefix(list, prefixes.size()) + "Name")) {
            prefixes.push_back(item_prefix(list, prefixes.size()));
        }
        return prefixes;
    }

    bool says(const std::string& key, std::string_view text) const {
        return Utils::EqualsIgnoringCase(_config.GetString(key), text);
    }

    void get(const std::string& key, NullableString& text, const char* missing) const {
        text = _config.GetString(key, missing);
    }
    void get(const std::string& key, std::int32_t& number, const char*) const {
        number = static_cast<std::int32_t>(_config.GetInt(key, number));
    }
    void get(const std::string& key, bool& flag, const char*) const { flag = _config.GetBool(key, flag); }
    void get(const std::string& key, QorDate& date, const char*) const {
        date = parse_date(_config.GetString(key)).value_or(date);
    }

    const Utils::Config& _config;
};

void clear_but_kept_subtrees(Utils::Config& config) {
    Utils::Dictionary<Utils::Variant> kept;
    for (const auto& [key, value] : config.GetSettings()) {
        for (const std::string_view subtree : kKeptSubtrees) {
            if (key.starts_with(subtree)) kept.add(key, value);
        }
    }
    config.Clear();
    config.Merge(kept);
}

}  // namespace

void WriteConfig(const QorConfig& host, const std::optional<std::string>& securedConnection, Utils::Config& config) {
    clear_but_kept_subtrees(config);

    Writer writer(config, securedConnection.has_value());
    writer.Write({}, kGeneralKeys, host);
    writer.Write(kFlags, kFlagKeys, Required(host.TraceSettings, "TraceSettings"));
    writer.Write(kCache, kCacheKeys, Required(host.CacheSettings, "CacheSettings"));
    if (securedConnection) {
        const std::string prefix = "Connections/" + *securedConnection + '/';
        writer.Write(prefix, kProxyKeys, host);
        writer.Write(prefix, kConnectionKeys, Required(host.Connection, "Connection"));
    }
    writer.WriteCachedObjects(kCachedDimensions, host.GlobalCacheDimensions);
    writer.WriteCachedObjects(kCachedViews, host.GlobalCacheViews);
    ForEach(host.QorMethods, [&](const QorMethod& method) {
        config.SetBool(Utils::format("%s/%s%s", kMethods, MarshalManagedString(method.Name), kMethodEnabled),
                       method.Active);
    });
}

std::shared_ptr<QorConfig> ReadConfig(const Utils::Config& config) {
    const std::string connection = "Connections/Default/";
    auto host = std::make_shared<QorConfig>();
    const Reader reader(config);
    reader.Read({}, kGeneralKeys, *host);
    for (const auto& [path, field] : kLogRotationKeys) {
        (*host).*field = static_cast<std::int32_t>(config.GetInt(path, (*host).*field));
    }
    reader.Read(kFlags, kFlagKeys, *host->TraceSettings);
    reader.Read(kCache, kCacheKeys, *host->CacheSettings);
    reader.Read(connection, kProxyKeys, *host);
    reader.Read(connection, kConnectionKeys, *host->Connection);
    reader.ReadCachedObjects(kCachedDimensions, *host->GlobalCacheDimensions);
    reader.ReadCachedObjects(kCachedViews, *host->GlobalCacheViews);
    reader.ReadMethods(*host->QorMethods);
    return host;
}

}  // namespace Vantrel::Qor::Managed
