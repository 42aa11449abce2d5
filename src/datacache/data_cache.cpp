/*
 * Runs the life of the cache: it reads settings, makes one client per OData connection, starts the
 * loader and cleanup threads, and ends them again. Initialize calls ReadConfig first, because the
 * loaders need its settings and clients. Shutdown sets a flag and wakes the cleanup thread, while
 * Dispose goes on to request a stop and wait for the workers. Settings, connections and published
 * views are shared under one mutex, which the methods hold briefly and which is not recursive, so
 * none of them may call another locking method while holding it.
 */
#include "datacache/data_cache.h"

#include <algorithm>

#include "facade/pylora.h"
#include "foundation/language.h"
#include "foundation/strings.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Cache {
namespace {

constexpr Source here{"DataCache", "Vantrel::Qor::Cache::DataCache"};
constexpr std::chrono::seconds kCleanupPeriod{3};
/// How long a loader gets at disposal to delete its temporary subset, which its client cannot do once it is aborted.
constexpr std::chrono::milliseconds kDisposalGrace{500};

// IsGlobal mirrors the switch of the global cache, so turning that off also keeps the start-up
// loaders from running.
bool loads_at_startup(const CacheItemSettings& item) {
    return item.IsGlobal && item.StartupType == CacheStartupType::OnStartup;
}

}  // namespace

DataCache::DataCache(std::shared_ptr<Utils::Language> language, std::shared_ptr<Log::TraceLog> log,
                     const Objects::RequestContext* context)
    : _language(std::move(language)),
      _reporter{_language, std::move(log)},
      _databaseFile(context ? context->DatabaseFilePath : "") {}

DataCache::~DataCache() {
    // After an explicit Dispose this runs it a second time: Shutdown is then skipped, and the
    // repeated stop request has no effect.
    Dispose();
}

void DataCache::PublishedViews(std::shared_ptr<ViewDefns> views) {
    const std::lock_guard lock(_mutex);
    _publishedViews = std::move(views);
}

void DataCache::ReadConfig(const std::shared_ptr<Utils::Config>& config) {
    // The lines below dereference the configuration, so they count on Raise not returning.
    if (!config) _reporter.Raise(here(), Section::Cache, "ERR_CONFIG_NOTDEFINED", "", "Cache");
    try {
        // Reading into a local first means that a failure here leaves the old settings in force. A
        // failure in add_connections comes later, when the new settings already apply.
        CacheSettings settings = CacheSettings::Read(*config);
        {
            const std::lock_guard lock(_mutex);
            _settings = std::move(settings);
        }
        // The block above has to end before this call, which takes the same mutex.
        add_connections(config);
    } catch (const Utils::Error&) {
        // An Error passes through as it is, instead of being turned into a general load failure.
        throw;
    } catch (const std::exception& failure) {
        _reporter.Raise(here(), Section::Config, "ERR_CONFIG_LOADFAILED", failure.what(), config->GetFileName());
    } catch (const Utils::StatusFailure& failure) {
        _reporter.Raise(here(), Section::Config, "ERR_CONFIG_UNKNOWNERROR", failure.cause, config->GetFileName());
    } catch (...) {
        _reporter.Raise(here(), Section::Config, "ERR_CONFIG_UNKNOWNERROR", "", config->GetFileName());
    }
}

void DataCache::add_connections(const std::shared_ptr<Utils::Config>& config) {
    for (const auto& [name, path] : config->GetChildKeys("Connections")) {
        const std::string type = config->GetString("Connections/" + name + "/ConnectionType");
        // An unknown type name gives no value, which is unequal to TM1OData, so such a connection
        // is skipped like one of another known type.
        if (FromName<TM1API::ConnectionType>(TM1API::ConnectionTypeNames, type) != TM1API::ConnectionType::TM1OData) {
            continue;
        }
        auto client = std::make_shared<TM1API::TM1ODataAPI>(_language, _reporter.log);
        // The client is set up before the lock is taken, so lookups do not wait for it and never
        // see it half configured.
        client->SetConnection(config, name);
        const std::lock_guard lock(_mutex);
        _connections.add(name, std::move(client));
    }
}

void DataCache::Initialize(const std::shared_ptr<Utils::Config>& config, const std::string& connectionName) {
    if (!config) _reporter.Raise(here(), Section::Cache, "ERR_CONFIG_NOTDEFINED", "", connectionName);
    ReadConfig(config);
    const Client client = find_client(connectionName);
    if (!IsEnabled() || !client) return;
    client->SetAdmin(false);

    const GlobalCacheSettings global = Settings().GlobalCache;
    for (const CacheItemSettings& item : global.Dimensions) {
        if (!loads_at_startup(item)) continue;
        // This thread uses the bare pointer, as the cleanup thread does, and so relies on Dispose
        // having ended it before the object goes. The item is captured by value because the
        // settings copy is local to this call.
        _workers.Start([this, connectionName, item] { LoadDimension(connectionName, item.Name, item.TimeToLive); },
                       [client] { client->Abort(); });
    }
    start_view_loaders(config, connectionName, global.Views);
    // The stop action is empty because Shutdown already wakes this thread through the condition
    // variable.
    _workers.Start([this] { CleanupThread(); }, [] {});
}

void DataCache::start_view_loaders(const std::shared_ptr<Utils::Config>& config, const std::string& connectionName,
                                   const std::vector<CacheItemSettings>& items) {
    std::unique_lock lock(_mutex);
    const std::shared_ptr<ViewDefns> published = _publishedViews;
    lock.unlock();
    if (!published || std::ranges::none_of(items, loads_at_startup)) return;

    // A view read holds on to the process-wide cache, so a loader must never be left with the last reference midway.
    const std::shared_ptr<DataCache> self = shared_from_this();
    const auto facade = std::make_shared<Pylora::Pylora>(_language, _reporter.log);
    // The view loaders started by this call share one facade, so the stop action of any of them
    // aborts the reads of the others too.
    facade->Initialize(config, connectionName, self);
    for (const CacheItemSettings& item : items) {
        const auto defn = std::ranges::find_if(*published, [&](const auto& view) {
            return view && Utils::EqualsIgnoringCase(view->MethodName, item.Name);
        });
        // A configured view without a published definition is passed over silently. Names match
        // without regard to case, and the first match counts.
        if (!loads_at_startup(item) || defn == published->end()) continue;
        _workers.Start([self, connectionName, view = *defn, facade] { self->LoadView(connectionName, view, *facade); },
                       [facade] { facade->Abort(); });
    }
}

void DataCache::CleanupThread() {
    while (!_shuttingDown) {
        CleanupCache();
        std::unique_lock lock(_mutex);
        // The predicate sends a spurious wake-up back to waiting, and ends the wait at once if
        // shutdown came during the cleanup pass.
        _wakeCleanup.wait_for(lock, kCleanupPeriod, [this] { return IsShuttingDown(); });
    }
}

void DataCache::CleanupCache(Clock::time_point now) {
    _dimensions.RemoveExpired(now, _reporter);
    _views.RemoveExpired(now, _reporter);
}

void DataCache::Shutdown() {
    _reporter.Write(here(), Level::Info, Section::Cache, "", "INFO_CACHE_SHUTDOWN");
    {
        // The flag is atomic, yet it is set under the mutex. Otherwise it could change between the
        // cleanup thread's check and its sleep, the notification would be lost, and the thread
        // would sleep out its three seconds.
        const std::lock_guard lock(_mutex);
        _shuttingDown = true;
    }
    _wakeCleanup.notify_all();
    _dimensions.AbortAll();
}

void DataCache::Dispose() {
    if (!_shuttingDown) Shutdown();
    // The stop request comes before the wait: it disables caching and triggers the abort callback
    // of a running LoadDimension, so that the workers can end.
    _disposal.request_stop();
    _workers.Stop(kDisposalGrace);
}

CacheSettings DataCache::Settings() const {
    const std::lock_guard lock(_mutex);
    return _settings;
}

bool DataCache::IsEnabled() const {
    const std::lock_guard lock(_mutex);
    // Shutdown alone does not disable the cache; this turns false through the settings or through
    // Dispose.
    return _settings.Enabled && !_disposal.stop_requested();
}

void DataCache::check_abort() const {
    if (_shuttingDown) _reporter.Raise(here(), Section::Cache, "ERR_SHUTDOWN");
}

DataCache::Client DataCache::find_client(const std::string& connectionName) const {
    const std::lock_guard lock(_mutex);
    const Client* client = _connections.lookup(connectionName);
    return client ? *client : nullptr;
}

DataCache::Client DataCache::caching_client(const Site& site, const std::string& connectionName,
                                            const std::string& object) const {
    // IsEnabled locks the mutex itself, so it has to be asked before the lock below.
    if (!IsEnabled()) return nullptr;
    const std::lock_guard lock(_mutex);
    if (const Client* client = _connections.lookup(connectionName)) return *client;
    // A cache without any connections stays silent, since the warning would otherwise come with
    // each request.
    if (!_connections.empty()) {
        _reporter.Write(site, Level::Warning, Section::Cache, "", "WARN_CACHE_CONNECTIONNOTFOUND", object,
                        connectionName);
    }
    return nullptr;
}

}  // namespace Vantrel::Qor::Cache
