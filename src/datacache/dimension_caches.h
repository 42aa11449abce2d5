#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "datacache/cache_base.h"
#include "objects/member_store.h"

namespace Vantrel::Qor::Cache {

/// The members of one hierarchy, kept for a time. Whoever holds it can go on using it after it has expired.
struct DimensionCache : CacheBase, Objects::MemberStore {
    using MemberStore::MemberStore;
};

/// The kept dimension entries. Any thread may use it.
class DimensionCaches {
public:
    struct Key {
        std::string connection;
        std::string dimension;
        std::string hierarchy;

        bool operator<(const Key& other) const {
            return std::tie(connection, dimension, hierarchy) <
                   std::tie(other.connection, other.dimension, other.hierarchy);
        }
    };

    /// Null when there is no entry, or its time is up.
    std::shared_ptr<DimensionCache> Find(const Key& key) const;

    /// Returns the entry that is kept: this one, unless another thread has added one meanwhile.
    std::shared_ptr<DimensionCache> Add(const Key& key, std::shared_ptr<DimensionCache> entry);

    void Replace(const Key& key, std::shared_ptr<DimensionCache> entry);
    void RemoveExpired(Clock::time_point now, const Reporter& reporter);
    void AbortAll();

private:
    mutable std::mutex _mutex;
    std::map<Key, std::shared_ptr<DimensionCache>> _entries;
};

}  // namespace Vantrel::Qor::Cache
