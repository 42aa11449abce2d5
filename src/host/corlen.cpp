#include "datacache/data_cache.h"
#include "foundation/config.h"
#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/language.h"
#include "foundation/strings.h"
#include "foundation/trace_log.h"
#include "host/corlen_state.h"
#include "host/log_names.h"
#include "odata/records.h"

namespace Vantrel::Qor {

using namespace Managed;
using QorObjects::NullableString;
using VantrelUtil::Connection;

namespace {

constexpr std::pair<const char*, NullableString Connection::*> kConnectionMembers[] = {
    {"AuthenticationType", &Connection::AuthType}, {"Username", &Connection::UserName},
    {"Password", &Connection::Password},           {"TM1ODataUrl", &Connection::ODATAUrl},
    {"AdminUsername", &Connection::AdminUserName}, {"AdminPassword", &Connection::AdminPassword},
    {"CAMNamespace", &Connection::CamNamespace},   {"CAMDispatchUrl", &Connection::CamUri},
    {"CAMPassport", &Connection::CamPassport},
};

std::string connection_json(const Connection& connection) {
    std::vector<std::string> members;
    for (const auto& [key, field] : kConnectionMembers) {
        if (const NullableString& value = connection.*field) {
            members.push_back(Utils::format(R"("%s": "%s")", key, Utils::EscapeJson(MarshalManagedString(value))));
        }
    }
    return '{' + Utils::Join(members, ",") + '}';
}

}  // namespace

std::atomic<bool> Corlen::State::shutdown = false;

Corlen::State::State(std::shared_ptr<LanguageNet> languageHolder, std::shared_ptr<LoggerNet> loggerHolder)
    : language(std::move(languageHolder)), logger(std::move(loggerHolder)) {
    const auto texts = Required(language, "Language").GetObject();
    const auto log = Required(logger, "Logger").GetObject();
    facade.Exchange(Translated([&] { return std::make_shared<Pylora::Pylora>(texts, log); }));
    setup.Exchange(std::make_shared<Setup>());
}

std::shared_ptr<Pylora::Pylora> Corlen::State::RequireFacade() const {
    auto native = facade.Get();
    if (!native) throw QorObjects::NullReferenceError("The Corlen object has been disposed.");
    return native;
}

Reporter Corlen::State::GetReporter() const {
    return {language->GetObject(), logger->GetObject()};
}

void Corlen::State::check_abort() const {
    if (shutdown) throw QorObjects::QorError("ERR_SHUTDOWN", "Shutdown signaled.  Terminating all processing.", {});
    if (aborted) throw QorObjects::QorError("ERR_ABORT", "Abort signaled.  Terminating all processing.", {});
}

void Corlen::State::check_stopped(const Pylora::Pylora& native) const {
    native.check_abort(Section::SQL);
    if (!shutdown && !aborted && !disposed) return;
    // The facade's own flags may have been cleared or not set.
    constexpr Source here{"Corlen", "Vantrel::Qor::Corlen"};
    GetReporter().Raise(here("check_stopped"), Section::SQL, shutdown ? "ERR_SHUTDOWN" : "ERR_ABORT");
}

Corlen::Corlen(const std::shared_ptr<LanguageNet>& Language, const std::shared_ptr<LoggerNet>& Logger)
    : _state(std::make_unique<State>(Language, Logger)) {}

Corlen::~Corlen() = default;

void Corlen::Initialize(const std::shared_ptr<ConfigNet>& Config, const std::shared_ptr<DataCacheNet>& Cache,
                        const NullableString& ConnectionName) {
    const auto facade = _state->facade.Get();
    if (!facade) return;
    const std::string name = MarshalManagedString(ConnectionName.value_or("Default"));
    if (!Config) {
        _state->GetReporter().Write(Site{"Corlen", {}, "Vantrel::Qor::Corlen::Initialize", 23}, Level::Error,
                                    Section::Startup, "", "ERR_CONFIG_NOTDEFINED", name);
    }
    const auto config = Config ? Config->GetObject() : nullptr;

    auto setup = std::make_shared<State::Setup>();
    setup->cache = Cache;
    if (config) setup->columnSeparator = config->GetString("Configuration/Views/ColumnNameSeparator", "|");
    _state->setup.Exchange(std::move(setup));

    Translated([&] { facade->Initialize(config, name, Cache ? Cache->GetObject() : nullptr); });
}

void Corlen::ReadConfig(const std::shared_ptr<ConfigNet>& Config) {
    if (const auto facade = _state->facade.Get()) {
        Translated([&] { facade->ReadConfig(Required(Config, "Config").GetObject()); });
    }
}

void Corlen::Dispose() {
    _state->disposed = true;
    // The calls in progress hold the facade, and would else wait for a server that may never answer.
    if (const auto facade = _state->facade.Exchange(nullptr)) facade->Abort();
    _state->setup.Exchange(std::make_shared<State::Setup>());
}

void Corlen::SetConnection(const NullableString& connection) {
    if (const auto facade = _state->facade.Get()) {
        Translated("Connections", "Connection could not be set",
                   [&] { facade->SetConnection(Given(connection, "connection")); });
    }
}

void Corlen::SetConnection(const std::shared_ptr<Connection>& connection) {
    if (_state->facade.Get()) SetConnection(connection_json(Required(connection, "connection")));
}

void Corlen::UpdateConnection(const NullableString& UserName, const NullableString& Password,
                              const NullableString& CAMNamespace, const NullableString& CAMPassport) {
    if (const auto facade = _state->facade.Get()) {
        Translated([&] {
            facade->UpdateConnection(Given(UserName, "UserName"), Given(Password, "Password"),
                                     Given(CAMNamespace, "CAMNamespace"), Given(CAMPassport, "CAMPassport"));
        });
    }
}

std::string Corlen::GetConnectionName() const {
    const auto facade = _state->facade.Get();
    return facade ? facade->GetConnectionName() : std::string();
}

bool Corlen::IsConnected(bool throwOnFailure) {
    const auto facade = _state->facade.Get();
    return facade && Translated([&] { return facade->IsConnected(throwOnFailure); });
}

bool Corlen::IsConnected() {
    return IsConnected(false);
}

void Corlen::Disconnect() {
    if (const auto facade = _state->facade.Get()) Translated([&] { facade->Disconnect(); });
}

void Corlen::Abort() {
    _state->aborted = true;
    if (const auto facade = _state->facade.Get()) facade->Abort();
}

void Corlen::Shutdown() {
    State::shutdown = true;
    Pylora::Pylora::Shutdown();
}

std::shared_ptr<QorObjects::TM1ServerInformation> Corlen::GetServerInformation() {
    auto host = std::make_shared<QorObjects::TM1ServerInformation>();
    const auto facade = _state->facade.Get();
    if (!facade) return host;
    const auto info = Translated([&] { return facade->GetServerInfo(); });
    host->ServerName = info.ServerName;
    host->AdminHost = info.AdminHost;
    host->ProductVersion = info.ProductVersion;
    host->SecurityMode = info.SecurityMode;
    host->PrincipalName = info.PrincipalName;
    host->SecurityPackageName = info.SecurityPackageName;
    host->WebCAMURI = info.WebCAMURI;
    host->ServerCAMURI = info.ServerCAMURI;
    host->ClientCAMURI = info.ClientCAMURI;
    host->DistributedOutputDir = info.DistributedOutputDir;
    host->DataBaseDirectory = info.DataBaseDirectory;
    host->VersionMajor = info.VersionMajor;
    host->VersionMinor = info.VersionMinor;
    host->PortNumber = info.PortNumber;
    host->ClientMessagePortNumber = info.ClientMessagePortNumber;
    host->HTTPPortNumber = info.HTTPPortNumber;
    host->ClientPingCAMPassport = info.ClientPingCAMPassport;
    host->IntegratedSecurityMode = info.IntegratedSecurityMode;
    host->AllowSeparateNandCRules = info.AllowSeparateNandCRules;
    host->DisableSandboxing = info.DisableSandboxing;
    host->JobQueuing = info.JobQueuing;
    host->ForceReevaluationOfFeedersForFedCellsOnDataChange = info.ForceReevaluationOfFeedersForFedCellsOnDataChange;
    host->UnicodeUpperLowerCase = info.UnicodeUpperLowerCase;
    return host;
}

std::string Corlen::TM1ServerName() {
    return GetServerInformation()->ServerName;
}

std::shared_ptr<VantrelUtil::User> Corlen::ActiveUser() {
    auto host = std::make_shared<VantrelUtil::User>();
    const auto facade = _state->facade.Get();
    if (!facade) return host;
    host->Groups = std::make_shared<QorObjects::StringList>();
    if (const auto user = Translated([&] { return facade->ActiveUser(); })) {
        host->Name = user->Name;
        host->FriendlyName = user->FriendlyName;
        host->Type = user->Type;
        host->IsActive = user->IsActive;
        host->IsAdmin = user->Admin;
        host->Enabled = user->Enabled;
        *host->Groups = user->Groups;
    }
    return host;
}

std::shared_ptr<QorObjects::StringList> Corlen::UserGroups() {
    auto groups = std::make_shared<QorObjects::StringList>();
    if (const auto facade = _state->facade.Get()) *groups = Translated([&] { return facade->UserGroups(); });
    return groups;
}

bool Corlen::IsAdmin() {
    return ActiveUser()->IsAdmin;
}

void Corlen::SetLogInfo(const std::shared_ptr<LogInfo>& logInfo) {
    const auto log = _state->logger->GetObject();
    if (!log) return;
    const LogInfo& info = Required(logInfo, "logInfo");
    const auto take = [](std::string& field, const NullableString& text) {
        if (text) field = MarshalManagedString(text);
    };
    Log::Context context = log->GetContext();
    take(context.Connection, info.ConnectionName);
    take(context.ClientName, info.ClientUserName);
    take(context.IPAddress, info.HostAddress);
    take(context.SessionId, info.SessionID);
    take(context.UserName, info.TM1UserName);
    context.ThreadId = info.ThreadID;
    log->SetContext(std::move(context));
}

bool Corlen::IsTraceEnabled(AppSection section, LogLevel level) const {
    return _state->GetReporter().IsTraceEnabled(ToNative(section), ToNative(level));
}

void Corlen::WriteLog(LogLevel level, AppSection section, const NullableString& message, const NullableString& details,
                      std::int32_t line, const NullableString& file, const NullableString& function) {
    _state->logger->Write(level, section, message, details, file, function, line);
}

void Corlen::WriteLog(LogLevel level, AppSection section, const NullableString& message, std::int32_t line,
                      const NullableString& file, const NullableString& function) {
    WriteLog(level, section, message, "", line, file, function);
}

void Corlen::ResetLogTimer() {
    _state->logger->ResetLogTimer();
}

std::int32_t Corlen::CompareStrings(const NullableString& str1, const NullableString& str2) {
    return Utils::stringICompare(Given(str1, "str1"), Given(str2, "str2"));
}

}  // namespace Vantrel::Qor
