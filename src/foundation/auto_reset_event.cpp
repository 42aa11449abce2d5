/*
 * Keeps the event as a flag under a mutex, so a Set that comes before WaitOne is not lost.
 */
#include "foundation/auto_reset_event.h"

namespace Vantrel::Qor::Utils {

void AutoResetEvent::Set() {
    const std::lock_guard lock(_mutex);
    _state = true;
    _changed.notify_one();
}

void AutoResetEvent::Reset() {
    const std::lock_guard lock(_mutex);
    _state = false;
}

bool AutoResetEvent::WaitOne(const std::stop_token& stop) {
    std::unique_lock lock(_mutex);
    // The flag decides the result: an event already set gets through even when a stop was
    // requested.
    if (!_changed.wait(lock, stop, [this] { return _state; })) return false;
    if (_autoReset) _state = false;
    return true;
}

}  // namespace Vantrel::Qor::Utils
