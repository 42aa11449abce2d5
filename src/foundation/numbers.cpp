#include "foundation/numbers.h"

#include <fmt/format.h>

#include <algorithm>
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

}  // namespace

std::string NumberText(double number) {
    char buffer[32];
    return {buffer, std::to_chars(buffer, std::end(buffer), number).ptr};
}

void AppendJsonNumber(std::string& out, double number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    // Laid out in a stack buffer and appended at once: this writes every number of an answer. The longest layout is a
    // sign, "0.", 5 zeros and 17 digits; the buffers leave room for copying a whole run of digits each time.
    constexpr std::size_t kRun = 24;
    char text[64];
    char* end = text;
    if (std::signbit(number)) *end++ = '-';
    if (number == 0) {
        out.append(text, end - text).append("0.0");
        return;
    }
    // The shortest digits, without trailing zeros, and where the decimal point goes among them.
    auto [significand, exponent] = fmt::detail::dragonbox::to_decimal(std::fabs(number));
    for (; significand % 10 == 0; significand /= 10) ++exponent;
    char digits[2 * kRun];
    const auto count = static_cast<int>(std::to_chars(digits, digits + kRun, significand).ptr - digits);
    const int point = exponent + count;
    // Copies a whole run, which the compiler makes a few moves, and keeps `length` characters of it.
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
        end = std::to_chars(end, std::end(text), point - 1).ptr;
    }
    out.append(text, end - text);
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
