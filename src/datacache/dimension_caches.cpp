/*
 * Keeps shared dimension entries in one map, with a mutex held for the whole of each operation.
 * Lookups treat an expired entry as absent, and erasing one only drops the map's reference. Stored
 * pointers must not be null, because Find, RemoveExpired and AbortAll dereference them.
 */
#include "datacache/dimension_caches.h"

namespace Vantrel::Qor::Cache {
namespace {

constexpr Source here{"DataCache", "Vantrel::Qor::Cache::DataCache"};

}  // namespace

std::shared_ptr<DimensionCache> DimensionCaches::Find(const Key& key) const {
    const std::lock_guard lock(_mutex);
    const auto entry = _entries.find(key);
    return entry == _entries.end() || entry->second->IsExpired() ? nullptr : entry->second;
}

std::shared_ptr<DimensionCache> DimensionCaches::Add(const Key& key, std::shared_ptr<DimensionCache> entry) {
    const std::lock_guard lock(_mutex);
    std::shared_ptr<DimensionCache>& kept = _entries[key];
    // A new key's slot starts out null, so one test covers a missing entry and an expired one. A
    // live entry wins and the argument is discarded.
    if (!kept || kept->IsExpired()) kept = std::move(entry);
    return kept;
}

void DimensionCaches::Replace(const Key& key, std::shared_ptr<DimensionCache> entry) {
    const std::lock_guard lock(_mutex);
    _entries[key] = std::move(entry);
}

void DimensionCaches::RemoveExpired(Clock::time_point now, const Reporter& reporter) {
    const Site site = here("CleanupCache");
    const std::lock_guard lock(_mutex);
    std::erase_if(_entries, [&](const auto& entry) {
        if (!entry.second->IsExpired(now)) return false;
        reporter.Write(site, Level::Trace, Section::Cache, "", "Dimension [%s] removed from cache after timeout.",
                       entry.first.dimension);
        return true;
    });
}

void DimensionCaches::AbortAll() {
    const std::lock_guard lock(_mutex);
    for (const auto& [key, entry] : _entries) entry->Abort();
}

}  // namespace Vantrel::Qor::Cache
