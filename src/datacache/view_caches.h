#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "datacache/cache_base.h"
#include "foundation/dictionary.h"
#include "foundation/reporter.h"
#include "objects/data_cache_interface.h"

namespace Vantrel::Qor::Objects {
class DatabaseViewWriter;
}

namespace Vantrel::Qor::Cache {

enum class ViewScope { Global, Session };

/// Exactly what a cached view holds, and for whom. Different views can share a key, but never all of this.
struct ViewIdentity {
    /// What the context's read gives. It must carry a definition and a client.
    static ViewIdentity Of(const Objects::ViewRequestContext& context, ViewScope scope);

    ViewScope scope = ViewScope::Session;
    /// The short name of the entry, in the log and for its table.
    std::string key;
    std::string databaseFile;
    /// The server, and also the credentials unless the rows are for everyone.
    std::string source;
    std::string userId;
    std::string columnNameSeparator;
    std::string captionSeparator;
    std::string definition;

    bool operator==(const ViewIdentity&) const = default;
};

struct ViewCache;

/// The cached views, and the view metadata kept by cellset id. Any thread may use it. It does not raise the failures of
/// the database: a view that cannot be kept or found is simply read from the server.
class ViewCaches {
public:
    using Lease = std::shared_ptr<Objects::CachedViewLease>;

    /// Once `stop` is stopped, it gives up on a locked database and on the tables that are still to be dropped.
    explicit ViewCaches(std::stop_token stop) : _stop(std::move(stop)) {}

    /// Null when there is no such entry, its time is up, or its table has gone.
    Lease Find(const ViewIdentity& identity);

    bool Contains(const ViewIdentity& identity) const;

    /// Takes the writer's table over. An earlier entry of the same identity is served no longer, and its table is
    /// dropped once nobody reads it. Null when the table stays the writer's.
    Lease Add(ViewIdentity identity, const std::string& viewName, std::int64_t timeToLive,
              const Objects::DatabaseViewWriter& writer);

    /// Drops the tables whose time is up and that nobody reads.
    void RemoveExpired(Clock::time_point now, const Reporter& reporter);

    void AddMetadata(std::shared_ptr<const Objects::View> view);
    std::shared_ptr<const Objects::View> FindMetadata(const std::string& cellsetId) const;
    /// Returns what it removes, if anything.
    std::shared_ptr<const Objects::View> RemoveMetadata(const std::string& cellsetId);

private:
    /// Needs the lock.
    std::shared_ptr<ViewCache> find_live(const ViewIdentity& identity) const;
    void retire(const ViewIdentity& identity);
    bool remove_unused(const std::shared_ptr<ViewCache>& entry);

    const std::stop_token _stop;

    /// Guards everything below and the entries' lifetimes. It is never held during a step on the database.
    mutable std::mutex _mutex;
    std::multimap<std::string, std::shared_ptr<ViewCache>> _entries;
    Utils::Dictionary<std::shared_ptr<const Objects::View>> _metadata;
};

}  // namespace Vantrel::Qor::Cache
