#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "datacache/cache_settings.h"
#include "datacache/dimension_caches.h"
#include "datacache/view_caches.h"
#include "datacache/workers.h"
#include "definitions/view_defn.h"
#include "foundation/config.h"
#include "objects/data_cache_interface.h"
#include "objects/request_context.h"

namespace Vantrel::Qor::Pylora {
class Pylora;
}

namespace Vantrel::Qor::Cache {

/// Keeps the members of dimensions in memory, and read views as tables of the local database. Apart from staleness
/// within an entry's time to live, it never changes an answer.
///
/// Hold it in a std::shared_ptr, and call Dispose before letting go of it: a view loader keeps it alive. Any thread may
/// call any operation.
class DataCache final : public Objects::DataCacheInterface, public std::enable_shared_from_this<DataCache> {
public:
    using ViewDefns = std::vector<std::shared_ptr<Definitions::ViewDefn>>;

    /// Views that load at start-up go to the database file of `context`. It and `log` may be absent.
    DataCache(std::shared_ptr<Utils::Language> language, std::shared_ptr<Log::TraceLog> log,
              const Objects::RequestContext* context);
    ~DataCache() override;

    /// The definitions among which Initialize looks for the views to load at start-up.
    void PublishedViews(std::shared_ptr<ViewDefns> views);

    /// Replaces the settings, and makes a client for each OData connection that has none yet. Entries stay.
    void ReadConfig(const std::shared_ptr<Utils::Config>& config);

    /// ReadConfig, then starts the loaders of the named connection and a cleanup thread, again on every call. It starts
    /// nothing when caching is disabled or there is no such connection.
    void Initialize(const std::shared_ptr<Utils::Config>& config, const std::string& connectionName);

    /// Ends the cleanup and aborts the member requests on kept dimensions. It does not wait, and loaders go on.
    void Shutdown();

    /// Shuts down unless that was done, and returns when every thread of the cache has ended, which waits neither
    /// for a silent server nor for a locked database. Afterwards the cache counts as disabled. The tables of cached
    /// views stay in their files.
    void Dispose();

    CacheSettings Settings() const;
    bool IsEnabled() const override;
    bool IsShuttingDown() const { return _shuttingDown; }
    void check_abort() const;

    /// One expiry pass, as the cleanup thread makes every three seconds.
    void CleanupCache(Clock::time_point now = Clock::now());

    // Dimensions

    bool Serves(const TM1API::TM1ODataAPI& api) const override;
    void LoadMembers(const std::shared_ptr<TM1API::TM1ODataAPI>& api, const Definitions::SubsetDefn& defn,
                     const Objects::MemberList& members) override;
    void LoadMembersUncached(const std::shared_ptr<TM1API::TM1ODataAPI>& api, const Definitions::SubsetDefn& defn,
                             const Objects::MemberList& members) override;

    /// Loads the hierarchy named like the dimension whole, and then keeps it for `timeToLive` seconds.
    void LoadDimension(const std::string& connectionName, const std::string& dimension, std::int64_t timeToLive);

    // Views

    std::shared_ptr<Objects::CachedViewLease> GetCachedView(const Objects::ViewRequestContext& context) override;
    std::shared_ptr<Objects::CachedViewLease> AddViewCache(const Objects::ViewRequestContext& context) override;
    bool IsCachedGlobally(const Objects::ViewRequestContext& context) const;

    /// Reads the view through the facade, which hands it to the process-wide cache like any SQL read.
    void LoadView(const std::string& connectionName, const std::shared_ptr<Definitions::ViewDefn>& defn,
                  Pylora::Pylora& facade);

    /// Keeps the view under its cellset id until it is deleted. The view must not be changed afterwards.
    void AddViewMetadataCache(const std::shared_ptr<const Objects::View>& view);
    std::shared_ptr<const Objects::View> GetViewMetadataCache(const std::string& cellsetId) override;
    /// Also frees the cellset on the server, through the connection that opened it. Returns whether there was an entry.
    bool DeleteViewMetadataCache(const std::string& cellsetId);

private:
    using Client = std::shared_ptr<TM1API::TM1ODataAPI>;

    void add_connections(const std::shared_ptr<Utils::Config>& config);
    Client find_client(const std::string& connectionName) const;
    /// Null when nothing is to be cached; an unknown connection gets a warning that names `object`.
    Client caching_client(const Site& site, const std::string& connectionName, const std::string& object) const;
    /// The name of the cache's connection that stands for this client, if there is one.
    std::optional<std::string> connection_of(const TM1API::TM1ODataAPI& api) const;
    std::shared_ptr<DimensionCache> make_dimension(TM1API::TM1ODataAPI& client, const DimensionCaches::Key& key) const;
    void load_through_entry(TM1API::TM1ODataAPI& client, const DimensionCaches::Key& key,
                            const Definitions::SubsetDefn& defn, const Objects::MemberList& members);

    void start_view_loaders(const std::shared_ptr<Utils::Config>& config, const std::string& connectionName,
                            const std::vector<CacheItemSettings>& items);
    void CleanupThread();

    template <class... Args>
    void trace(const Site& site, std::string_view message, const Args&... args) const {
        _reporter.Write(site, Level::Trace, Section::Cache, "", message, args...);
    }

    const std::shared_ptr<Utils::Language> _language;
    const Reporter _reporter;
    const std::string _databaseFile;
    std::atomic<bool> _shuttingDown = false;
    std::stop_source _disposal;
    DimensionCaches _dimensions;
    ViewCaches _views{_disposal.get_token()};
    Workers _workers;

    /// Guards everything below.
    mutable std::mutex _mutex;
    std::condition_variable _wakeCleanup;
    CacheSettings _settings;
    Utils::Dictionary<Client> _connections;
    std::shared_ptr<ViewDefns> _publishedViews;
};

}  // namespace Vantrel::Qor::Cache
