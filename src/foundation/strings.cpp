/*
 * Byte-wise text helpers: comparing, replacing, splitting, trimming and parsing, with letter case
 * changed for ASCII only. They hold no state between calls except the random generator in
 * RandomString, which a mutex guards. The trimming functions and replaceStringInPlace change the
 * caller's string; the other functions leave their input alone.
 */
#include "foundation/strings.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <mutex>
#include <random>

namespace Vantrel::Qor::Utils {

std::size_t GetStreamLength(const SharedText& stream) {
    return stream ? stream->size() : 0;
}

std::string ReadStreamHead(const SharedText& stream) {
    constexpr std::size_t kLongestHead = 254;
    if (!stream) return {};
    // Cutting to the limit before the search keeps the cost small for a large body without line
    // breaks.
    const std::string head = stream->substr(0, kLongestHead);
    return head.substr(0, head.find('\n'));
}

std::string ToLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = ToLower(c);
    return lower;
}

std::string ToUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = ToUpper(c);
    return upper;
}

int stringICompare(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // The bytes are compared as unsigned, so a UTF-8 byte above 0x7F sorts after ASCII. The
        // result may be any byte difference, not just -1, 0 or 1: "a" against "D" gives 97 - 100 =
        // -3.
        const int difference = static_cast<unsigned char>(ToLower(a[i])) - static_cast<unsigned char>(ToLower(b[i]));
        if (difference != 0) return difference;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameServerName(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    for (;; ++i, ++j) {
        while (i < a.size() && a[i] == ' ') ++i;
        while (j < b.size() && b[j] == ' ') ++j;
        // Blanks are skipped before this test, so trailing ones do not matter: "Ab " and "a B"
        // both run out together and match. If only one name has ended, the other still has a
        // character that counts.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (ToLower(a[i]) != ToLower(b[j])) return false;
    }
}

std::string ServerKey(std::string_view name) {
    std::string key = ToLower(name);
    std::erase(key, ' ');
    return key;
}

std::string replaceString(std::string_view text, std::string_view search, std::string_view replacement) {
    // An empty search text would be found at position 0 each time without shortening the text, and
    // the loop would not end.
    if (search.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = text.find(search); at != std::string_view::npos; at = text.find(search)) {
        out.append(text.substr(0, at)).append(replacement);
        // The search resumes behind the match, so matches do not overlap: "aaa" with "aa" replaced
        // by "b" becomes "ba".
        text.remove_prefix(at + search.size());
    }
    out += text;
    return out;
}

void replaceStringInPlace(std::string& text, std::string_view search, std::string_view replacement) {
    text = replaceString(text, search, replacement);
}

bool stringEndsWith(std::string_view text, std::string_view ending) {
    return text.ends_with(ending);
}

std::vector<std::string> Split(std::string_view text, char delimiter) {
    std::vector<std::string> pieces;
    for (std::size_t at = text.find(delimiter); at != std::string_view::npos; at = text.find(delimiter)) {
        pieces.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    // The rest after the last delimiter is a piece even when empty: "a," gives "a" and "".
    pieces.emplace_back(text);
    return pieces;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (const std::string& piece : pieces) {
        // The first piece is known by its address, not by an empty result, so that an empty first
        // piece still gets its separator: "" and "a" join to ",a".
        if (&piece != pieces.data()) out += separator;
        out += piece;
    }
    return out;
}

std::string& ltrim(std::string& text, std::string_view characters) {
    return text.erase(0, text.find_first_not_of(characters));
}

std::string& rtrim(std::string& text, std::string_view characters) {
    // If nothing but trimmed characters is found, npos + 1 wraps to 0 and the whole text is
    // erased.
    return text.erase(text.find_last_not_of(characters) + 1);
}

std::string& trim(std::string& text, std::string_view characters) {
    return ltrim(rtrim(text, characters), characters);
}

std::string RandomString(std::size_t count) {
    constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    static std::mutex mutex;
    static std::mt19937 generator(static_cast<std::uint32_t>(
        std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count()));

    std::uniform_int_distribution<std::size_t> draw(0, kAlphabet.size() - 1);
    std::string text(count, '\0');
    // The generator is shared by all threads, and each draw changes its state.
    const std::lock_guard lock(mutex);
    for (char& c : text) c = kAlphabet[draw(generator)];
    return text;
}

// Each field is stored once it is in range, before its follower is checked. "2024-03-05" thus
// gives tm_year 124, tm_mon 2 and tm_mday 5, and parsing ends there; a fraction after the seconds
// is ignored in the same way.
std::tm ParseIsoTime(std::string_view text) {
    struct Field {
        int std::tm::*member;
        int least, most, origin;
        char follower;
    };
    constexpr Field kFields[] = {{&std::tm::tm_year, 0, 9999, 1900, '-'}, {&std::tm::tm_mon, 1, 12, 1, '-'},
                                 {&std::tm::tm_mday, 1, 31, 0, 'T'},      {&std::tm::tm_hour, 0, 23, 0, ':'},
                                 {&std::tm::tm_min, 0, 59, 0, ':'},       {&std::tm::tm_sec, 0, 60, 0, 'Z'}};

    std::tm time{};
    const char* at = text.data();
    const char* end = at + text.size();
    for (const Field& field : kFields) {
        int number = 0;
        const auto [stop, error] = std::from_chars(at, end, number);
        if (error != std::errc{} || number < field.least || number > field.most) break;
        time.*field.member = number - field.origin;
        if (stop == end || *stop != field.follower) break;
        at = stop + 1;
    }
    return time;
}

bool is_number(std::string_view text) {
    return text.find_first_not_of("0123456789.,-") == std::string_view::npos &&
           std::any_of(text.begin(), text.end(), IsDigit);
}

std::string clean_name(std::string_view name) {
    constexpr std::string_view kRemoved = " `~!@#^&*()+-=[]{}\\|;:\"'<>?,/.";
    std::string clean;
    for (const char c : name) {
        if (c == '%') {
            clean += "Pct";
        } else if (c == '$') {
            clean += "Dlr";
        } else if (kRemoved.find(c) == std::string_view::npos) {
            clean += c;
        }
    }
    // A leading digit gets an underscore in front: "5% rate" becomes "_5Pctrate". The emptiness
    // test must precede front().
    return !clean.empty() && IsDigit(clean.front()) ? "_" + clean : clean;
}

std::string GetFileExtension(std::string_view fileName) {
    const std::size_t stop = fileName.rfind('.');
    return stop == std::string_view::npos ? "" : std::string(fileName.substr(stop));
}

}  // namespace Vantrel::Qor::Utils
