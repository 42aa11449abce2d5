#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace Vantrel::Qor::Utils {

/// An event that threads wait on until another sets it.
class AutoResetEvent {
public:
    /// With `autoReset`, the one waiter that gets through clears the event again.
    AutoResetEvent(bool initialState, bool autoReset) : _state(initialState), _autoReset(autoReset) {}

    /// Wakes one sleeping waiter, in both modes.
    void Set();
    void Reset();

    /// Waits without a time-out; false only when a stop is requested first.
    bool WaitOne(const std::stop_token& stop = {});

private:
    bool _state;
    const bool _autoReset;
    std::mutex _mutex;
    std::condition_variable_any _changed;
};

}  // namespace Vantrel::Qor::Utils
