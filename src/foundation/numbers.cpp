#include "foundation/numbers.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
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
    if (std::signbit(number)) out += '-';
    if (number == 0) {
        out += "0.0";
        return;
    }
    // The shortest digits, without trailing zeros, and where the decimal point goes among them. Stack buffers only:
    // this writes every number of an answer.
    auto [significand, exponent] = fmt::detail::dragonbox::to_decimal(std::fabs(number));
    for (; significand % 10 == 0; significand /= 10) ++exponent;
    char digitBuffer[24];
    const std::string_view digits(digitBuffer,
                                  std::to_chars(digitBuffer, std::end(digitBuffer), significand).ptr - digitBuffer);
    const auto count = static_cast<int>(digits.size());
    const int point = exponent + count;

    if (count <= point && point <= 21) {
        out.append(digits).append(static_cast<std::size_t>(point - count), '0').append(".0");
    } else if (0 < point && point <= 21) {
        out.append(digits.substr(0, static_cast<std::size_t>(point)))
            .append(".")
            .append(digits.substr(static_cast<std::size_t>(point)));
    } else if (-6 < point && point <= 0) {
        out.append("0.").append(static_cast<std::size_t>(-point), '0').append(digits);
    } else {
        out += digits[0];
        if (count > 1) out.append(".").append(digits.substr(1));
        char power[8];
        out.append("e").append(power, std::to_chars(power, std::end(power), point - 1).ptr);
    }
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
