/*
 * Supplies the English day and month names as compile-time arrays whose order matters: they are
 * indexed by weekday, Sunday being 0, and by month minus one.
 */
#pragma once

#include <array>
#include <string_view>

namespace dates {

inline constexpr std::array<std::string_view, 7> kDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

inline constexpr std::array<std::string_view, 12> kMonthNames{"January",   "February", "March",    "April",
                                                              "May",       "June",     "July",     "August",
                                                              "September", "October",  "November", "December"};

}  // namespace dates
