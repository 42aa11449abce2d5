#include "foundation/escape.h"

#include <curl/curl.h>

#include <climits>
#include <memory>

#include "foundation/names.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Utils {
namespace {

bool needs_json_escape(char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

void append_json_escape(std::string& out, char c) {
    constexpr std::string_view kNamed = "\"\\\t\n\r\f\b";
    constexpr std::string_view kNames = "\"\\tnrfb";
    constexpr std::string_view kHex = "0123456789ABCDEF";
    if (const std::size_t at = kNamed.find(c); at != std::string_view::npos) {
        out += {'\\', kNames[at]};
    } else {
        out += {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
    }
}

}  // namespace

void AppendEscapedJson(std::string& out, std::string_view text, bool dropBreaks) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!needs_json_escape(c)) continue;
        out += text.substr(plain, i - plain);
        plain = i + 1;
        if (!dropBreaks || (c != '\t' && c != '\n' && c != '\r')) append_json_escape(out, c);
    }
    out += text.substr(plain);
}

std::string EscapeJson(std::string_view text, bool dropBreaks) {
    std::string out;
    out.reserve(text.size());
    AppendEscapedJson(out, text, dropBreaks);
    return out;
}

std::string EscapeODataString(std::string_view text, bool dropBreaks) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (dropBreaks && (c == '\n' || c == '\r')) continue;
        switch (c) {
            case '\'': out += "''"; break;
            case '%': out += "%25"; break;
            case '?': out += "%3F"; break;
            case '#': out += "%23"; break;
            default: needs_json_escape(c) ? append_json_escape(out, c) : out.push_back(c);
        }
    }
    return out;
}

std::string EscapeMdxName(std::string_view name) {
    return replaceString(name, "]", "]]");
}

std::string EscapeMdxString(std::string_view text) {
    return replaceString(text, "\"", "\"\"");
}

std::string QuoteSqlName(std::string_view name) {
    return '"' + replaceString(name, "\"", "\"\"") + '"';
}

std::string QuoteSqlText(std::string_view text) {
    return '\'' + replaceString(text, "'", "''") + '\'';
}

std::string UrlDecode(std::string_view text) {
    // libcurl takes a length of 0 to mean a zero-terminated text. It has ignored the handle since 7.82.
    if (text.empty() || text.size() > INT_MAX) return {};
    int length = 0;
    const std::unique_ptr<char, decltype(&curl_free)> decoded(
        curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length), curl_free);
    return decoded ? std::string(decoded.get(), static_cast<std::size_t>(length)) : "";
}

std::string Base64Encode(std::string_view bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::string_view group = bytes.substr(at, 3);
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < 3; ++i)
            bits = bits << 8 | (i < group.size() ? static_cast<std::uint8_t>(group[i]) : 0);
        for (std::size_t i = 0; i < 4; ++i) text += i <= group.size() ? Base64Alphabet[bits >> (18 - 6 * i) & 63] : '=';
    }
    return text;
}

std::string Base64Decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const std::size_t value = Base64Alphabet.find(c);
        if (value == std::string_view::npos) break;
        bits = bits << 6 | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>(bits >> count);
        }
    }
    return bytes;
}

}  // namespace Vantrel::Qor::Utils
