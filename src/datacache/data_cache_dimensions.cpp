/*
 * Serves dimension members from shared entries, and falls back to the reader's own client where
 * the cache cannot help. LoadMembers matches the reader to one of the cache's connections, then
 * loads through an entry that is found or created under connection, dimension and hierarchy.
 * LoadDimension fills an entry completely before publishing it under the same kind of key, so
 * later readers find it ready. Entries made on demand are published first and filled afterwards.
 */
#include "datacache/data_cache.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Cache {
namespace {

constexpr Source here{"DataCache", "Vantrel::Qor::Cache::DataCache"};

}  // namespace

std::optional<std::string> DataCache::connection_of(const TM1API::TM1ODataAPI& api) const {
    // Both names are tried in turn, and a name counts only if the cache's client for it has the
    // same server identity as the reader's.
    for (const std::string& name : {api.ConnectionName(), api.RequestedName()}) {
        // A host can point its client at another server and keep the connection's name.
        const Client client = find_client(name);
        if (client && client->ServerIdentity() == api.ServerIdentity()) return name;
    }
    return std::nullopt;
}

bool DataCache::Serves(const TM1API::TM1ODataAPI& api) const {
    return IsEnabled() && connection_of(api);
}

void DataCache::LoadMembers(const std::shared_ptr<TM1API::TM1ODataAPI>& api, const Definitions::SubsetDefn& defn,
                            const Objects::MemberList& members) {
    const bool wanted =
        !defn.Attributes.empty() || !defn.Caption.empty() || defn.IncludeHierarchy || defn.DisplayWeight;
    const std::optional<std::string> connection = connection_of(*api);
    const std::string& hierarchy = Objects::hierarchy_of(defn);
    if (!IsEnabled()) {
        trace(here(), "Cache load members requested for dimension [%s]. Cache is not enabled. Returning...",
              defn.DimName);
    } else if (!connection) {
        trace(here(),
              "Cache load members requested for dimension [%s]. Connection [%s] not found in the list of cache "
              "connections. Returning...",
              defn.DimName, api->ConnectionName());
    } else if (!wanted) {
        trace(here(),
              "Cache load members requested for dimension [%s]. No hierarchy, weight or attributes are included. "
              "Returning...",
              defn.DimName);
    } else {
        // A copy, so that aborting this reader ends its requests and nobody else's.
        TM1API::TM1ODataAPI client(*find_client(*connection));
        // If the reader is already aborted, the callback runs right here. It is declared after the
        // client and so is destroyed first, which keeps it from touching a client that is gone.
        const std::stop_callback abortWithReader(api->AbortToken(), [&] { client.Abort(); });
        try {
            // Success returns from here; the uncached load at the end is reached when the cache
            // was passed over or its error was swallowed.
            return load_through_entry(client, {*connection, defn.DimName, hierarchy}, defn, members);
        } catch (const Utils::Error&) {
            // The reader may be let in, or see elements, where the cache's own user does not.
            if (_shuttingDown || api->IsAborted() || client.Identity() == api->Identity()) throw;
        }
    }
    // The reader counted on the cache when it left these details out of its own request.
    if (wanted) Objects::MemberStore(*api, defn.DimName, hierarchy, {.IsGlobal = true}).Load(*api, defn, members);
}

void DataCache::load_through_entry(TM1API::TM1ODataAPI& client, const DimensionCaches::Key& key,
                                   const Definitions::SubsetDefn& defn, const Objects::MemberList& members) {
    std::shared_ptr<DimensionCache> entry = _dimensions.Find(key);
    if (!entry) {
        entry = make_dimension(client, key);
        // The lifetime starts before the entry is added. An unstarted one has its expiry at the
        // clock's epoch, so a cleanup pass could count it as expired at once.
        entry->StartLifetime(Settings().SessionCache.TimeToLive);
        // Two readers can both miss and each build an entry, so the load below uses the one that
        // Add hands back.
        entry = _dimensions.Add(key, std::move(entry));
    }
    entry->Load(client, defn, members);
}

void DataCache::LoadMembersUncached(const std::shared_ptr<TM1API::TM1ODataAPI>& api,
                                    const Definitions::SubsetDefn& defn, const Objects::MemberList& members) {
    // A host that has disposed of its cache reads on without it.
    const bool heedsShutdown = !members.empty() && !_disposal.stop_requested();
    if (heedsShutdown) check_abort();
    Objects::LoadMembersUncached(api, defn, members);
    if (heedsShutdown) check_abort();
}

void DataCache::LoadDimension(const std::string& connectionName, const std::string& dimension,
                              std::int64_t timeToLive) {
    const Client client = caching_client(here(), connectionName, dimension);
    if (!client) return;

    const DimensionCaches::Key key{connectionName, dimension, dimension};
    const std::shared_ptr<DimensionCache> entry = make_dimension(*client, key);
    // This aborts the load when the cache is disposed of, or immediately if that has already
    // happened.
    const std::stop_callback abortAtDisposal(_disposal.get_token(), [&] { entry->Abort(); });
    entry->LoadDimension(*client);
    // The lifetime counts from the end of the load, so a slow load does not use it up. If the load
    // throws, nothing is replaced.
    entry->StartLifetime(timeToLive);
    _dimensions.Replace(key, entry);
}

std::shared_ptr<DimensionCache> DataCache::make_dimension(TM1API::TM1ODataAPI& client,
                                                          const DimensionCaches::Key& key) const {
    const Objects::MemberStore::Options options{.IsGlobal = true, .BatchSize = Settings().DimensionBatchSize};
    return std::make_shared<DimensionCache>(client, key.dimension, key.hierarchy, options);
}

}  // namespace Vantrel::Qor::Cache
