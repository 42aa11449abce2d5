/*
 * Sets up the facade and controls its connection. The constructor stores the language and the log
 * for the whole process and creates the API object that all the operations share. Initialize then
 * reads the library settings, connects and installs the data cache, in that order. The remaining
 * methods replace the credentials, check or end the connection, stop work, or ask the server about
 * itself and its user.
 */
#include "facade/pylora.h"

#include <algorithm>
#include <limits>

#include "facade/guard.h"
#include "foundation/config.h"
#include "foundation/language.h"
#include "foundation/process_wide.h"
#include "objects/data_cache_interface.h"
#include "odata/tm1_odata_api.h"
#include "platform/process.h"

namespace Vantrel::Qor::Pylora {
namespace {

// Limits the value as a 64-bit number before it is narrowed, so a large setting cannot wrap round
// to a negative one: -5 gives 0, and 3000000000 gives 2147483647.
std::int32_t batch_size(const Utils::Config& config, const std::string& key) {
    return std::clamp<std::int64_t>(config.GetInt(key), 0, std::numeric_limits<std::int32_t>::max());
}

}  // namespace

Pylora::Pylora(const std::shared_ptr<Utils::Language>& language, const std::shared_ptr<Log::TraceLog>& log) {
    ClearShutdown();
    Platform::WriteToDebugger("=== Instantiating Pylora\n");
    // These two are shared by the process, so constructing another Pylora replaces them for
    // existing ones too. The API object gets its own pointers to the same pair.
    g_Language.Set(language);
    g_TraceLog.Set(log);
    _api = std::make_shared<TM1API::TM1ODataAPI>(language, log);
}

void Pylora::Initialize(const std::shared_ptr<Utils::Config>& config, const std::string& connectionName,
                        const std::shared_ptr<Objects::DataCacheInterface>& cache) {
    ReadConfig(config);
    Guard(here(), Section::Connections, "ERR_CONNECTION_INITIALIZEFAILED", connectionName).Run([&] {
        _api->SetConnection(config, connectionName);
    });
    // Set last, so that an exception from the connection leaves the previous cache in place.
    Objects::g_DataCache.Set(cache);
}

void Pylora::ReadConfig(const std::shared_ptr<Utils::Config>& config) {
    // Without a configuration the current library settings stay as they are.
    if (!config) return;
    Guard(here(), Section::Config, {"ERR_CONFIG_READFAILED", "ERR_CONFIG_UNKNOWNERROR"}, config->GetFileName())
        .Run([&] {
            // The settings are gathered in a local object and installed by one call at the end. If
            // reading a value throws, none of the new ones take effect.
            LibrarySettings settings;
            settings.ViewBatchSize = batch_size(*config, "Configuration/Views/BatchSize");
            settings.SubsetBatchSize = batch_size(*config, "Configuration/Subsets/BatchSize");
            // The separator that a fresh LibrarySettings starts with serves as the fallback.
            settings.ColumnNameSeparator =
                config->GetString("Configuration/Views/ColumnNameSeparator", settings.ColumnNameSeparator);
            SetLibrarySettings(std::move(settings));
        });
}

void Pylora::SetConnection(const std::string& connectionJson) {
    _api->SetConnection(connectionJson);
}

// Changes only the credentials on the existing API object, so everything that shares it sees the
// new ones.
void Pylora::UpdateConnection(const std::string& userName, const std::string& password, const std::string& camNamespace,
                              const std::string& camPassport) {
    _api->SetCredentials(userName, password, camNamespace, camPassport);
}

std::string Pylora::GetConnectionName() const {
    return "Default";
}

bool Pylora::IsConnected(bool throwOnFailure) {
    return Guard(here(), Section::Members, "ERR_SERVER_CONNECTION_CHECKFAILED").Run([&] {
        return _api->IsConnected(throwOnFailure);
    });
}

void Pylora::Disconnect() {
    _api->Logout();
}

// Signals both the library's own base class and the API object.
void Pylora::Abort() {
    ObjectBase::Abort();
    _api->Abort();
}

// Does not log out of the server; that is left to Disconnect.
void Pylora::Shutdown() {
    ObjectBase::Shutdown();
}

TM1API::ServerInformation Pylora::GetServerInfo() {
    return Guard(here(), Section::TM1Server, {"ERR_SERVER_INFO_FAILED", "ERR_SERVER_INFO_UNKNOWNERROR"}).Run([&] {
        return _api->GetServerInfo();
    });
}

std::vector<std::string> Pylora::UserGroups() {
    return Guard(here(), Section::Connections, "ERR_USERGROUPS_READFAILED").Run([&] { return _api->UserGroups(); });
}

std::shared_ptr<TM1API::User> Pylora::ActiveUser() {
    return Guard(here(), Section::Connections, "ERR_ACTIVEUSER_READFAILED").Run([&] { return _api->ActiveUser(); });
}

}  // namespace Vantrel::Qor::Pylora
