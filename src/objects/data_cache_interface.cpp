/*
 * Chooses once, at construction, how the members of a read are completed, then sends each request
 * to the cache, to the cache's uncached load or to the free function.
 */
#include "objects/data_cache_interface.h"

#include "definitions/subset_defn.h"
#include "objects/member_store.h"

namespace Vantrel::Qor::Objects {

// Each initialiser uses the member declared before it, so the declaration order matters; `api` is
// already moved from.
MemberCompletion::MemberCompletion(std::shared_ptr<TM1API::TM1ODataAPI> api)
    : _api(std::move(api)), _cache(_api ? g_DataCache.Get() : nullptr), _cached(_cache && _cache->Serves(*_api)) {}

void MemberCompletion::Complete(const Definitions::SubsetDefn& defn, const MemberList& members) const {
    if (_cached || defn.IncludeHierarchy) load(defn, members);
}

void MemberCompletion::CompleteAxis(const Definitions::SubsetDefn& defn, const MemberList& members) const {
    if (defn.IncludeHierarchy || defn.DisplayWeight || LacksAttributes(defn, members)) load(defn, members);
}

void MemberCompletion::load(const Definitions::SubsetDefn& defn, const MemberList& members) const {
    if (!_api) return;
    if (_cached) {
        _cache->LoadMembers(_api, defn, members);
    } else if (_cache) {
        // Preferred to the free function because this load also ends when the cache shuts down.
        _cache->LoadMembersUncached(_api, defn, members);
    } else {
        LoadMembersUncached(_api, defn, members);
    }
}

}  // namespace Vantrel::Qor::Objects
