#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers from and to text, whatever the locale.
namespace Vantrel::Qor::Utils {

/// The shortest text that reads back as the same number; valid JSON when the number is finite.
std::string NumberText(double number);

/// The same shortest digits, laid out as JSON writers lay out a double: a whole number keeps ".0", and one of 1e21 or
/// more, or below 1e-6, takes an exponent ("1e21", "1.5e-7"). "null" for a number that JSON cannot hold.
std::string JsonNumberText(double number);
void AppendJsonNumber(std::string& out, double number);

/// The room that WriteJsonNumber needs at its destination, which is more than its longest text of 25 characters.
constexpr std::size_t kJsonNumberRoom = 48;
/// Writes the text of JsonNumberText at `out`, which has kJsonNumberRoom characters of room; returns the text's end.
char* WriteJsonNumber(char* out, double number);

/// The finite decimal number that the whole text is, white space around it aside.
std::optional<double> ParseNumber(std::string_view text);

// The number at the start of a text, after any white space, as strtol and its kin read it; what follows is ignored.
// Without digits, or out of range, the result is 0. A minus sign negates an unsigned number modulo its width.
std::int32_t LeadingInt32(std::string_view text);
std::int64_t LeadingInt64(std::string_view text);
std::uint32_t LeadingUint32(std::string_view text);
std::uint64_t LeadingUint64(std::string_view text);
double LeadingDouble(std::string_view text);

/// Truncated toward zero; 0 for NaN and for what does not fit.
std::int64_t TruncateToInt64(double number);

}  // namespace Vantrel::Qor::Utils
