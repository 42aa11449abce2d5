/*
 * Writes the log entries around each traced request and turns processor fault codes into
 * exceptions.
 */
#include "facade/guard.h"

#include <stdexcept>

#include "foundation/trace_log.h"

namespace Vantrel::Qor::Pylora {

void pre_request(std::string_view name) {
    const Reporter reporter = ProcessReporter();
    // The log may be absent. The clock restarts before the entry, which thus belongs to the new
    // request.
    if (reporter.log) reporter.log->ResetTimer();
    reporter.Write(here(), Level::Info, Section::ClientRequests, "", "%s request started", name);
}

void post_request(std::string_view name) {
    ProcessReporter().Write(here(), Level::Info, Section::ClientRequests, "", "%s request completed", name);
}

void TranslateFault(std::uint32_t status) {
    // Any other status appears as eight hex digits: 5 gives "0x00000005".
    constexpr std::uint32_t kAccessViolation = 0xC0000005;
    throw std::runtime_error("SE Exception: " +
                             (status == kAccessViolation ? "Access Violation" : Utils::format("0x%08X", status)));
}

}  // namespace Vantrel::Qor::Pylora
