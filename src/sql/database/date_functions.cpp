/*
 * Implements the SQL scalar functions for dates and for CONVERT, and lists them in one table that
 * DateFunctions hands out. A function reads its arguments through Args, parses texts into datetime
 * and returns a Result. Unreadable dates take one of two paths: the field and calendar functions
 * raise ERR_SQL_INVALID_DATE through require_date, while TIMESTAMPADD and TIMESTAMPDIFF answer
 * without an error. A time without a date has year, month and day at zero, and the helpers decide
 * whether that means zero, NULL or a day in 1900.
 */
#include <algorithm>
#include <optional>

#include "datetime/formats.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "sql/database/scalar_function.h"

namespace Vantrel::Qor::Utils::Sqlite {
namespace {

using dates::datetime;

// Null when no row has the name, in any letter case.
template <class Row, std::size_t size>
const Row* find_named(const Row (&rows)[size], std::string_view name) {
    const Row* row = std::ranges::find_if(rows, [&](const Row& each) { return EqualsIgnoringCase(each.name, name); });
    return row == std::end(rows) ? nullptr : row;
}

// The text 'null', in any letter case, counts as a null as well.
bool IsNullText(Args args, int index) {
    return args.IsNull(index) || EqualsIgnoringCase(args.Text(index), "NULL");
}

// Failure comes back as an empty optional, which leaves the choice between NULL, an error and
// another reading of the text to the caller.
std::optional<datetime> parse_date(std::string_view text) {
    datetime value;
    return dates::ParseDateTimeAnyFormat(text, value, true) ? std::optional(value) : std::nullopt;
}

// Relies on ReportError not returning, since the value is dereferenced right after it. The message
// gets the argument's text as it was passed.
datetime require_date(Args args, int index, const std::optional<datetime>& value) {
    if (!value) args.ReportError("ERR_SQL_INVALID_DATE", args.Text(index));
    return *value;
}

datetime date_argument(Args args, int index) {
    return require_date(args, index, parse_date(args.Text(index)));
}

bool has_date(const datetime& value) {
    return value.year != 0 || value.month != 0 || value.day != 0;
}

// For arithmetic, a time without a date lies on the day from which serial dates count.
std::optional<datetime> on_calendar(std::optional<datetime> value) {
    // 06:00 becomes 1900-01-01 06:00, so two times without dates land on the same day and can be
    // compared. An empty value passes through.
    if (value && !has_date(*value)) {
        value->year = 1900;
        value->month = 1;
        value->day = 1;
    }
    return value;
}

// Reads the member without asking for a date, so that HOUR works on a time alone. YEAR of '12:30'
// is therefore 0, where QUARTER gives NULL.
template <std::uint16_t datetime::*member>
Result date_field(Args args) {
    return std::int64_t{date_argument(args, 0).*member};
}

// A time without a date, which "2019" is to the parser, has no place in the calendar.
template <int (*query)(const datetime&)>
Result calendar_number(Args args) {
    const datetime value = date_argument(args, 0);
    if (!has_date(value)) return Null{};
    return std::int64_t{query(value)};
}

// NULL stands both for a time without a date and for a query that finds no name.
template <std::string_view (*query)(const datetime&)>
Result calendar_name(Args args) {
    const datetime value = date_argument(args, 0);
    const std::string_view name = has_date(value) ? query(value) : "";
    if (name.empty()) return Null{};
    return std::string(name);
}

// Gives QuarterOfMonth the signature that calendar_number expects of its template argument.
int quarter(const datetime& value) {
    return dates::QuarterOfMonth(value.month);
}

Result extract(Args args) {
    struct Field {
        std::string_view name;
        std::uint16_t datetime::*member;
    };
    static constexpr Field kFields[] = {{"year", &datetime::year},     {"month", &datetime::month},
                                        {"day", &datetime::day},       {"hour", &datetime::hour},
                                        {"minute", &datetime::minute}, {"second", &datetime::second}};
    // The date is parsed before the field name is looked up, so an invalid date raises an error
    // even when the name is unknown. With a valid date, an unknown name gives NULL.
    const datetime value = date_argument(args, 1);
    const Field* field = find_named(kFields, args.Text(0));
    if (!field) return Null{};
    return std::int64_t{value.*field->member};
}

struct Interval {
    std::string_view name;
    // Changes the date in place; when it returns false, TIMESTAMPADD gives NULL.
    bool (*add)(datetime&, std::int64_t);
    std::int64_t (*difference)(const datetime&, const datetime&);
};

// Like a name that is not listed, "sql_tsi_frac_second" adds nothing and measures 0.
constexpr Interval kIntervals[] = {
    {"sql_tsi_second", dates::DateAddSeconds, dates::DateDiffSeconds},
    {"sql_tsi_minute", dates::DateAddMinutes, dates::DateDiffMinutes},
    {"sql_tsi_hour", dates::DateAddHours, dates::DateDiffHours},
    {"sql_tsi_day", dates::DateAddDays, dates::DateDiffDays},
    {"sql_tsi_week", dates::DateAddWeeks, dates::DateDiffWeeks},
    {"sql_tsi_month", dates::DateAddMonths, dates::DateDiffMonths},
    {"sql_tsi_quarter", dates::DateAddQuarters, dates::DateDiffQuarters},
    {"sql_tsi_year", dates::DateAddYears, dates::DateDiffYears},
};

// The arguments are unit, count and date. A date that does not parse gives an empty timestamp, not
// an error. An unknown unit leaves the value as it is, though still reformatted and placed on the
// calendar. One 'sql_tsi_day' added to '06:00' goes from 1900-01-01 06:00 to 1900-01-02 06:00.
Result timestamp_add(Args args) {
    std::optional<datetime> value = on_calendar(parse_date(args.Text(2)));
    if (!value) return TimestampText{};
    const Interval* interval = find_named(kIntervals, args.Text(0));
    if (interval && !interval->add(*value, args.Integer(1))) return Null{};
    return TimestampText{dates::FormatTimestamp(*value)};
}

// The second argument is the start and the third the end. A null unit or an unreadable date gives
// NULL, whereas a unit that is not listed gives 0.
Result timestamp_diff(Args args) {
    const std::optional<datetime> start = on_calendar(parse_date(args.Text(1)));
    const std::optional<datetime> end = on_calendar(parse_date(args.Text(2)));
    if (IsNullText(args, 0) || !start || !end) return Null{};
    const Interval* interval = find_named(kIntervals, args.Text(0));
    return interval ? interval->difference(*start, *end) : 0;
}

// To CONVERT, digits alone are a number and not a time of day, unless they are a valid date of eight digits.
std::optional<datetime> parse_convertible_date(std::string_view text) {
    const std::optional<datetime> value = parse_date(text);
    // '2019' parses as a time without a date, fails IsValidDate and is left to be read as a
    // number. '20190517' passes as a date, and '12:30' is kept because of its colon.
    if (value && std::ranges::all_of(text, IsDigit) && !dates::IsValidDate(*value)) return std::nullopt;
    return value;
}

std::optional<double> ParseDateToSerial(std::string_view text) {
    const std::optional<datetime> value = on_calendar(parse_convertible_date(text));
    return value ? std::optional(dates::ToSerialDate(*value)) : std::nullopt;
}

// The order of the tests matters: a number is returned unchanged, then a text is tried as a date,
// and only then by its leading number. '2019' thus gives 2019 and not a time of day. A timestamp
// that does not parse gives NULL, so its leading digits are not taken for a number.
Result to_real(Args args) {
    if (args.IsNumber(0)) return args.Real(0);
    if (const auto serial = ParseDateToSerial(args.Text(0))) return *serial;
    if (args.IsTimestamp(0)) return Null{};
    return LeadingDouble(args.Text(0));
}

Result to_integer(Args args) {
    if (args.IsNumber(0)) return args.Integer(0);
    // Truncation drops the fraction of the serial date, which is the time of day.
    if (const auto serial = ParseDateToSerial(args.Text(0))) return TruncateToInt64(*serial);
    if (args.IsTimestamp(0)) return Null{};
    return args.Integer(0);
}

// Just the number 1 is true: 2 and 0.5 give 0. Of the texts, '1' and 'true' in any letter case
// give 1, so '1.0' gives 0.
Result to_bit(Args args) {
    if (args.IsNumber(0)) return std::int64_t{args.Real(0) == 1};
    return std::int64_t{args.Text(0) == "1" || EqualsIgnoringCase(args.Text(0), "true")};
}

Result to_text(Args args) {
    return std::string(args.Text(0));
}

// Marks the text as a timestamp without parsing it, so a text that is no date passes through
// unchanged and raises nothing.
Result to_timestamp(Args args) {
    return TimestampText{std::string(args.Text(0))};
}

// Digits that are no valid date raise an error here: '2019' as "sql_interval_year" does not give
// 2019. A time such as '12:30' has zeros for both fields and gives 0.
template <std::uint16_t datetime::*member>
Result to_interval(Args args) {
    return std::int64_t{require_date(args, 0, parse_convertible_date(args.Text(0))).*member};
}

Result to_date(Args args) {
    const std::string_view text = args.Text(0);
    std::optional<datetime> value = parse_convertible_date(text);
    // A text such as '43602' is no date of its own and is tried as a serial number instead.
    if (!value && dates::IsNumberText(text)) {
        // Zero stands for no date and is written as zeros; a number beyond the calendar is an error.
        datetime serial;
        // The value is set when the conversion returns false or when it yields a date. A
        // conversion that returns true without a date leaves it empty, and require_date raises the
        // error below.
        if (!dates::FromVariantTime(LeadingDouble(text), serial) || has_date(serial)) value = serial;
    }
    return TimestampText{dates::FormatTimestamp(require_date(args, 0, value), true)};
}

Result convert(Args args) {
    struct Target {
        std::string_view name;
        Result (*convert)(Args);
    };
    // The binary types and "sql_guid" give NULL, as does a name that is not listed.
    static constexpr Target kTargets[] = {
        {"sql_bigint", to_integer},
        {"sql_integer", to_integer},
        {"sql_smallint", to_integer},
        {"sql_tinyint", to_integer},
        {"sql_bit", to_bit},
        {"sql_double", to_real},
        {"sql_decimal", to_real},
        {"sql_numeric", to_real},
        {"sql_real", to_real},
        {"sql_char", to_text},
        {"sql_varchar", to_text},
        {"sql_longvarchar", to_text},
        {"sql_long_varchar", to_text},
        {"sql_wchar", to_text},
        {"sql_wvarchar", to_text},
        {"sql_wlongvarchar", to_text},
        {"sql_time", to_timestamp},
        {"sql_timestamp", to_timestamp},
        {"sql_type_time", to_timestamp},
        {"sql_type_times", to_timestamp},
        {"sql_type_timestamp", to_timestamp},
        {"sql_interval_month", to_interval<&datetime::month>},
        {"sql_interval_year", to_interval<&datetime::year>},
        {"sql_date", to_date},
    };
    const Target* target = find_named(kTargets, args.Text(1));
    // Nulls and the text 'NULL' end here, before a converter is called, so the converters need no
    // null check of their own. An unknown type also gives NULL, whatever the value is.
    if (!target || (!args.IsNumber(0) && IsNullText(args, 0))) return Null{};
    return target->convert(args);
}

// The template argument decides how a time without a date is answered: the rows with date_field
// give the stored zero, those with calendar_number or calendar_name give NULL. DAYOFMONTH of
// '12:30' is NULL, while EXTRACT of 'day' from it is 0.
constexpr Function kFunctions[] = {
    {"CONVERT", "!!", convert},
    // SQLite evaluates CAST(x AS type) itself; only the call with one argument comes here.
    {"CAST", ".", [](Args) { return Result{}; }},
    {"EXTRACT", "!!", extract},
    {"QUARTER", "!", calendar_number<quarter>},
    {"WEEK", "!", calendar_number<dates::GetWeekOfYear>},
    {"DAYNAME", "!", calendar_name<dates::GetDayName>},
    {"MONTHNAME", "!", calendar_name<dates::GetMonthName>},
    {"DAYOFMONTH", "!", calendar_number<dates::GetDayOfMonth>},
    {"DAYOFWEEK", "!", calendar_number<dates::GetDayOfWeek>},
    {"DAYOFYEAR", "!", calendar_number<dates::GetDayOfYear>},
    {"YEAR", "!", date_field<&datetime::year>},
    {"HOUR", "!", date_field<&datetime::hour>},
    {"MINUTE", "!", date_field<&datetime::minute>},
    {"SECOND", "!", date_field<&datetime::second>},
    {"TIMESTAMPADD", "!!!", timestamp_add},
    {"TIMESTAMPDIFF", "!!!", timestamp_diff},
};

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the life of the
// program.
std::span<const Function> DateFunctions() {
    return kFunctions;
}

}  // namespace Vantrel::Qor::Utils::Sqlite
