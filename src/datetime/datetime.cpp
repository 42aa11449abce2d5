/*
 * Does calendar arithmetic on datetime records by turning them into std::chrono time points and
 * back. Month and day overflow is resolved by first_of_month and to_date, time overflow by
 * to_time, and the additions and the differences in weeks or smaller units build on these. The way
 * back is assign, which accepts years 0 to 9999 and otherwise writes nothing. The comparisons skip
 * all this and look at the raw fields. Milliseconds never enter the time points, so additions
 * leave them unchanged.
 */
#include "datetime/datetime.h"

#include <chrono>
#include <tuple>

#include "datetime/calendar_names.h"
#include "platform/ole_date.h"

namespace dates {
namespace {

using namespace std::chrono;
namespace Platform = Vantrel::Qor::Platform;

constexpr sys_days kFirstDay = year{0} / January / 1;
constexpr sys_days kEnd = year{10000} / January / 1;
constexpr sys_days kSerialOrigin = year{1900} / January / 1;

// Counts months from January of year 0: 2024-02 gives 24289. Month 0 gives the December before.
std::int64_t month_index(const datetime& value) {
    return std::int64_t{value.year} * 12 + value.month - 1;
}

// The calendar repeats every 400 years, which keeps any month within the years that <chrono> can name.
sys_days first_of_month(std::int64_t index) {
    constexpr std::int64_t kMonthsPerCycle = 4800;
    constexpr std::int64_t kDaysPerCycle = 146097;
    // For index 24289 the remainder 289 is February of year 24, and 5 whole cycles add 730485
    // days, which gives 2024-02-01. Remainder and quotient truncate alike, so a negative index
    // works too.
    const year_month within_cycle = year{0} / January + months{index % kMonthsPerCycle};
    return sys_days{within_cycle / 1} + days{index / kMonthsPerCycle * kDaysPerCycle};
}

sys_days to_date(const datetime& value, std::int64_t added_months = 0) {
    // The day is added as a count, so one past the month's end runs on: 2023-02-30 becomes
    // 2023-03-02.
    return first_of_month(month_index(value) + added_months) + days{value.day - 1};
}

seconds time_of_day(const datetime& value) {
    return hours{value.hour} + minutes{value.minute} + seconds{value.second};
}

sys_seconds to_time(const datetime& value) {
    return to_date(value) + time_of_day(value);
}

sys_days day_of(const datetime& value) {
    return floor<days>(to_time(value));
}

bool assign(datetime& value, sys_seconds time) {
    if (time < kFirstDay || time >= kEnd) return false;
    const sys_days midnight = floor<days>(time);
    const year_month_day date{midnight};
    const hh_mm_ss<seconds> clock{time - midnight};
    value.year = static_cast<std::uint16_t>(int{date.year()});
    value.month = static_cast<std::uint16_t>(unsigned{date.month()});
    value.day = static_cast<std::uint16_t>(unsigned{date.day()});
    value.hour = static_cast<std::uint16_t>(clock.hours().count());
    value.minute = static_cast<std::uint16_t>(clock.minutes().count());
    value.second = static_cast<std::uint16_t>(clock.seconds().count());
    return true;
}

// Turns away a count that could overflow; it would leave the calendar in any case.
bool is_within_reach(std::int64_t count, seconds unit) {
    // Allows 100,000 years either way, which is 36,524,250 days or 1,200,000 months. The 16-bit
    // fields of a record cannot reach that far, so a larger count could not end in a valid year.
    const std::int64_t most = years{100'000} / unit;
    return count >= -most && count <= most;
}

bool add_time(datetime& value, std::int64_t count, seconds unit) {
    return is_within_reach(count, unit) && assign(value, to_time(value) + count * unit);
}

bool add_months(datetime& value, std::int64_t count, int months_per_unit) {
    // The months shift the date alone; the time of day is added after, so an hour of 24 still
    // carries into the next day.
    return is_within_reach(count, months{months_per_unit}) &&
           assign(value, to_date(value, count * months_per_unit) + time_of_day(value));
}

sys_days start_of_week(sys_days date) {
    // The weekday difference is 0 to 6 days, so Wednesday 2024-05-15 goes back 3 to Sunday
    // 2024-05-12.
    return date - (weekday{date} - Sunday);
}

sys_days start_of_year(sys_days date) {
    return year_month_day{date}.year() / January / 1;
}

std::int64_t weeks_between(sys_days start, sys_days end) {
    // Both ends are moved to their Sundays, so Saturday to the next day counts 1 and Sunday to the
    // Saturday after it counts 0.
    return (start_of_week(end) - start_of_week(start)) / weeks{1};
}

int week_of_year(sys_days date) {
    // 2000 began on a Saturday, so 2000-01-02 is already in week 2 and 2000-12-31 in week 54.
    return static_cast<int>(weeks_between(start_of_year(date), date)) + 1;
}

}  // namespace

bool IsLeapYear(unsigned year) {
    // Leap years repeat every 400 years, and the remainder fits std::chrono::year for any input.
    // 1900 leaves 300, which is no leap year.
    return std::chrono::year{static_cast<int>(year % 400)}.is_leap();
}

bool DateFieldsInRange(const datetime& value) {
    return value.day >= 1 && value.day <= 31 && value.month >= 1 && value.month <= 12;
}

bool IsValidDate(const datetime& value) {
    // 2023-02-29 lands on 1 March, which is not before the first of the next month, so it fails.
    // The field check is needed as well, because day 0 would pass the comparison.
    return DateFieldsInRange(value) && to_date(value) < first_of_month(month_index(value) + 1);
}

bool IsValidTime(const datetime& value) {
    return value.hour < 24 && value.minute < 60 && value.second < 60 && value.millisecond < 1000;
}

bool DateTimeFieldsInRange(const datetime& value) {
    return DateFieldsInRange(value) && IsValidTime(value);
}

bool IsValidDateTime(const datetime& value) {
    return IsValidDate(value) && IsValidTime(value);
}

bool LessThan(const datetime& a, const datetime& b) {
    return DateLessThan(a, b) || (!DateLessThan(b, a) && TimeLessThan(a, b));
}

bool DateLessThan(const datetime& a, const datetime& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

bool TimeLessThan(const datetime& a, const datetime& b) {
    return std::tie(a.hour, a.minute, a.second) < std::tie(b.hour, b.minute, b.second);
}

std::int64_t DateDiffYears(const datetime& start, const datetime& end) {
    return end.year - start.year;
}

std::int64_t DateDiffQuarters(const datetime& start, const datetime& end) {
    // November 2023 to February 2024 gives 4 + 1 - 4 = 1.
    return 4 * DateDiffYears(start, end) + QuarterOfMonth(end.month) - QuarterOfMonth(start.month);
}

std::int64_t DateDiffMonths(const datetime& start, const datetime& end) {
    return month_index(end) - month_index(start);
}

std::int64_t DateDiffWeeks(const datetime& start, const datetime& end) {
    return weeks_between(day_of(start), day_of(end));
}

std::int64_t DateDiffDays(const datetime& start, const datetime& end) {
    // Each unit is divided down from the next smaller one and truncates toward zero, so 23:00 to
    // 01:00 the next day is 2 hours and 0 days, and -90 minutes are -1 hour.
    return DateDiffHours(start, end) / 24;
}

std::int64_t DateDiffHours(const datetime& start, const datetime& end) {
    return DateDiffMinutes(start, end) / 60;
}

std::int64_t DateDiffMinutes(const datetime& start, const datetime& end) {
    return DateDiffSeconds(start, end) / 60;
}

std::int64_t DateDiffSeconds(const datetime& start, const datetime& end) {
    return (to_time(end) - to_time(start)).count();
}

double DateDiffSecondsExact(const datetime& a, const datetime& b) {
    return static_cast<double>(DateDiffSeconds(b, a));
}

bool DateAddSeconds(datetime& value, std::int64_t count) {
    return add_time(value, count, seconds{1});
}

bool DateAddMinutes(datetime& value, std::int64_t count) {
    return add_time(value, count, minutes{1});
}

bool DateAddHours(datetime& value, std::int64_t count) {
    return add_time(value, count, hours{1});
}

bool DateAddDays(datetime& value, std::int64_t count) {
    return add_time(value, count, days{1});
}

bool DateAddWeeks(datetime& value, std::int64_t count) {
    return add_time(value, count, weeks{1});
}

bool DateAddMonths(datetime& value, std::int64_t count) {
    return add_months(value, count, 1);
}

bool DateAddQuarters(datetime& value, std::int64_t count) {
    return add_months(value, count, 3);
}

bool DateAddYears(datetime& value, std::int64_t count) {
    return add_months(value, count, 12);
}

int QuarterOfMonth(unsigned month) {
    // Months 1 to 9 round up to their quarter, as 4 gives 6 / 3 = 2. The rest, 10 to 12 included,
    // share the fallback.
    return month >= 1 && month <= 9 ? static_cast<int>(month + 2) / 3 : 4;
}

int FirstWeekdayOfMonth(unsigned year, unsigned month) {
    return static_cast<int>(weekday{first_of_month(std::int64_t{year} * 12 + month - 1)}.c_encoding());
}

std::string_view GetDayName(const datetime& value) {
    if (value.month < 1 || value.month > 12) return {};
    // Uses the date without its time, unlike GetDayOfWeek, where hour 24 moves on to the next day.
    return kDayNames[weekday{to_date(value)}.c_encoding()];
}

std::string_view GetMonthName(const datetime& value) {
    return kMonthNames[unsigned{year_month_day{day_of(value)}.month()} - 1];
}

int GetDayOfWeek(const datetime& value) {
    return static_cast<int>(weekday{day_of(value)}.c_encoding()) + 1;
}

int GetDayOfMonth(const datetime& value) {
    return static_cast<int>(unsigned{year_month_day{to_date(value)}.day()});
}

int GetDayOfYear(const datetime& value) {
    const sys_days date = day_of(value);
    return static_cast<int>((date - start_of_year(date)).count()) + 1;
}

int GetWeekOfYear(const datetime& value) {
    return week_of_year(day_of(value));
}

int WeekOfYear(double ole_date) {
    const auto time = Platform::FromOleDate(ole_date);
    return time ? week_of_year(floor<days>(*time)) : 0;
}

std::tm ToTm(const datetime& value) {
    std::tm time{};
    time.tm_year = value.year - 1900;
    time.tm_mon = value.month - 1;
    time.tm_mday = value.day;
    time.tm_hour = value.hour;
    time.tm_min = value.minute;
    time.tm_sec = value.second;
    return time;
}

void FromTm(datetime& value, const std::tm& time) {
    value.year = static_cast<std::uint16_t>(time.tm_year + 1900);
    value.month = static_cast<std::uint16_t>(time.tm_mon + 1);
    value.day = static_cast<std::uint16_t>(time.tm_mday);
    value.hour = static_cast<std::uint16_t>(time.tm_hour);
    value.minute = static_cast<std::uint16_t>(time.tm_min);
    value.second = static_cast<std::uint16_t>(time.tm_sec);
}

bool FromVariantTime(double ole_date, datetime& value) {
    if (ole_date == 0.0) return false;
    // Cleared first, so that a value with no date, or one outside the years 0 to 9999, leaves
    // zeros instead of old fields. Milliseconds and tzd are carried over.
    value = datetime{.millisecond = value.millisecond, .tzd = value.tzd};
    if (const auto time = Platform::FromOleDate(ole_date)) assign(value, *time);
    return true;
}

double ToVariantTime(const datetime& value) {
    return Platform::ToOleDate(to_time(value));
}

// Not the OLE date minus two: before 1899-12-30 an OLE date counts its fraction away from zero.
double ToSerialDate(const datetime& value) {
    const sys_seconds time = to_time(value);
    const sys_days date = floor<days>(time);
    // The fraction is counted forward from midnight, so 1899-12-31 18:00 is -1 + 0.75 = -0.25.
    return static_cast<double>((date - kSerialOrigin).count()) + static_cast<double>((time - date).count()) / 86400.0;
}

std::string FormatNumberTemplate(std::string_view pattern, std::int32_t value) {
    if (value < 0) return {};
    std::string text(pattern);
    // Fills from the right and overwrites the pattern: 7 in "##" gives "07". Whatever is left of
    // the value afterwards did not fit, so 123 gives an empty text.
    for (auto digit = text.rbegin(); digit != text.rend(); ++digit, value /= 10) {
        *digit = static_cast<char>('0' + value % 10);
    }
    return value == 0 ? text : std::string();
}

std::string FormatTimestamp(const datetime& value, bool date_only) {
    const datetime time = date_only ? datetime{} : value;
    // Fields are written as they stand, without normalising: month 13 prints as 13.
    return FormatNumberTemplate("####", value.year) + '-' + FormatNumberTemplate("##", value.month) + '-' +
           FormatNumberTemplate("##", value.day) + ' ' + FormatNumberTemplate("##", time.hour) + ':' +
           FormatNumberTemplate("##", time.minute) + ':' + FormatNumberTemplate("##", time.second) + '.' +
           FormatNumberTemplate("###", time.millisecond);
}

}  // namespace dates
