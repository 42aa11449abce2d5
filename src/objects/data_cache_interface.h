#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/process_wide.h"

namespace Vantrel::Qor::TM1API {
class TM1ODataAPI;
}
namespace Vantrel::Qor::Definitions {
class SubsetDefn;
}

namespace Vantrel::Qor::Objects {

class Member;
class View;
class ViewRequestContext;

/// One use of a cached view. Its table is neither dropped nor renamed while this object lives, and the destructor
/// ends the use. It may outlive the cache that gave it.
class CachedViewLease {
public:
    virtual ~CachedViewLease() = default;

    /// The table that holds the view's rows, in the request's database file.
    virtual std::string TableName() const = 0;
};

/// What views and subsets need of a data cache. Every operation may be called from any thread.
class DataCacheInterface {
public:
    virtual ~DataCacheInterface() = default;

    virtual bool IsEnabled() const = 0;

    /// Whether LoadMembers completes members that were read through this client: caching is enabled, and the cache
    /// has that connection. When it does not, readers ask the server for attributes themselves.
    virtual bool Serves(const TM1API::TM1ODataAPI& api) const = 0;

    /// The cached table of exactly this request, or null. The context's API, ConnectionName and UserId are set.
    /// Paged and metadata-only reads never ask.
    virtual std::shared_ptr<CachedViewLease> GetCachedView(const ViewRequestContext& context) = 0;

    /// Offers the table of the context's writer, which holds the whole view; its SQL view is already dropped. A lease
    /// means that the cache took the table over. After null the table is still the writer's, which drops it.
    virtual std::shared_ptr<CachedViewLease> AddViewCache(const ViewRequestContext& context) = 0;

    /// The view kept under a cellset id, or null. It is shared between threads and never changed.
    virtual std::shared_ptr<const View> GetViewMetadataCache(const std::string& cellsetId) = 0;

    /// Completes members that were just read through `api`, in place: attribute values, parent, weight and hierarchy
    /// path, as far as the definition asks. No member object is listed twice. Unless Serves(api), it fetches them
    /// through `api` and keeps nothing.
    virtual void LoadMembers(const std::shared_ptr<TM1API::TM1ODataAPI>& api, const Definitions::SubsetDefn& defn,
                             const std::vector<std::shared_ptr<Member>>& members) = 0;

    /// Objects::LoadMembersUncached, which also stops with ERR_SHUTDOWN when this cache shuts down.
    virtual void LoadMembersUncached(const std::shared_ptr<TM1API::TM1ODataAPI>& api,
                                     const Definitions::SubsetDefn& defn,
                                     const std::vector<std::shared_ptr<Member>>& members) = 0;
};

/// The cache of the facade that was initialised last. It may be absent at any time, and everything works without it.
inline ProcessWide<DataCacheInterface> g_DataCache;

/// Fetches the members' parents and ancestors and builds their hierarchy paths, keeping nothing. It needs no cache, so
/// it is defined in this layer, on the MemberStore that the cache's dimension entries use too.
void LoadMembersUncached(const std::shared_ptr<TM1API::TM1ODataAPI>& api, const Definitions::SubsetDefn& defn,
                         const std::vector<std::shared_ptr<Member>>& members);

/// How the members of one read get their details. The choice is made once, so that the request, the parser and the
/// completion agree even if the cache is replaced or switched off meanwhile.
class MemberCompletion {
public:
    explicit MemberCompletion(std::shared_ptr<TM1API::TM1ODataAPI> api);

    /// Whether a cache supplies attribute values and weights.
    bool IsCached() const { return _cached; }

    /// For a subset: through the cache when IsCached; otherwise only the hierarchy paths, if the definition asks for
    /// them.
    void Complete(const Definitions::SubsetDefn& defn, const std::vector<std::shared_ptr<Member>>& members) const;

    /// For an axis of a view, whose request is the same with and without a cache: what its reply could not tell.
    void CompleteAxis(const Definitions::SubsetDefn& defn, const std::vector<std::shared_ptr<Member>>& members) const;

private:
    void load(const Definitions::SubsetDefn& defn, const std::vector<std::shared_ptr<Member>>& members) const;

    std::shared_ptr<TM1API::TM1ODataAPI> _api;
    std::shared_ptr<DataCacheInterface> _cache;
    bool _cached;
};

}  // namespace Vantrel::Qor::Objects
