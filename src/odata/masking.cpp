#include "odata/masking.h"

#include <algorithm>
#include <array>

#include "foundation/json.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::string_view kMask = "********";
constexpr std::string_view kEndOfScalar = ",]} \t\n\r\f\v";

/// `word` is in lower case.
std::size_t find_ignoring_case(std::string_view text, std::string_view word, std::size_t from = 0) {
    const auto found = std::search(text.begin() + from, text.end(), word.begin(), word.end(),
                                   [](char a, char b) { return Utils::ToLower(a) == b; });
    return found == text.end() ? kNone : static_cast<std::size_t>(found - text.begin());
}

std::size_t end_of_string(std::string_view json, std::size_t at) {
    while (at < json.size() && json[at] != '"') at += json[at] == '\\' ? 2 : 1;
    return std::min(at, json.size());
}

/// The text of the string whose quotes stand at `start` and `end`, as a JSON reader takes it: a name spelt with escapes
/// is the name that they spell. One that does not read, such as one cut off, is taken as it stands.
std::string string_text(std::string_view json, std::size_t start, std::size_t end) {
    const std::string_view raw = json.substr(start + 1, end - start - 1);
    if (raw.find('\\') == kNone) return std::string(raw);
    const Json::Document token(std::string(json.substr(start, end - start + 1)));
    return token.Root().IsString() ? token.Root().String() : std::string(raw);
}

/// `ending` is in lower case.
bool ends_with_ignoring_case(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && find_ignoring_case(text.substr(text.size() - ending.size()), ending) == 0;
}

/// Everything behind the first of the words is masked, whether it stands in the text or a string spells it with
/// escapes.
std::string mask_behind(std::string_view text, std::initializer_list<std::string_view> words) {
    std::size_t end = kNone;
    for (const std::string_view word : words) {
        const std::size_t at = find_ignoring_case(text, word);
        if (at != kNone) end = std::min(end, at + word.size());
    }
    for (std::size_t at = text.find('"'); at < end; at = text.find('"', at + 1)) {
        const std::size_t close = end_of_string(text, at + 1);
        if (text.substr(at, close - at).find('\\') != kNone) {
            const std::string spelt = Utils::ToLower(string_text(text, at, close));
            for (const std::string_view word : words) {
                if (spelt.find(word) != std::string::npos) end = std::min(end, close + 1);
            }
        }
        at = close;
    }
    if (end == kNone) return std::string(text);
    return std::string(text.substr(0, end)).append(" ").append(kMask).append(text.ends_with('\n') ? "\n" : "");
}

/// The end of the array or object that opens at `start`, or of the text when it is cut off inside it.
std::size_t end_of_compound(std::string_view json, std::size_t start) {
    std::size_t depth = 0;
    for (std::size_t at = start; at < json.size(); ++at) {
        if (json[at] == '"') {
            at = end_of_string(json, at + 1);
        } else if (json[at] == '[' || json[at] == '{') {
            ++depth;
        } else if ((json[at] == ']' || json[at] == '}') && --depth == 0) {
            return at + 1;
        }
    }
    return json.size();
}

std::string mask_whole(std::string_view value) {
    return std::string(value.empty() ? value : kMask);
}

/// Passes the value of each member whose name, as a reader takes it, ends in `ending` through `mask`: the text of a
/// string, the whole of anything else.
std::string mask_members(std::string_view json, std::string_view ending, std::string (*mask)(std::string_view)) {
    std::string result;
    std::size_t copied = 0;
    for (std::size_t at = json.find('"'); at != kNone; at = json.find('"', at)) {
        const std::size_t close = end_of_string(json, at + 1);
        const std::string_view raw = json.substr(at + 1, close - at - 1);
        const bool named = raw.find('\\') == kNone ? ends_with_ignoring_case(raw, ending)
                                                   : ends_with_ignoring_case(string_text(json, at, close), ending);
        at = close + 1;
        if (!named) continue;
        const std::size_t colon = json.find_first_not_of(Utils::kWhiteSpace, at);
        if (colon == kNone || json[colon] != ':') continue;
        std::size_t start = json.find_first_not_of(Utils::kWhiteSpace, colon + 1);
        if (start == kNone) break;

        std::size_t end = 0;
        if (json[start] == '"') {
            end = end_of_string(json, ++start);
            at = end + 1;
        } else if (json[start] == '[' || json[start] == '{') {
            at = end = end_of_compound(json, start);
        } else {
            at = end = std::min(json.find_first_of(kEndOfScalar, start), json.size());
        }
        result.append(json.substr(copied, start - copied)).append(mask(json.substr(start, end - start)));
        copied = end;
    }
    return result.append(json.substr(copied));
}

}  // namespace

std::string mask_passwords(std::string_view json) {
    return mask_members(json, "password", mask_whole);
}

std::string mask_headers(std::string_view lines) {
    constexpr std::array<std::string_view, 4> kSecret{
        "authorization:", "proxy-authorization:", "cookie:", "set-cookie:"};
    std::string result;
    while (!lines.empty()) {
        const std::string_view line = lines.substr(0, std::min(lines.find('\n'), lines.size() - 1) + 1);
        lines.remove_prefix(line.size());

        const std::string_view name = line.substr(0, line.find(':') + 1);
        if (std::find(kSecret.begin(), kSecret.end(), Utils::ToLower(name)) == kSecret.end()) {
            result += line;
        } else {
            result.append(name).append("\r\n");
        }
    }
    return result;
}

std::string mask_url(std::string_view text) {
    const std::size_t end = text.rfind('@');
    if (end == kNone) return std::string(text);
    const std::size_t scheme = text.substr(0, end).find("://");
    return std::string(text.substr(0, scheme == kNone ? 0 : scheme + 3)).append(kMask).append(text.substr(end));
}

std::string mask_notice(std::string_view notice) {
    return mask_behind(mask_url(notice), {"cookie", "authorization", "with user"});
}

std::string mask_connection(const std::string& json) {
    // In broken JSON there is no telling where a value ends.
    if (!Json::Document(json).IsValid()) return mask_behind(json, {"password", "passport", "url"});
    return mask_members(mask_members(mask_passwords(json), "passport", mask_whole), "url", mask_url);
}

}  // namespace Vantrel::Qor::TM1API
