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

bool AutoResetEvent::WaitOne() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _state; });
    if (_autoReset) _state = false;
    return true;
}

}  // namespace Vantrel::Qor::Utils
