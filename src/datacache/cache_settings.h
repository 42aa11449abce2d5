#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/names.h"

namespace Vantrel::Qor::Utils {
class Config;
}

namespace Vantrel::Qor::Cache {

/// One dimension or view that the configuration lists for the global cache.
struct CacheItemSettings {
    std::string Name;
    bool IsGlobal = false;
    CacheStartupType StartupType = CacheStartupType::OnDemand;
    /// Read and kept, like RefreshFrequency; only the time to live ends an entry.
    Cache::RefreshType RefreshType = Cache::RefreshType::Duration;
    std::int64_t RefreshFrequency = 0;
    /// In seconds.
    std::int64_t TimeToLive = 0;
    /// Elements per request; 0 asks for all in one.
    std::int64_t BatchSize = 0;
};

struct SessionCacheSettings {
    /// Whether views are kept per user. Dimensions are kept either way.
    bool Enabled = true;
    /// In seconds, for session views and for dimensions that are loaded on demand.
    std::int64_t TimeToLive = 7200;
};

struct GlobalCacheSettings {
    bool Enabled = true;
    std::vector<CacheItemSettings> Dimensions;
    std::vector<CacheItemSettings> Views;
};

/// What the configuration says under "Configuration/Cache/".
struct CacheSettings {
    bool Enabled = true;
    SessionCacheSettings SessionCache;
    GlobalCacheSettings GlobalCache;
    /// Elements per request of every dimension entry that is kept.
    std::int64_t DimensionBatchSize = 70000;

    static CacheSettings Read(const Utils::Config& config);
};

}  // namespace Vantrel::Qor::Cache
