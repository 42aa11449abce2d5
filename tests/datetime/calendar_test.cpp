#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "datetime/datetime.h"

namespace dates {
namespace {

TEST(Calendar, Validity) {
    for (const datetime& date : {datetime{2000, 2, 29}, {2004, 2, 29}, {0, 2, 29}, {2019, 12, 31, 23, 59, 59, 999}}) {
        EXPECT_TRUE(IsValidDateTime(date)) << FormatTimestamp(date);
    }
    for (const datetime& date : {datetime{1900, 2, 29}, {2019, 2, 31}, {2019, 4, 31}}) {
        EXPECT_FALSE(IsValidDateTime(date)) << FormatTimestamp(date);
        EXPECT_TRUE(DateTimeFieldsInRange(date)) << FormatTimestamp(date);
    }
    const datetime out_of_range[] = {{1, 0, 1},     {1, 13, 1},       {1, 1, 0},           {1, 1, 32},
                                     {1, 1, 1, 24}, {1, 1, 1, 0, 60}, {1, 1, 1, 0, 0, 60}, {1, 1, 1, 0, 0, 0, 1000}};
    for (const datetime& date : out_of_range) {
        EXPECT_FALSE(DateTimeFieldsInRange(date) || IsValidDateTime(date)) << FormatTimestamp(date);
    }
}

TEST(Calendar, Ordering) {
    const datetime evening{2019, 12, 31, 23};
    const datetime morning{2020, 1, 1, 8};
    const datetime noon{2020, 1, 1, 12};
    EXPECT_TRUE(LessThan(evening, morning) && LessThan(morning, noon) && TimeLessThan(morning, evening));
    EXPECT_FALSE(LessThan(morning, evening) || DateLessThan(morning, noon));
    EXPECT_FALSE(LessThan(noon, {2020, 1, 1, 12, 0, 0, 500}));
}

// Compares with plain counting, on the days around each turn of a year and each end of a February.
TEST(Calendar, AgreesWithCountingForEveryYear) {
    const datetime origin{0, 1, 1};
    int days = 0;
    for (std::uint16_t year = 0; year <= 9999; ++year) {
        const int leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        const int first_weekday = (6 + days) % 7;
        ASSERT_EQ(IsLeapYear(year), leap) << year;
        ASSERT_EQ(FirstWeekdayOfMonth(year, 1), first_weekday) << year;
        ASSERT_EQ(GetDayOfYear({year, 3, 1}), 60 + leap) << year;

        const datetime last{year, 12, 31};
        days += 365 + leap;
        datetime sum = origin;
        ASSERT_TRUE(DateAddDays(sum, days - 1));
        ASSERT_FALSE(LessThan(sum, last) || LessThan(last, sum)) << year;
        ASSERT_EQ(DateDiffSeconds(origin, last), (days - 1) * 86400LL) << year;
        ASSERT_EQ(GetDayOfWeek(last), (5 + days) % 7 + 1) << year;
        ASSERT_EQ(GetWeekOfYear(last), (first_weekday + 364 + leap) / 7 + 1) << year;
    }
}

TEST(Calendar, Differences) {
    const struct {
        std::int64_t (*difference)(const datetime&, const datetime&);
        datetime start, end;
        std::int64_t expected;
    } cases[] = {
        {DateDiffYears, {2019, 12, 31}, {2020, 1, 1}, 1},
        {DateDiffQuarters, {2019, 3, 31}, {2019, 4, 1}, 1},
        {DateDiffQuarters, {2020, 11, 15}, {2019, 2, 1}, -7},
        {DateDiffMonths, {2019, 1, 31}, {2020, 2, 1}, 13},
        {DateDiffWeeks, {2020, 1, 5}, {2020, 1, 11, 23}, 0},
        {DateDiffWeeks, {2020, 1, 11, 23}, {2020, 1, 12}, 1},
        {DateDiffWeeks, {2020, 1, 13}, {2020, 1, 6}, -1},
        {DateDiffWeeks, {2020, 1, 13}, {2019, 12, 30}, -2},
        {DateDiffDays, {2020, 1, 1, 12}, {2020, 1, 2, 11, 59, 59}, 0},
        {DateDiffHours, {2020, 1, 1, 12}, {2020, 1, 2, 11, 59, 59}, 23},
        {DateDiffMinutes, {2020, 1, 1, 0, 1, 59}, {2020, 1, 1}, -1},
        {DateDiffSeconds, {0, 0, 0, 1}, {0, 0, 0, 2, 0, 0, 999, 60}, 3600},
    };
    for (const auto& each : cases) {
        const std::string label = FormatTimestamp(each.start) + " to " + FormatTimestamp(each.end);
        EXPECT_EQ(each.difference(each.start, each.end), each.expected) << label;
        EXPECT_EQ(each.difference(each.end, each.start), -each.expected) << label;
    }
    EXPECT_EQ(DateDiffSecondsExact({2020, 1, 2}, {2020, 1, 1}), 86400.0);
}

TEST(Calendar, AdditionsOverflowIntoTheNextUnitButNotOutOfTheCalendar) {
    using Limits = std::numeric_limits<std::int64_t>;
    const struct {
        bool (*add)(datetime&, std::int64_t);
        datetime start;
        std::int64_t count;
        const char* expected;
    } cases[] = {
        {DateAddMonths, {2019, 1, 31}, 1, "2019-03-03 00:00:00.000"},
        {DateAddQuarters, {2020, 1, 15}, -5, "2018-10-15 00:00:00.000"},
        {DateAddYears, {2020, 2, 29}, 1, "2021-03-01 00:00:00.000"},
        {DateAddDays, {2019, 13, 0}, 0, "2019-12-31 00:00:00.000"},
        {DateAddHours, {2019, 12, 31, 23, 30, 0, 123}, 1, "2020-01-01 00:30:00.123"},
        {DateAddMinutes, {1969, 12, 31}, -1, "1969-12-30 23:59:00.000"},
        {DateAddSeconds, {9999, 12, 31, 23, 59, 59}, 1, "refused"},
        {DateAddSeconds, {0, 1, 1}, -1, "refused"},
        {DateAddYears, {2019, 1, 1}, 65536, "refused"},
        {DateAddYears, {2019, 1, 1}, Limits::min(), "refused"},
        {DateAddWeeks, {2019, 1, 1}, Limits::max(), "refused"},
    };
    for (auto each : cases) {
        EXPECT_EQ(each.add(each.start, each.count) ? FormatTimestamp(each.start) : "refused", each.expected);
    }
}

TEST(Calendar, QueriesOnRecordsThatAreNoDates) {
    EXPECT_EQ(GetDayName({2019, 9, 0}), "Sat");
    EXPECT_EQ(GetDayName({2019, 13, 1}), "");
    EXPECT_EQ(GetMonthName({2019, 13, 1}), "January");
    EXPECT_EQ(GetMonthName({2019, 0, 1}), "December");
    EXPECT_EQ(GetDayOfMonth({2019, 1, 32, 48}), 1);
    EXPECT_EQ(FormatTimestamp({10000, 1, 2, 100}), "-01-02 :00:00.000");
    EXPECT_EQ(FormatNumberTemplate("##", -1), "");
}

TEST(Calendar, BrokenDownTime) {
    const std::tm time = ToTm({2006, 3, 17, 13, 27, 54});
    EXPECT_EQ(time.tm_year * 100 + time.tm_mon, 10602);
    datetime value{.millisecond = 9};
    FromTm(value, time);
    EXPECT_EQ(FormatTimestamp(value), "2006-03-17 13:27:54.009");
}

TEST(OleDates, ConvertBothWays) {
    const std::pair<double, datetime> cases[] = {
        {2, {1900, 1, 1}},      {38793.5, {2006, 3, 17, 12}}, {-1.25, {1899, 12, 29, 6}},
        {-657434, {100, 1, 1}}, {2958465, {9999, 12, 31}},    {0.75, {1899, 12, 30, 18}},
    };
    for (const auto& [ole_date, date] : cases) {
        datetime value;
        EXPECT_TRUE(FromVariantTime(ole_date, value));
        EXPECT_EQ(FormatTimestamp(value), FormatTimestamp(date));
        EXPECT_EQ(ToVariantTime(date), ole_date);
    }
    EXPECT_EQ(ToSerialDate({1900, 1, 1, 0, 0, 0, 999}), 0.0);
    EXPECT_EQ(ToSerialDate({1899, 12, 29, 6}), -2.75);
    EXPECT_EQ(WeekOfYear(36891), 54);
}

TEST(OleDates, RoundToTheSecondAndGiveZerosOutOfRange) {
    datetime value{.millisecond = 5};
    FromVariantTime(43830.9999999, value);
    EXPECT_FALSE(FromVariantTime(0.0, value));
    EXPECT_EQ(FormatTimestamp(value), "2020-01-01 00:00:00.005");
    for (const double ole_date : {-657435.0, 2958465.9999999, 1e300, std::nan("")}) {
        value.year = 1;
        EXPECT_TRUE(FromVariantTime(ole_date, value));
        EXPECT_EQ(FormatTimestamp(value), "0000-00-00 00:00:00.005") << ole_date;
    }
}

}  // namespace
}  // namespace dates
