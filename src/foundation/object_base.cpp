#include "foundation/object_base.h"

#include "foundation/reporter.h"

namespace Vantrel::Qor::Objects {

std::atomic<bool> ObjectBase::_shutdown = false;

void ObjectBase::raise_stop(Section section) const {
    constexpr Source here{"pylora/objects/include/Base", "Vantrel::Qor::Objects::ObjectBase"};
    // A new facade may have cleared the shutdown flag since it was tested.
    const bool shutdown = _shutdown || !_abort;
    ProcessReporter().Raise(here("check_abort", shutdown ? 50 : 52), section, shutdown ? "ERR_SHUTDOWN" : "ERR_ABORT");
}

}  // namespace Vantrel::Qor::Objects
