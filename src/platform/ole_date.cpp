/*
 * Converts between system time and OLE dates, which count days from 30 December 1899 and hold the
 * time of day as a fraction. The fraction runs forward from midnight even when the day number is
 * negative.
 */
#include "platform/ole_date.h"

#include <cmath>

namespace Vantrel::Qor::Platform {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = year{1899} / December / 30;
constexpr sys_days kFirstDay = year{100} / January / 1;
constexpr sys_days kEnd = year{10000} / January / 1;
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

double ToOleDate(sys_seconds time) {
    const sys_days date = floor<days>(time);
    const auto whole = static_cast<double>((date - kEpoch).count());
    const double fraction = static_cast<double>((time - date).count()) / kSecondsPerDay;
    // 29 December 1899, 06:00 is day -1 and a quarter, so it becomes -1.25 and not -0.75.
    return whole < 0 ? whole - fraction : whole + fraction;
}

std::optional<sys_seconds> FromOleDate(double value) {
    double whole = 0;
    const double fraction = std::abs(std::modf(value, &whole));
    // NaN fails these comparisons too, and the range makes the cast to int below well defined.
    const bool in_range = whole >= static_cast<double>((kFirstDay - kEpoch).count()) &&
                          whole < static_cast<double>((kEnd - kEpoch).count());
    if (!in_range) return std::nullopt;

    const sys_seconds time = kEpoch + days{static_cast<int>(whole)} + seconds{std::lround(fraction * kSecondsPerDay)};
    // Rounding can reach the next midnight: a fraction of 0.999999 gives 86400 seconds, which on
    // 31 December 9999 is out of range.
    return time < kEnd ? std::optional(time) : std::nullopt;
}

}  // namespace Vantrel::Qor::Platform
