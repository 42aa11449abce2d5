#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/view_defn.h"
#include "foundation/config.h"
#include "objects/data_cache_interface.h"
#include "objects/request_context.h"

namespace Vantrel::Qor::Cache {

/// Keeps the members of dimensions in memory, and read views as tables of the local database. Apart from staleness
/// within an entry's time to live, it never changes an answer.
///
/// Hold it in a std::shared_ptr, and call Dispose before letting go of it. Any thread may call any operation.
class DataCache final : public Objects::DataCacheInterface, public std::enable_shared_from_this<DataCache> {
public:
    using ViewDefns = std::vector<std::shared_ptr<Definitions::ViewDefn>>;

    /// Views that load at start-up go to the database file of `context`. It and `log` may be absent.
    DataCache(std::shared_ptr<Utils::Language> language, std::shared_ptr<Log::TraceLog> log,
              const Objects::RequestContext* context);
    ~DataCache() override;

    /// The definitions among which Initialize looks for the views to load at start-up.
    void PublishedViews(std::shared_ptr<ViewDefns> views);
    /// Reads the settings and makes a client for each new OData connection.
    void ReadConfig(const std::shared_ptr<Utils::Config>& config);
    /// ReadConfig, then starts the loaders of the named connection and the cleanup thread.
    void Initialize(const std::shared_ptr<Utils::Config>& config, const std::string& connectionName);
    /// Ends the cleanup and aborts the member requests on kept dimensions. It does not wait.
    void Shutdown();
    /// Shuts down unless that was done, and returns when every thread of the cache has ended. May be called twice.
    void Dispose();

    bool IsShuttingDown() const;

    void AddViewMetadataCache(const std::shared_ptr<Objects::View>& view);
    void DeleteViewMetadataCache(const std::string& cellsetId);

    // And the operations of DataCacheInterface.
};

}  // namespace Vantrel::Qor::Cache
