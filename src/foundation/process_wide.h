#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/dictionary.h"

namespace Vantrel::Qor {

namespace Log {
class TraceLog;
}
namespace Utils {
class Language;
}

/// A process-wide pointer that any thread may set and read. It does not keep its target alive and never dangles.
template <class T>
class ProcessWide {
public:
    void Set(const std::shared_ptr<T>& target) {
        const std::lock_guard lock(_mutex);
        _target = target;
    }

    /// Empty when nothing was set or the target is gone.
    std::shared_ptr<T> Get() const {
        const std::lock_guard lock(_mutex);
        return _target.lock();
    }

private:
    mutable std::mutex _mutex;
    std::weak_ptr<T> _target;
};

/// Set by every native facade when it is constructed; the last one wins.
extern ProcessWide<const Utils::Language> g_Language;
extern ProcessWide<Log::TraceLog> g_TraceLog;

namespace Pylora {

struct MethodSettings {
    std::string Name;
    bool Enabled = false;
};

struct LibrarySettings {
    /// Rows or members per request; 0 or less reads everything in one.
    std::int32_t ViewBatchSize = 0;
    std::int32_t SubsetBatchSize = 0;
    std::string ColumnNameSeparator = "_";
    std::string CaptionSeparator = " ";
    Utils::Dictionary<MethodSettings> Methods;
};

/// A snapshot of the process-wide settings: one read keeps one snapshot from start to end.
LibrarySettings GetLibrarySettings();
void SetLibrarySettings(LibrarySettings settings);

}  // namespace Pylora
}  // namespace Vantrel::Qor
