#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// The date record and its calendar: Gregorian for every year from 0 to 9999, and the same in every time zone. A record
// that is not a calendar date is read as the one it overflows into, so month 13 is January of the next year and day 0
// the last of the month before. Nothing here fails by throwing, keeps state or reads `tzd`.
namespace dates {

/// Holds what was read and enforces nothing.
struct datetime {
    /// A two-digit year stays 0 to 99.
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;
    /// Minutes east of UTC.
    std::int16_t tzd = 0;

    void clear() { *this = datetime{}; }
};

bool IsLeapYear(unsigned year);
/// Day 1 to 31 and month 1 to 12, whatever the month's length.
bool DateFieldsInRange(const datetime& value);
bool IsValidDate(const datetime& value);
bool IsValidTime(const datetime& value);
bool DateTimeFieldsInRange(const datetime& value);
bool IsValidDateTime(const datetime& value);

// Ordering compares the fields as they stand and ignores milliseconds.

bool LessThan(const datetime& a, const datetime& b);
bool DateLessThan(const datetime& a, const datetime& b);
bool TimeLessThan(const datetime& a, const datetime& b);

// End minus start. Years, quarters, months and weeks (Sunday to Saturday) count the boundaries crossed; the smaller
// units count whole elapsed ones. Milliseconds take no part.

std::int64_t DateDiffYears(const datetime& start, const datetime& end);
std::int64_t DateDiffQuarters(const datetime& start, const datetime& end);
std::int64_t DateDiffMonths(const datetime& start, const datetime& end);
std::int64_t DateDiffWeeks(const datetime& start, const datetime& end);
std::int64_t DateDiffDays(const datetime& start, const datetime& end);
std::int64_t DateDiffHours(const datetime& start, const datetime& end);
std::int64_t DateDiffMinutes(const datetime& start, const datetime& end);
std::int64_t DateDiffSeconds(const datetime& start, const datetime& end);
/// a minus b.
double DateDiffSecondsExact(const datetime& a, const datetime& b);

// Additions do not clamp to the end of a month: 2019-01-31 plus one month is 2019-03-03. When the sum lies outside the
// years 0 to 9999 they answer false and leave the record as it was.

bool DateAddSeconds(datetime& value, std::int64_t count);
bool DateAddMinutes(datetime& value, std::int64_t count);
bool DateAddHours(datetime& value, std::int64_t count);
bool DateAddDays(datetime& value, std::int64_t count);
bool DateAddWeeks(datetime& value, std::int64_t count);
bool DateAddMonths(datetime& value, std::int64_t count);
bool DateAddQuarters(datetime& value, std::int64_t count);
bool DateAddYears(datetime& value, std::int64_t count);

/// 1 to 4; also 4 for a number that is no month.
int QuarterOfMonth(unsigned month);
/// 0 to 6, Sunday being 0.
int FirstWeekdayOfMonth(unsigned year, unsigned month);
/// "Sun" to "Sat"; empty when the month is not 1 to 12.
std::string_view GetDayName(const datetime& value);
/// "January" to "December".
std::string_view GetMonthName(const datetime& value);
/// 1 to 7, Sunday being 1.
int GetDayOfWeek(const datetime& value);
/// Of the date alone: an hour above 23 does not carry into it.
int GetDayOfMonth(const datetime& value);
int GetDayOfYear(const datetime& value);
/// Week 1 runs from 1 January to the first Saturday, so a year may have 54.
int GetWeekOfYear(const datetime& value);
/// The same for an OLE automation date; 0 when the value is none.
int WeekOfYear(double ole_date);

/// Copies year to second; does not normalise.
std::tm ToTm(const datetime& value);
void FromTm(datetime& value, const std::tm& time);

/// Sets year to second from an OLE automation date, or to zeros when the value is none. For 0.0 it answers false and
/// sets nothing.
bool FromVariantTime(double ole_date, datetime& value);
/// The OLE automation date, without milliseconds.
double ToVariantTime(const datetime& value);
/// Days since 1900-01-01, with the time of day as the fraction.
double ToSerialDate(const datetime& value);

/// The value with one digit for each character of a pattern such as "####"; empty when it is negative or does not fit.
std::string FormatNumberTemplate(std::string_view pattern, std::int32_t value);
/// YYYY-MM-DD HH:MM:SS.mmm; with `date_only`, the time is written as zeros.
std::string FormatTimestamp(const datetime& value, bool date_only = false);

}  // namespace dates
