#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Texts are UTF-8 handled byte by byte; letter case is ASCII letter case. Nothing here depends on the locale.
namespace Vantrel::Qor::Utils {

/// A body that several readers share; an empty pointer stands for no body at all.
using SharedText = std::shared_ptr<const std::string>;

inline constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";

std::size_t GetStreamLength(const SharedText& stream);

/// The start of the first line, at most 254 bytes: for quoting a malformed reply.
std::string ReadStreamHead(const SharedText& stream);

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsWhiteSpace(char c) {
    return kWhiteSpace.find(c) != std::string_view::npos;
}
/// Whether the byte continues a UTF-8 character rather than beginning one.
constexpr bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
constexpr char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

/// As JSON writes it.
constexpr const char* BoolText(bool flag) {
    return flag ? "true" : "false";
}

/// Three-way comparison ignoring letter case.
int stringICompare(std::string_view a, std::string_view b);
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && stringICompare(a, b) == 0;
}
/// Whether the server takes the two for one name: it ignores blanks and letter case.
bool SameServerName(std::string_view a, std::string_view b);
/// What the server compares of a name: the name without blanks, in lower case.
std::string ServerKey(std::string_view name);

/// Inserted text is not searched again; an empty search text replaces nothing.
std::string replaceString(std::string_view text, std::string_view search, std::string_view replacement);
void replaceStringInPlace(std::string& text, std::string_view search, std::string_view replacement);

bool stringEndsWith(std::string_view text, std::string_view ending);

/// Empty pieces included, so the empty text gives one.
std::vector<std::string> Split(std::string_view text, char delimiter);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);

std::string& ltrim(std::string& text, std::string_view characters = kWhiteSpace);
std::string& rtrim(std::string& text, std::string_view characters = kWhiteSpace);
std::string& trim(std::string& text, std::string_view characters = kWhiteSpace);

/// Letters and digits, for temporary names; not for secrets. Thread-safe.
std::string RandomString(std::size_t count);

/// Reads "%Y-%m-%dT%H:%M:%SZ" as far as the text follows it, without any time-zone conversion; later fields stay 0.
std::tm ParseIsoTime(std::string_view text);

/// Whether the text has a digit and nothing but digits, full stops, commas and minus signs.
bool is_number(std::string_view text);

/// The name as a column name of the local database; empty when nothing of it can stay.
std::string clean_name(std::string_view name);

/// From the last full stop to the end; empty without one.
std::string GetFileExtension(std::string_view fileName);

}  // namespace Vantrel::Qor::Utils
