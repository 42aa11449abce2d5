/*
 * Turns request text into names, numbers and tokens, and reports malformed text by throwing a
 * Refusal. The free functions keep no state; Scanner holds a view of the text, which must outlive
 * it, and a position that moves forward as tokens are taken. Its readers go through Peek, which
 * skips blanks first, and a missing token ends in Fail and then BadRequest, so a caller gets
 * either the token or a 400.
 */
#include "standin/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace standin {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// Maps ASCII letters alone, whatever the locale, so the bytes of a multi-byte UTF-8 character pass
// through unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool in_word(char c) {
    return (lower(c) >= 'a' && lower(c) <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

}  // namespace

void BadRequest(const std::string& message) {
    throw Refusal(400, message);
}

void NotFound(std::string_view name, std::string_view kind) {
    throw Refusal(404,
                  "'" + std::string(name) + "' can not be found in collection of type '" + std::string(kind) + "'.");
}

std::string Lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = lower(c);
    return result;
}

std::string Key(std::string_view name) {
    std::string key = Lower(name);
    if (key.find(' ') != std::string::npos) std::erase(key, ' ');
    return key;
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Bracketed(std::string_view name) {
    std::string result = "[";
    for (const char c : name) result.append(c == ']' ? 2 : 1, c);
    return result + "]";
}

std::string PercentDecode(std::string_view text) {
    std::string result;
    // The search goes on in the remainder, not in the result, so a decoded "%" is not decoded
    // again: "%2541" gives "%" and then the rest "41", hence "%41".
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%')) {
        const std::string_view digits = text.substr(at + 1, 2);
        const char* end = digits.data() + digits.size();
        unsigned char byte = 0;
        // from_chars accepts "4g" after one digit, so its end pointer is compared too. The size
        // test also makes sure that remove_prefix has three characters to take away.
        if (digits.size() != 2 || std::from_chars(digits.data(), end, byte, 16).ptr != end) {
            BadRequest("Invalid percent-encoding in '" + std::string(text) + "'.");
        }
        result.append(text.substr(0, at)).push_back(static_cast<char>(byte));
        text.remove_prefix(at + 3);
    }
    return result.append(text);
}

std::string Base64Decode(std::string_view text) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string result;
    std::size_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const std::size_t digit = kAlphabet.find(c);
        // Padding, like anything else outside the alphabet, ends the decoding, and what has been
        // decoded so far is returned.
        if (digit == std::string_view::npos) break;
        bits = bits << 6 | digit;
        count += 6;
        // For "QQ==" two digits of 16 give 16 << 6 | 16 = 1040 with 12 bits; 1040 >> 4 is 65, an
        // "A", and the four bits left over are dropped.
        if (count >= 8) {
            count -= 8;
            result.push_back(static_cast<char>(bits >> count));
        }
    }
    return result;
}

std::string NumberText(double number) {
    std::array<char, 32> buffer{};
    char* const end = buffer.data() + buffer.size();
    // The shortest form of 100000 is "1e+05", which nobody expects of a count.
    const bool whole = number == std::trunc(number) && std::abs(number) < 1e15;
    // Below 1e15 a whole double converts to long long exactly, so 100000 is written in full; 2.5
    // and 1e15 take the second branch.
    return {buffer.data(), whole ? std::to_chars(buffer.data(), end, static_cast<long long>(number)).ptr
                                 : std::to_chars(buffer.data(), end, number).ptr};
}

std::optional<double> ParseNumber(std::string_view text) {
    double number = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars reads "inf" and "nan" as numbers and stops without an error before trailing
    // characters, so both are tested here. Empty text fails through `ec`.
    if (read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::vector<std::string_view> SplitOutside(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A doubled quote flips the flag twice and leaves it as it was. Split at commas,
        // "f(a,b),'x,y'" gives "f(a,b)" and "'x,y'".
        if (text[i] == '\'') quoted = !quoted;
        if (quoted) continue;
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (text[i] == separator && depth == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

char Scanner::Peek() {
    _position = std::min(_text.find_first_not_of(kBlanks, _position), _text.size());
    return _position < _text.size() ? _text[_position] : '\0';
}

bool Scanner::Take(char symbol) {
    if (Peek() != symbol) return false;
    ++_position;
    return true;
}

bool Scanner::TakeWord(std::string_view word) {
    // The word is read whole before it is compared, so "select" is not taken from "selected".
    // Lowering keeps the length, which makes word.size() the right step.
    if (Lower(next_word()) != Lower(word)) return false;
    _position += word.size();
    return true;
}

void Scanner::Expect(char symbol) {
    if (!Take(symbol)) Fail(std::string("'") + symbol + "'");
}

void Scanner::ExpectWord(std::string_view word) {
    if (!TakeWord(word)) Fail(std::string(word));
}

void Scanner::ExpectEnd() {
    if (!AtEnd()) Fail("the end");
}

std::string Scanner::Word() {
    const std::string_view word = next_word();
    if (word.empty()) Fail("a name");
    _position += word.size();
    return std::string(word);
}

std::string Scanner::Enclosed(char close) {
    Peek();
    std::string result;
    for (;;) {
        // The search starts one past the position, which is first the opening character and later
        // the second half of a doubled `close`. In "[a]]b]" the first "]" is at 2 and another
        // follows at 3, so "a]" is kept; the search from 4 ends at 5 and the result is "a]b".
        const std::size_t end = _text.find(close, _position + 1);
        if (end == std::string_view::npos) Fail(std::string("a closing ") + close);
        result.append(_text.substr(_position + 1, end - _position - 1));
        _position = end + 1;
        if (_position == _text.size() || _text[_position] != close) return result;
        result.push_back(close);
    }
}

std::string Scanner::Quoted() {
    if (Peek() != '\'') Fail("a quoted text");
    return Enclosed('\'');
}

double Scanner::Number() {
    Peek();
    // The set has no exponent, so "1e5" reads as 1 and leaves "e5", while "1-2" is read whole and
    // refused.
    const std::size_t end = std::min(_text.find_first_not_of("-.0123456789", _position), _text.size());
    const std::optional<double> number = ParseNumber(_text.substr(_position, end - _position));
    if (!number) Fail("a number");
    _position = end;
    return *number;
}

void Scanner::Skip() {
    const char next = Peek();
    if (next == '[' || next == '\'' || next == '"') {
        Enclosed(next == '[' ? ']' : next);
    } else {
        // A symbol makes an empty word, so one character is passed instead; the outer min holds
        // the position at the end of the text.
        _position = std::min(_position + std::max<std::size_t>(next_word().size(), 1), _text.size());
    }
}

void Scanner::Fail(const std::string& expected) const {
    BadRequest("Syntax error at or near '" + std::string(_text.substr(_position, 60)) + "', character position " +
               std::to_string(_position) + ": expected " + expected + ".");
}

std::string_view Scanner::next_word() {
    Peek();
    std::size_t end = _position;
    while (end < _text.size() && in_word(_text[end])) ++end;
    return _text.substr(_position, end - _position);
}

}  // namespace standin
