#include "objects/data_cache_interface.h"

#include "definitions/subset_defn.h"

namespace Vantrel::Qor::Objects {

MemberCompletion::MemberCompletion(std::shared_ptr<TM1API::TM1ODataAPI> api)
    : _api(std::move(api)), _cache(_api ? g_DataCache.Get() : nullptr), _cached(_cache && _cache->Serves(*_api)) {}

void MemberCompletion::Complete(const Definitions::SubsetDefn& defn,
                                const std::vector<std::shared_ptr<Member>>& members) const {
    if (_cached) {
        _cache->LoadMembers(_api, defn, members);
    } else if (defn.IncludeHierarchy && _cache) {
        _cache->LoadMembersUncached(_api, defn, members);
    } else if (defn.IncludeHierarchy && _api) {
        LoadMembersUncached(_api, defn, members);
    }
}

void MemberCompletion::CompleteFromCache(const Definitions::SubsetDefn& defn,
                                         const std::vector<std::shared_ptr<Member>>& members) const {
    if (_cache) _cache->LoadMembers(_api, defn, members);
}

}  // namespace Vantrel::Qor::Objects
