#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "sql/database/scalar_function.h"

// SQLite stores a result that is not a number as NULL.
namespace Vantrel::Qor::Utils::Sqlite {
namespace {

constexpr double Pi = std::numbers::pi;

// From here on a double has no fraction left to round.
constexpr double kWholeNumbers = 0x1p52;

// Those of the least double above 0, and the room that the digits of any double take.
constexpr int kMostBinaryPlaces = 1074;
constexpr std::size_t kMostDigits = 310 + 1 + kMostBinaryPlaces;

std::int64_t Sign(double x) {
    return (x > 0) - (x < 0);
}

// Half away from zero, of the exact value that the double holds: 2.675 is held as 2.67499999999999982236431605997...
// and rounds to 2.67. Scaling by a power of ten would round once more, and could tip the last digit over.
double RoundTo(double x, std::int64_t places) {
    if (!std::isfinite(x) || x == 0) return x == 0 ? 0 : x;
    int exponent = 0;
    std::frexp(x, &exponent);
    // Each binary place below the point adds one decimal place; with these many the digits are exact.
    const int exact = std::clamp(std::numeric_limits<double>::digits - exponent, 0, kMostBinaryPlaces);
    if (places >= exact) return x;

    std::array<char, kMostDigits> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::abs(x), std::chars_format::fixed, exact);
    if (written.ec != std::errc()) return x;
    std::string digits(buffer.data(), written.ptr);
    const std::size_t point = std::min(digits.find('.'), digits.size());
    if (point < digits.size()) digits.erase(point, 1);
    // The digits up to the last one kept, and the one after it, which decides.
    const std::int64_t kept = static_cast<std::int64_t>(point) + places;
    if (kept < 0) return 0;
    std::string whole = digits.substr(0, static_cast<std::size_t>(kept));
    if (digits[static_cast<std::size_t>(kept)] >= '5') {
        std::size_t i = whole.size();
        for (; i > 0 && whole[i - 1] == '9'; --i) whole[i - 1] = '0';
        if (i == 0) {
            whole.insert(0, "1");
        } else {
            ++whole[i - 1];
        }
    }
    if (whole.find_first_not_of('0') == std::string::npos) return 0;

    const std::string text = whole + "e" + std::to_string(-places);
    double rounded = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), rounded).ec == std::errc::result_out_of_range) {
        rounded = std::numeric_limits<double>::infinity();
    }
    return std::copysign(rounded, x);
}

// Toward zero to `places` digits after the point, or before it where `places` is negative: 1234.5 at -2 gives 1200.
double truncate_to(double x, double places) {
    const double scale = std::pow(10.0, std::abs(places));
    const auto unscaled = [&](double value) { return places < 0 ? value * scale : value / scale; };
    const double scaled = places < 0 ? x / scale : x * scale;
    // 1.15 has two places, although 1.15 * 100 falls just short of 115.
    if (!(std::abs(scaled) < kWholeNumbers) || unscaled(std::round(scaled)) == x) return x;
    const double whole = std::trunc(scaled);
    return whole == 0 ? 0 : unscaled(whole);
}

Result mod(Args args) {
    const std::int64_t divisor = args.Integer(1);
    if (divisor == 0) return Null{};
    // The least integer divided by -1 would trap.
    return divisor == -1 ? 0 : args.Integer(0) % divisor;
}

template <double (*function)(double)>
Result unary(Args args) {
    return function(args.Real(0));
}

constexpr Function kFunctions[] = {
    {"ABS", "!", unary<std::fabs>},
    {"ACOS", "!", unary<std::acos>},
    {"ASIN", "!", unary<std::asin>},
    {"ATAN", "!", unary<std::atan>},
    {"ATAN2", "!.", [](Args args) -> Result { return std::atan2(args.Real(0), args.Real(1)); }},
    {"CEILING", "!", unary<std::ceil>},
    {"COS", "!", unary<std::cos>},
    {"COT", "!", [](Args args) -> Result { return 1 / std::tan(args.Real(0)); }},
    {"DEGREES", "!", [](Args args) -> Result { return args.Real(0) * (180 / Pi); }},
    {"EXP", "!", unary<std::exp>},
    {"FLOOR", "!", unary<std::floor>},
    {"LOG", "!", unary<std::log>},
    {"LOG10", "!", unary<std::log10>},
    {"MOD", "!!", mod},
    {"POWER", "!.", [](Args args) -> Result { return std::pow(args.Real(0), args.Real(1)); }},
    {"RADIANS", "!", [](Args args) -> Result { return args.Real(0) * (Pi / 180); }},
    {"ROUND", "!.", [](Args args) -> Result { return RoundTo(args.Real(0), args.Integer(1)); }},
    {"SIGN", "!", [](Args args) -> Result { return Sign(args.Real(0)); }},
    {"SIN", "!", unary<std::sin>},
    {"SQRT", "!", unary<std::sqrt>},
    {"TAN", "!", unary<std::tan>},
    {"SCALAR_TRUNCATE", "!.", [](Args args) -> Result { return truncate_to(args.Real(0), args.Real(1)); }},
};

}  // namespace

std::span<const Function> NumericFunctions() {
    return kFunctions;
}

}  // namespace Vantrel::Qor::Utils::Sqlite
