#include "foundation/process_wide.h"

namespace Vantrel::Qor {

constinit ProcessWide<const Utils::Language> g_Language;
constinit ProcessWide<Log::TraceLog> g_TraceLog;

namespace Pylora {
namespace {

std::mutex settingsMutex;
LibrarySettings librarySettings;

}  // namespace

LibrarySettings GetLibrarySettings() {
    const std::lock_guard lock(settingsMutex);
    return librarySettings;
}

void SetLibrarySettings(LibrarySettings settings) {
    const std::lock_guard lock(settingsMutex);
    librarySettings = std::move(settings);
}

}  // namespace Pylora
}  // namespace Vantrel::Qor
