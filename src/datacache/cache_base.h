#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace Vantrel::Qor::Cache {

using Clock = std::chrono::steady_clock;

/// The lifetime of a cache entry. It counts from the entry's addition, and using the entry does not extend it.
struct CacheBase {
    Clock::time_point Created;
    Clock::time_point Expires;

    void StartLifetime(std::int64_t seconds) {
        // Anything longer would overflow the clock.
        constexpr std::int64_t kCentury = 100LL * 365 * 24 * 60 * 60;
        Created = Clock::now();
        Expires = Created + std::chrono::seconds(std::clamp<std::int64_t>(seconds, 0, kCentury));
    }

    bool IsExpired(Clock::time_point now = Clock::now()) const { return Expires <= now; }
};

}  // namespace Vantrel::Qor::Cache
