/*
 * Parses a date in strict and in lenient mode and puts what is accepted through calendar queries,
 * a round trip as text and OLE date, and additions in both directions.
 */
#include "datetime/formats.h"
#include "fuzz.h"

namespace {

using namespace dates;
using fuzz::Require;

// The formats check no ranges, so the calendar must cope with any record that they let through.
void query(const datetime& value) {
    // The equality works both ways: month 13 must give an empty day name, and month 12 must not.
    Require(GetDayName(value).empty() == (value.month < 1 || value.month > 12), "a day of a month has a name");
    Require(!GetMonthName(value).empty(), "the month has a name");
    Require(GetDayOfWeek(value) >= 1 && GetDayOfWeek(value) <= 7, "the weekday is in range");
    Require(GetDayOfMonth(value) >= 1 && GetDayOfMonth(value) <= 31, "the day of the month is in range");
    Require(GetDayOfYear(value) >= 1 && GetDayOfYear(value) <= 366, "the day of the year is in range");
    // A leap year that starts on the last day of a week reaches 54: 1 + 52 * 7 = 365 days fill 53
    // weeks, and day 366 opens another.
    Require(GetWeekOfYear(value) >= 1 && GetWeekOfYear(value) <= 54, "the week is in range");
}

void add(const datetime& value, std::int64_t count) {
    const auto check = [&](auto add_units, auto difference) {
        datetime sum = value;
        // A refused addition is a valid outcome, so there is nothing to compare.
        if (!add_units(sum, count)) return;
        Require(IsValidDate(sum), "a sum is a calendar date");
        Require(difference(value, sum) == count, "the difference undoes the addition");
    };
    check(DateAddSeconds, DateDiffSeconds);
    check(DateAddDays, DateDiffDays);
    check(DateAddWeeks, DateDiffWeeks);
    datetime sum = value;
    // Quarters get no reverse check, since 30 November plus one quarter cannot keep its day.
    Require(!DateAddQuarters(sum, count) || IsValidDate(sum), "a sum of months is a calendar date");
}

void round_trip(const datetime& value) {
    datetime again;
    const std::string text = FormatTimestamp(value);
    Require(ParseDateTimeAnyFormat(text, again, true) && FormatTimestamp(again) == text, "a timestamp reads back");
    // The order matters: the conversion runs just for real dates from the year 100 on, where OLE
    // dates begin.
    if (IsValidDateTime(value) && value.year >= 100 && FromVariantTime(ToVariantTime(value), again)) {
        Require(FormatTimestamp(again) == text, "an OLE date converts back");
    }
}

}  // namespace

// The first line is the date; the bytes after it make up a count to add.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const std::string_view text = input.substr(0, input.find('\n'));
    std::uint64_t bits = 0;
    // The newline itself is the first byte counted, so a newline and the byte 5 give 10 * 256 + 5
    // = 2565. Beyond eight bytes the earliest are shifted out. The cast stops a negative char from
    // setting the high bits.
    for (const char byte : input.substr(text.size())) bits = bits << 8 | static_cast<std::uint8_t>(byte);

    for (const bool strict : {true, false}) {
        datetime value;
        if (!ParseDateTimeAnyFormat(text, value, strict)) continue;
        query(value);
        round_trip(value);
        add(value, static_cast<std::int64_t>(bits));
        // Negating while unsigned avoids the overflow that the smallest signed value would cause.
        add(value, static_cast<std::int64_t>(0 - bits));
    }
    return 0;
}
