/*
 * Evaluates SQL functions for texts, numbers, dates and conversions on a database in memory. Most
 * cases are pairs of an expression and its expected text: Evaluate turns a value or an error into
 * a text that also shows the type, and Expect compares. Rounding is checked in a second way, with
 * thousands of generated doubles bound to one statement and compared with a slow decimal
 * calculation, made by exact_value and rounded, that shares nothing with the SQL function.
 */
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "foundation/numbers.h"
#include "sql/database/database_client.h"
#include "support/support.h"

namespace Vantrel::Qor::Utils {
namespace {

const std::string kBadPosition = "ERR_SQL_QUERY: invalid string position";
const std::string kTooBig = "ERR_SQL_QUERY: string or blob too big";

// Takes the wording from the English reporter, so a change of the message needs no change here.
// The text must come back as it was given, even when it contains a percent sign, as "100%s" does.
std::string invalid_date(const std::string& text) {
    return "ERR_SQL_INVALID_DATE: " + Reporter{Testing::English()}.Message("ERR_SQL_INVALID_DATE", text);
}

// A database in memory lasts as long as its connection, so each test has one connection and starts
// with an empty database.
class Functions : public testing::Test {
protected:
    // A text comes in quotes and a real with all its digits and a trailing "r".
    std::string Evaluate(const std::string& expression) {
        // An error becomes a text too, so failures can stand among the expected values. Exceptions
        // other than Error still end the test.
        try {
            Statement query = connection.Prepare("select " + expression);
            if (!query.Next()) return "no row";
            // The form keeps the types apart: the integer 1 gives 1, the real gives 1r and the
            // text gives '1'. Without this, a function that answers with the wrong type would go
            // unnoticed.
            switch (query.Type(0)) {
                case StorageClass::Null: return "NULL";
                case StorageClass::Integer: return std::to_string(query.Int64(0));
                case StorageClass::Real: return NumberText(query.Double(0)) + "r";
                default: return "'" + std::string(query.Text(0)) + "'";
            }
        } catch (const Error& error) {
            return error.code + ": " + error.message;
        }
    }

    void Expect(std::initializer_list<std::pair<std::string, std::string>> cases) {
        for (const auto& [expression, expected] : cases) EXPECT_EQ(Evaluate(expression), expected) << expression;
    }

    // The client is a temporary and is gone after this line; the connection must work without it.
    Connection connection = DatabaseClient(":memory:", Testing::English(), nullptr).Open();
};

// Positions and lengths count bytes from 1. 'é' has two bytes, the first of them 195, so four
// length functions add up to 8. Case changes touch ASCII letters alone. A blob is measured up to
// its first zero byte, so 61 ff 00 62 has length 2.
TEST_F(Functions, StringsAreBytes) {
    // SCALAR_INSERT may start one past the end, which appends, but not further. A negative length
    // takes the rest. 4294967297 is 2^32 + 1 and would become position 1 if cut to 32 bits. The
    // characters given to TRIM are a set, so 'abxba' without 'ab' is 'x'; in these cases 17 trims
    // both ends, 18 the end and '19' the start.
    Expect({
        {"concat('a', 1)", "'a1'"},
        {"CONCAT('a', NULL)", "NULL"},
        {"ASCII('é')", "195"},
        {"ASCII('')", "NULL"},
        {"BIT_LENGTH('abc')", "24"},
        {"LENGTH('é') + CHAR_LENGTH('é') + CHARACTER_LENGTH('é') + OCTET_LENGTH('é')", "8"},
        {"LENGTH(x'61ff0062')", "2"},
        {"LCASE('AÉb') || UCASE('aéB')", "'aÉbAéB'"},
        {"SCALAR_INSERT('abcdef', 2, 3, 'XYZ')", "'aXYZef'"},
        {"SCALAR_INSERT('abc', 4, 9, 'd')", "'abcd'"},
        {"SCALAR_INSERT('abc', 2, -1, 'd')", "'ad'"},
        {"SCALAR_INSERT('abc', 5, 0, 'd')", kBadPosition},
        {"SCALAR_INSERT('abc', NULL, 0, 'd')", kBadPosition},
        {"LOCATE('b', 'abcb', 3)", "4"},
        {"LOCATE('b', 'abc', 0)", "0"},
        {"LOCATE('', 'abc', 3)", "3"},
        {"LOCATE('', 'abc', 4)", "0"},
        {"POSITION('b', 'abc')", "2"},
        {"POSITION('x', 'abc')", "0"},
        {"POSITION('', '')", "1"},
        {"REPLACE('aaa', 'a', 'aa')", "'aaaaaa'"},
        {"REPLACE('abc', '', 'x')", "'abc'"},
        {"SCALAR_LEFT('abc', 2) || SCALAR_LEFT('abc', -1)", "'ababc'"},
        {"SCALAR_RIGHT('abc', 2) || SCALAR_RIGHT('abc', 5)", "'bcabc'"},
        {"SCALAR_RIGHT('abc', -1)", kBadPosition},
        {"SUBSTRING('abcd', 2, 2) || SUBSTRING('abc', 2, -1)", "'bcbc'"},
        {"SUBSTRING('abc', 4, 1)", "NULL"},
        {"SUBSTRING('abc', 4294967297, 1)", "NULL"},
        {"SUBSTRING('abc', 2)", "ERR_SQL_QUERY: wrong number of arguments to function SUBSTRING()"},
        {"LOCATE('b', 'abc')", "ERR_SQL_QUERY: wrong number of arguments to function LOCATE()"},
        {"LTRIM(char(9, 32) || 'a ') || RTRIM(' b' || char(10, 11))", "'a  b'"},
        {"TRIM(17, 'ab', 'abxba') || TRIM(18, ' ', ' y ') || TRIM('19', ' ', ' z ')", "'x yz '"},
        {"TRIM(' x ')", "'x'"},
        {"REPEAT('ab', 3) || REPEAT('c', -1)", "'ababab'"},
        {"SPACE(2) || SPACE(NULL)", "'  '"},
        {"LOCATE('b', 'abc')", "ERR_SQL_QUERY: wrong number of arguments to function LOCATE()"},
    });
}

TEST_F(Functions, HugeTextsAreRefusedBeforeTheyAreBuilt) {
    // The size must be worked out without overflow: 4 bytes times 4611686018427387904 is 2^64,
    // which wraps to 0 in 64 bits. The replacement would have 100000 * 100000 bytes, ten times
    // SQLite's default limit. An empty text repeated any number of times is empty and must not be
    // looped over.
    Expect({
        {"SPACE(2000000000)", kTooBig},
        {"REPEAT('abcd', 4611686018427387904)", kTooBig},
        {"REPEAT('', 9223372036854775807)", "''"},
        {"REPLACE(SPACE(100000), ' ', SPACE(100000))", kTooBig},
    });
}

TEST_F(Functions, MathematicsMatchesKnownValues) {
    using namespace std::numbers;
    const std::pair<const char*, double> cases[] = {
        {"ACOS(0.5)", pi / 3},
        {"ASIN(0.5)", pi / 6},
        {"ATAN(1)", pi / 4},
        {"ATAN2(1, 0)", pi / 2},
        {"COS(RADIANS(60))", 0.5},
        {"SIN(RADIANS(30))", 0.5},
        {"TAN(RADIANS(60))", sqrt3},
        {"COT(RADIANS(30))", sqrt3},
        {"DEGREES(1)", 180 / pi},
        {"EXP(1)", e},
        {"LOG(2)", ln2},
        {"LOG10(1000)", 3},
        {"SQRT(2)", sqrt2},
        {"POWER(2, 10)", 1024},
    };
    for (const auto& [expression, expected] : cases) {
        // The answer is a text such as 1024r, of which the number in front is read. The tolerance
        // allows for math libraries that differ in the last digits.
        EXPECT_NEAR(LeadingDouble(Evaluate(expression)), expected, 1e-12) << expression;
    }
}

// ROUND goes by the exact double. 1.005 is stored slightly below that and gives 1, while 0.125 is
// an exact half and goes away from zero to 0.13. SCALAR_TRUNCATE keeps 1.15 although its double
// lies just below.
TEST_F(Functions, NumbersAtTheEdges) {
    // 5000000000 cut to 32 bits would leave 5 after division by 7, not 2. The smallest integer
    // divided by -1 overflows, which is undefined in C++, so its remainder of 0 cannot be left to
    // the operator. Adding 0.5 to 0.49999999999999994 and taking the floor would give 1. With 400
    // or -400 places, the power of ten is beyond a double, and the answer is the number itself or
    // 0.
    Expect({
        {"ABS(-2)", "2r"},
        {"ABS(NULL)", "NULL"},
        {"CEILING(-0.5)", "0r"},
        {"FLOOR(-0.5)", "-1r"},
        {"SIGN(-0.1)", "-1"},
        {"SQRT(-1)", "NULL"},
        {"LOG(0) < -1e308", "1"},
        {"POWER(2, NULL)", "1r"},
        {"MOD(-7, 3)", "-1"},
        {"MOD(5000000000, 7)", "2"},
        {"MOD(1, 0)", "NULL"},
        {"MOD(1, NULL)", "NULL"},
        {"MOD(-9223372036854775807 - 1, -1)", "0"},
        {"ROUND(-2.5, 0)", "-3r"},
        {"ROUND(2.345678, 2)", "2.35r"},
        {"ROUND(1234.5, -2)", "1200r"},
        {"ROUND(1.005, 2)", "1r"},
        {"ROUND(-2.675, 2)", "-2.67r"},
        {"ROUND(2048585523558.9084, 3)", "2048585523558.908r"},
        {"ROUND(-3628958784197.9854, 3)", "-3628958784197.985r"},
        {"ROUND(-136972585131528240, -2) = -136972585131528200.0", "1"},
        {"ROUND(0.125, 2)", "0.13r"},
        {"ROUND(-0.4, 0)", "0r"},
        {"ROUND(5e-324, 1074) = 5e-324", "1"},
        {"ROUND(1.00499, 2)", "1r"},
        {"ROUND(0.49999999999999994, 0)", "0r"},
        {"ROUND(123456, -5) = 100000", "1"},
        {"ROUND(1.5, 400)", "1.5r"},
        {"ROUND(1.5, -400)", "0r"},
        {"SCALAR_TRUNCATE(-1.789, 2)", "-1.78r"},
        {"SCALAR_TRUNCATE(1.15, 2)", "1.15r"},
        {"SCALAR_TRUNCATE(1.149, 2)", "1.14r"},
        {"SCALAR_TRUNCATE(1234.5, -2)", "1200r"},
        {"SCALAR_TRUNCATE(-1299, -2)", "-1200r"},
        {"SCALAR_TRUNCATE(3e22, -22)", "3e+22r"},
        {"SCALAR_TRUNCATE(1234.5, -400)", "0r"},
        {"SCALAR_TRUNCATE(-0.5, 0)", "0r"},
        {"SCALAR_TRUNCATE(1.5, 400)", "1.5r"},
    });
}

/// The exact decimal value of a finite double: its digits, of which the last `places` follow the point.
struct Decimal {
    // The highest digit comes first, without a sign. There can be fewer digits than places, and
    // none for zero. 0.125 comes out as 125 followed by 52 zeros, with 55 places.
    std::string digits;
    std::size_t places = 0;
};

Decimal exact_value(double x) {
    int exponent = 0;
    // frexp gives a fraction from 0.5 up to 1, and a double has 53 significant bits, so scaling by
    // 2^53 makes it a whole number without loss. The absolute value is then mantissa * 2^exponent.
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(std::frexp(std::abs(x), &exponent), 53));
    exponent -= 53;
    std::vector<int> digits;  // The lowest first.
    for (; mantissa != 0; mantissa /= 10) digits.push_back(static_cast<int>(mantissa % 10));
    // Long multiplication in place, from the lowest digit up. The carry left at the end becomes
    // new high digits.
    const auto multiply = [&](int factor) {
        int carry = 0;
        for (int& digit : digits) {
            const int product = digit * factor + carry;
            digit = product % 10;
            carry = product / 10;
        }
        for (; carry != 0; carry /= 10) digits.push_back(carry % 10);
    };
    Decimal value;
    // At most one of the two loops runs, depending on the sign of the exponent.
    for (; exponent > 0; --exponent) multiply(2);
    // m / 2^k is m * 5^k / 10^k.
    for (; exponent < 0; ++exponent, ++value.places) multiply(5);
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) value.digits += static_cast<char>('0' + *digit);
    return value;
}

/// Half away from zero, by decimal arithmetic on the exact value.
double rounded(double x, int places) {
    Decimal value = exact_value(x);
    // The number has no digits beyond the wanted place, so it is already its own answer. Past this
    // line there is at least one digit to drop.
    if (static_cast<std::int64_t>(value.places) <= places) return x;
    // Adds zeros in front until one digit stands before the point. The min keeps the unsigned
    // difference from wrapping when there are enough digits already.
    value.digits.insert(0, value.places + 1 - std::min(value.digits.size(), value.places + 1), '0');
    // Counts the digits that stay. For 0.125 to 2 places, 56 digits with 55 places give 1 + 2 = 3,
    // so 012 stays, the 5 after it raises it to 013, and 013e-2 is 0.13. Negative places can bring
    // this to 0 or below.
    const std::int64_t kept = static_cast<std::int64_t>(value.digits.size() - value.places) + places;
    std::string whole = kept > 0 ? value.digits.substr(0, static_cast<std::size_t>(kept)) : "0";
    // With kept at 0 the first digit alone decides: 7 to -1 places gives 1e1, which is 10. Below 0
    // the number is less than a tenth of the unit and becomes 0.
    if (kept >= 0 && value.digits[static_cast<std::size_t>(kept)] >= '5') {
        std::size_t i = whole.size();
        // Carries over nines: 199 becomes 200, and 99 needs a new digit and becomes 100.
        for (; i > 0 && whole[i - 1] == '9'; --i) whole[i - 1] = '0';
        if (i == 0)
            whole.insert(0, "1");
        else
            ++whole[i - 1];
    }
    // Returns before copysign, so a negative number that rounds to nothing gives a plain 0.
    if (whole.find_first_not_of('0') == std::string::npos) return 0;
    const std::string text = whole + "e" + std::to_string(-places);
    double result = 0;
    // Reading the decimal text rounds to a double just once. When the number is out of range,
    // from_chars leaves result untouched; with negative places that means too large, as when the
    // largest double, about 1.8e308, is rounded to 2e308.
    if (std::from_chars(text.data(), text.data() + text.size(), result).ec != std::errc() && places < 0) {
        result = std::numeric_limits<double>::infinity();
    }
    return std::copysign(result, x);
}

// Scaling by a power of ten rounds once more, and then a digit can tip over.
TEST_F(Functions, RoundTakesTheExactValueOfTheDouble) {
    // The fixed seed gives the same cases on every run, so a failure can be repeated.
    std::mt19937_64 random(23);
    std::vector<std::pair<double, int>> cases;
    for (int i = 0; i < 10000; ++i) {
        // Numbers as they are written, with up to 18 digits of which some follow the point.
        const int digits = 1 + static_cast<int>(random() % 18);
        const int places = static_cast<int>(random() % (digits + 1));
        const auto whole = static_cast<double>(random() % static_cast<std::uint64_t>(std::pow(10.0, digits)));
        const double x = (random() % 2 ? -1 : 1) * whole / std::pow(10.0, places);
        // Asks for between four places fewer than the number was written with and one more, so
        // most cases drop digits and some change nothing.
        cases.emplace_back(x, places - 4 + static_cast<int>(random() % 6));
    }
    for (int i = 0; i < 2000; ++i) {
        double x = 0;
        // Random bits reach every size of double, including the subnormal ones. Infinities and NaN
        // are drawn again, since they have no decimal digits.
        do {
            const std::uint64_t bits = random();
            std::memcpy(&x, &bits, sizeof x);
        } while (!std::isfinite(x));
        // The binary exponent times log10(2), about 0.30103, gives the decimal one. An exponent of
        // -10 leads to 3, and the places asked for then lie between -17 and 22.
        int exponent = 0;
        std::frexp(x, &exponent);
        // Around the places that the double has.
        cases.emplace_back(x, static_cast<int>(-exponent * 0.30103) + static_cast<int>(random() % 40) - 20);
    }

    // Binding passes the double on bit for bit, without a decimal literal in between.
    Statement round = connection.Prepare("SELECT ROUND(?, ?)");
    // Collects the mismatches so that one run shows them together.
    std::vector<std::string> wrong;
    for (const auto& [x, places] : cases) {
        round.BindDouble(x, 1);
        round.BindInt64(places, 2);
        ASSERT_TRUE(round.Next());
        const double answer = round.Double(0);
        // Compares exactly, because a neighbouring double is already a wrong answer. 0 and -0
        // count as equal.
        if (answer != rounded(x, places)) {
            wrong.push_back(NumberText(x) + " to " + std::to_string(places) + ": " + NumberText(answer) + " for " +
                            NumberText(rounded(x, places)));
        }
        // Also brings the statement to its end, before new values are bound.
        ASSERT_FALSE(round.Next());
    }
    EXPECT_THAT(wrong, testing::IsEmpty());
}

TEST_F(Functions, DateParts) {
    // Each entry is the beginning of a call, to which the loop adds a date, NULL or an unreadable
    // text. 17 March 2006 is day 31 + 28 + 17 = 76, and Friday is 6 because Sunday is 1. EXTRACT
    // knows no week and gives NULL, but still rejects an unreadable date.
    const std::pair<std::string, const char*> parts[] = {
        {"QUARTER(", "1"},         {"WEEK(", "11"},
        {"DAYNAME(", "'Fri'"},     {"MONTHNAME(", "'March'"},
        {"DAYOFMONTH(", "17"},     {"DAYOFWEEK(", "6"},
        {"DAYOFYEAR(", "76"},      {"YEAR(", "2006"},
        {"HOUR(", "13"},           {"MINUTE(", "27"},
        {"SECOND(", "54"},         {"EXTRACT('Month', ", "3"},
        {"EXTRACT('day', ", "17"}, {"EXTRACT('week', ", "NULL"},
    };
    for (const auto& [call, expected] : parts) {
        // The hour stays 13: the offset at the end is accepted but not applied.
        Expect({{call + "'17/Mar/2006:13:27:54 -0537')", expected},
                {call + "NULL)", "NULL"},
                {call + "'100%s')", invalid_date("100%s")}});
    }
    // A year alone or a time alone is readable but names no day, so the answer is NULL and not an
    // error.
    for (const std::string name : {"QUARTER", "WEEK", "DAYNAME", "MONTHNAME", "DAYOFMONTH", "DAYOFWEEK", "DAYOFYEAR"}) {
        Expect({{name + "('2019')", "NULL"}, {name + "('13:27:54')", "NULL"}});
    }
    Expect({{"DAYNAME('2019-13-01')", "NULL"}, {"nonsense", "ERR_SQL_QUERY: no such column: nonsense"}});
}

TEST_F(Functions, TimestampArithmetic) {
    const std::pair<std::string, std::string> sums[] = {
        {"second", "2019-01-01 00:00:02"},  {"minute", "2019-01-01 00:02:00"}, {"hour", "2019-01-01 02:00:00"},
        {"day", "2019-01-03 00:00:00"},     {"WEEK", "2019-01-15 00:00:00"},   {"month", "2019-03-01 00:00:00"},
        {"quarter", "2019-07-01 00:00:00"}, {"year", "2021-01-01 00:00:00"},
    };
    // Adds two units and then measures from the sum back to the start. The result of -2 fixes the
    // direction, second date minus first, and shows that both functions agree on the unit. WEEK is
    // in capitals because the case of a unit does not matter.
    for (const auto& [unit, sum] : sums) {
        Expect({{"TIMESTAMPADD('sql_tsi_" + unit + "', 2, '2019-01-01')", "'" + sum + ".000'"},
                {"TIMESTAMPDIFF('sql_tsi_" + unit + "', '" + sum + "', '20190101')", "-2"}});
    }
    // A time alone is placed on 1900-01-01. An unreadable date gives '' when adding but NULL when
    // subtracting, and an unknown unit gives 0. The seconds of a century, 36524 * 86400 =
    // 3155673600, do not fit in a signed 32-bit integer.
    Expect({
        {"TIMESTAMPADD('sql_tsi_frac_second', 2, '17-Mar-2006')", "'2006-03-17 00:00:00.000'"},
        {"TIMESTAMPADD('sql_tsi_hour', 1, '13:27:54.123')", "'1900-01-01 14:27:54.123'"},
        {"TIMESTAMPADD('sql_tsi_day', 1, 'soon')", "''"},
        {"TIMESTAMPADD('sql_tsi_day', NULL, '2019-01-01')", "NULL"},
        {"TIMESTAMPADD('sql_tsi_year', 65536, '2019-01-01')", "NULL"},
        {"TIMESTAMPDIFF('sql_tsi_second', '1900-01-01', '2000-01-01')", "3155673600"},
        {"TIMESTAMPDIFF('fortnight', '2019-01-01', '2020-01-01')", "0"},
        {"TIMESTAMPDIFF('null', '2019-01-01', '2020-01-01')", "NULL"},
        {"TIMESTAMPDIFF('sql_tsi_day', 'soon', '2020-01-01')", "NULL"},
    });
}

// A date becomes the number of days since 1900-01-01, with the time as a fraction: 29 December
// 1899 at six is -3 + 0.25 = -2.75. In the other direction numbers count from 1899-12-30, so
// 43831.5 is 1 January 2020, and sql_date drops the half day.
TEST_F(Functions, Convert) {
    Expect({
        {"CONVERT('-5000000000', 'sql_bigint')", "-5000000000"},
        {"CONVERT('12.9 kg', 'sql_integer')", "12"},
        {"CONVERT(1e15, 'sql_bigint')", "1000000000000000"},
        {"CONVERT(0.1 + 0.2, 'sql_double')", "0.30000000000000004r"},
        {"CONVERT('Information', 'sql_real')", "0r"},
        {"CONVERT('2006-03-17 12:00:00', 'sql_decimal')", "38791.5r"},
        {"CONVERT('06:00:00', 'sql_numeric')", "0.25r"},
        {"CONVERT('1899-12-29 06:00:00', 'sql_double')", "-2.75r"},
        {"CONVERT('TRUE', 'sql_bit') + CONVERT(1.0, 'sql_bit') + CONVERT('1', 'sql_bit')", "3"},
        {"CONVERT('2', 'sql_bit')", "0"},
        {"CONVERT(12, 'SQL_VARCHAR')", "'12'"},
        {"CONVERT('Null', 'sql_varchar')", "NULL"},
        {"CONVERT('a', 'sql_guid')", "NULL"},
        {"CONVERT('a', NULL)", "NULL"},
        {"CONVERT('a', 'sql_type_time') || CONVERT('b', 'sql_type_times')", "'ab'"},
        {"CONVERT('17.03.2006', 'sql_interval_month')", "3"},
        {"CONVERT('17.03.2006', 'sql_interval_year')", "2006"},
        {"CONVERT('2006-03-17T13:27Z', 'sql_date')", "'2006-03-17 00:00:00.000'"},
        {"CONVERT(43831.5, 'sql_date')", "'2020-01-01 00:00:00.000'"},
        {"CONVERT('soon', 'sql_date')", invalid_date("soon")},
    });
}

// The text '20191104' is a valid date and becomes its day number even for sql_integer. '20190230'
// names no real day and stays a number, or is an error where a date is required. The integer
// 20191104 is read as a date for sql_date alone. '2019' is too short for a date and counts as day
// 2019, in July 1905.
TEST_F(Functions, ConvertTakesDigitsForADateOnlyWhenTheyAreAValidOne) {
    Expect({
        {"CONVERT('2019', 'sql_integer')", "2019"},
        {"CONVERT('123456', 'sql_double')", "123456r"},
        {"CONVERT('123456789', 'sql_bigint')", "123456789"},
        {"CONVERT('20190230', 'sql_integer')", "20190230"},
        {"CONVERT('20191104', 'sql_integer')", "43771"},
        {"CONVERT(20191104, 'sql_integer')", "20191104"},
        {"CONVERT(20191104, 'sql_date')", "'2019-11-04 00:00:00.000'"},
        {"CONVERT('2019', 'sql_date')", "'1905-07-11 00:00:00.000'"},
        {"CONVERT('20190230', 'sql_date')", invalid_date("20190230")},
        {"CONVERT('99999999', 'sql_date')", invalid_date("99999999")},
        {"CONVERT(0, 'sql_date')", "'0000-00-00 00:00:00.000'"},
        {"CONVERT('2019', 'sql_interval_year')", invalid_date("2019")},
    });
}

// Nested calls and several rows in one query would show anything that a call remembers from
// another. The inner calls get texts that are not dates, and the outer ones must answer from what
// they receive. For the rows '7a' and '8b', each timestamp conversion returns its text and each
// integer conversion its leading digit, giving 7a7 and 8b8.
TEST_F(Functions, ConvertDependsOnItsOwnArgumentOnly) {
    Expect({
        {"CONVERT(TIMESTAMPADD('sql_tsi_day', 1, 'soon'), 'sql_integer')", "NULL"},
        {"CONVERT(CONVERT('7 pm', 'sql_time'), 'sql_double')", "NULL"},
        {"group_concat(CONVERT(column1, 'sql_timestamp') || CONVERT(column1, 'sql_integer')) "
         "from (values ('7a'), ('8b'))",
         "'7a7,8b8'"},
    });
}

}  // namespace
}  // namespace Vantrel::Qor::Utils
