#include "foundation/object_base.h"

#include <mutex>

#include "foundation/reporter.h"

namespace Vantrel::Qor::Objects {

namespace {

struct ShutdownSignal {
    std::mutex mutex;
    std::stop_source source;
};

ShutdownSignal& shutdown_signal() {
    static ShutdownSignal signal;
    return signal;
}

}  // namespace

std::atomic<bool> ObjectBase::_shutdown = false;

void ObjectBase::Shutdown() {
    _shutdown = true;
    ShutdownSignal& signal = shutdown_signal();
    const std::lock_guard lock(signal.mutex);
    signal.source.request_stop();
}

void ObjectBase::ClearShutdown() {
    _shutdown = false;
    ShutdownSignal& signal = shutdown_signal();
    const std::lock_guard lock(signal.mutex);
    // What waits on the token of the last shutdown has been stopped already.
    if (signal.source.stop_requested()) signal.source = std::stop_source();
}

std::stop_token ObjectBase::ShutdownToken() {
    ShutdownSignal& signal = shutdown_signal();
    const std::lock_guard lock(signal.mutex);
    return signal.source.get_token();
}

void ObjectBase::raise_stop(Section section) const {
    constexpr Source here{"pylora/objects/include/Base", "Vantrel::Qor::Objects::ObjectBase"};
    // A new facade may have cleared the shutdown flag since it was tested.
    const bool shutdown = _shutdown || !_abort;
    ProcessReporter().Raise(here("check_abort", shutdown ? 50 : 52), section, shutdown ? "ERR_SHUTDOWN" : "ERR_ABORT");
}

}  // namespace Vantrel::Qor::Objects
