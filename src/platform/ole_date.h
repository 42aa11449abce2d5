#pragma once

#include <chrono>
#include <optional>

// An OLE automation date counts days from 1899-12-30, and its fraction is the time of day whatever the sign: -1.25 is
// 1899-12-29 06:00. No time zone is involved.
namespace Vantrel::Qor::Platform {

double ToOleDate(std::chrono::sys_seconds time);

/// Rounds to the second. Empty for a value outside the years 100 to 9999 and for one that is not a number.
std::optional<std::chrono::sys_seconds> FromOleDate(double value);

}  // namespace Vantrel::Qor::Platform
