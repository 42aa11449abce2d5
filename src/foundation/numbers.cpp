#include "foundation/numbers.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "foundation/strings.h"

namespace Vantrel::Qor::Utils {
namespace {

/// Takes off what std::from_chars does not accept before a number: white space and a plus sign.
std::string_view number_start(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    return text;
}

template <class Number>
Number leading(std::string_view text) {
    text = number_start(text);
    const bool negate = std::is_unsigned_v<Number> && text.starts_with('-');
    Number number = 0;
    std::from_chars(text.data() + (negate ? 1 : 0), text.data() + text.size(), number);
    return negate ? Number{0} - number : number;
}

/// "00" to "99", one after the other.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

/// The digits of a number above 0 that a decimal of at most 15 digits, and at most 4 of them after the point, gives,
/// as most amounts are: they are found in a few steps, without the general search. A double has more than 15 digits
/// of precision, so no two such decimals give the same double: these digits are the shortest that give this one.
bool few_decimals(double number, std::uint64_t& significand, int& exponent) {
    static constexpr double kScales[] = {1, 10, 100, 1'000, 10'000};
    for (int decimals = 0; decimals < static_cast<int>(std::size(kScales)); ++decimals) {
        const double scaled = number * kScales[decimals];
        if (!(scaled < 1e15)) return false;
        // Adding 2^52 and taking it away again rounds to a whole number. Whatever the rounding of the product, the
        // quotient decides: it is the double nearest to the decimal.
        const double digits = (scaled + 0x1p52) - 0x1p52;
        if (digits / kScales[decimals] == number) {
            significand = static_cast<std::uint64_t>(digits);
            exponent = -decimals;
            return true;
        }
    }
    return false;
}

/// How many decimal digits a number above 0 has.
int digit_count(std::uint64_t number) {
    static constexpr auto kPowers = [] {
        std::array<std::uint64_t, 20> powers{1};
        for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
        return powers;
    }();
    // log10(2) is about 1233 / 4096: this is the count, or one less.
    const auto guess = static_cast<int>(std::bit_width(number) * 1233) >> 12;
    return guess + (number >= kPowers[guess] ? 1 : 0);
}

/// Writes the 8 digits of a number below 10^8, with its leading zeros, in steps that do not wait for each other.
void write_eight(char* out, std::uint32_t number) {
    const std::uint32_t high = number / 10'000;
    const std::uint32_t low = number % 10'000;
    std::memcpy(out, &kDigitPairs[2 * (high / 100)], 2);
    std::memcpy(out + 2, &kDigitPairs[2 * (high % 100)], 2);
    std::memcpy(out + 4, &kDigitPairs[2 * (low / 100)], 2);
    std::memcpy(out + 6, &kDigitPairs[2 * (low % 100)], 2);
}

/// Writes the `count` digits of the number so that they end at `out` + kDigitsEnd; returns where they start.
constexpr int kDigitsEnd = 24;
char* write_digits(char* out, std::uint64_t number, int count) {
    constexpr std::uint32_t kEight = 100'000'000;
    if (number < kEight) {
        write_eight(out + kDigitsEnd - 8, static_cast<std::uint32_t>(number));
    } else {
        write_eight(out + kDigitsEnd - 8, static_cast<std::uint32_t>(number % kEight));
        number /= kEight;
        write_eight(out + kDigitsEnd - 16, static_cast<std::uint32_t>(number % kEight));
        if (number >= kEight) write_eight(out + kDigitsEnd - 24, static_cast<std::uint32_t>(number / kEight));
    }
    return out + kDigitsEnd - count;
}

}  // namespace

std::string NumberText(double number) {
    char buffer[32];
    return {buffer, std::to_chars(buffer, std::end(buffer), number).ptr};
}

char* WriteJsonNumber(char* out, double number) {
    if (!std::isfinite(number)) return std::copy_n("null", 4, out);
    // This writes every number of an answer. The digits are copied in whole runs each time, which the compiler makes a
    // few moves; the room is for the longest run that the layouts copy.
    constexpr std::size_t kRun = 24;
    char* end = out;
    if (std::signbit(number)) *end++ = '-';
    if (number == 0) return std::copy_n("0.0", 3, end);
    // The shortest digits, without trailing zeros, and where the decimal point goes among them.
    std::uint64_t significand = 0;
    int exponent = 0;
    if (!few_decimals(std::fabs(number), significand, exponent)) {
        const auto shortest = fmt::detail::dragonbox::to_decimal(std::fabs(number));
        significand = shortest.significand;
        exponent = shortest.exponent;
    }
    for (; significand % 10 == 0; significand /= 10) ++exponent;
    char room[kDigitsEnd + kRun];
    const int count = digit_count(significand);
    const char* const digits = write_digits(room, significand, count);
    const int point = exponent + count;
    // Copies a whole run and keeps `length` characters of it.
    const auto put = [&](const char* from, int length) {
        std::memcpy(end, from, kRun);
        end += length;
    };

    if (count <= point && point <= 21) {
        put(digits, count);
        end = std::fill_n(end, point - count, '0');
        *end++ = '.';
        *end++ = '0';
    } else if (0 < point && point <= 21) {
        put(digits, point);
        *end++ = '.';
        put(digits + point, count - point);
    } else if (-6 < point && point <= 0) {
        *end++ = '0';
        *end++ = '.';
        end = std::fill_n(end, -point, '0');
        put(digits, count);
    } else {
        *end++ = digits[0];
        if (count > 1) {
            *end++ = '.';
            put(digits + 1, count - 1);
        }
        *end++ = 'e';
        end = std::to_chars(end, out + kJsonNumberRoom, point - 1).ptr;
    }
    return end;
}

void AppendJsonNumber(std::string& out, double number) {
    char text[kJsonNumberRoom];
    out.append(text, static_cast<std::size_t>(WriteJsonNumber(text, number) - text));
}

std::string JsonNumberText(double number) {
    std::string text;
    AppendJsonNumber(text, number);
    return text;
}

std::optional<double> ParseNumber(std::string_view text) {
    text = number_start(text);
    text = text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
    double number = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || stop != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::int32_t LeadingInt32(std::string_view text) {
    return leading<std::int32_t>(text);
}
std::int64_t LeadingInt64(std::string_view text) {
    return leading<std::int64_t>(text);
}
std::uint32_t LeadingUint32(std::string_view text) {
    return leading<std::uint32_t>(text);
}
std::uint64_t LeadingUint64(std::string_view text) {
    return leading<std::uint64_t>(text);
}
double LeadingDouble(std::string_view text) {
    // Or a name such as "Infrastructure" or "Nantes" would be read as infinity or NaN.
    const auto number = leading<double>(text);
    return std::isfinite(number) ? number : 0;
}

std::int64_t TruncateToInt64(double number) {
    return number >= -0x1p63 && number < 0x1p63 ? static_cast<std::int64_t>(number) : 0;
}

}  // namespace Vantrel::Qor::Utils
