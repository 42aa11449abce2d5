#include <cmath>
#include <numbers>

#include "sql/database/scalar_function.h"

// SQLite stores a result that is not a number as NULL.
namespace Vantrel::Qor::Utils::Sqlite {
namespace {

constexpr double Pi = std::numbers::pi;

// From here on a double has no fraction left to round.
constexpr double kWholeNumbers = 0x1p52;

std::int64_t Sign(double x) {
    return (x > 0) - (x < 0);
}

// Half away from zero, where a half is one as the value is written: 1.005 rounds to 1.01, although the double nearest
// to it lies just below. Negative powers of ten are not exact, so negative places divide by the positive one.
double RoundTo(double x, std::int64_t places) {
    const double scale = std::pow(10.0, std::abs(static_cast<double>(places)));
    const auto unscaled = [&](double value) { return places < 0 ? value * scale : value / scale; };
    const double scaled = places < 0 ? std::abs(x) / scale : std::abs(x) * scale;
    if (!(scaled < kWholeNumbers)) return x;
    const double whole = std::floor(scaled);
    const bool up = scaled - whole >= 0.5 || unscaled(whole + 0.5) == std::abs(x);
    const double rounded = up ? whole + 1 : whole;
    if (rounded == 0) return 0;
    return std::copysign(unscaled(rounded), x);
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
