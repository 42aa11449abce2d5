/*
 * Measures elapsed time with the steady clock, which changes to the system time do not affect.
 */
#include "platform/clock.h"

#include <chrono>

namespace Vantrel::Qor::Platform {

std::int64_t ClockMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double SecondsSince(std::int64_t start) {
    // Cast before dividing, so that 1500 ms give 1.5.
    return static_cast<double>(ClockMilliseconds() - start) / 1000;
}

}  // namespace Vantrel::Qor::Platform
