#pragma once

#include <cstdint>

namespace Vantrel::Qor::Platform {

/// Milliseconds of a monotonic clock. Only differences mean anything.
std::int64_t ClockMilliseconds();

/// The seconds that have passed since a reading of ClockMilliseconds.
double SecondsSince(std::int64_t start);

}  // namespace Vantrel::Qor::Platform
