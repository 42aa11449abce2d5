#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

/// Why a request is refused; it becomes the error reply.
struct Refusal : std::runtime_error {
    Refusal(int http_status, const std::string& message) : std::runtime_error(message), status(http_status) {}

    int status;
    /// Where a process failed.
    std::string process_error;
};

/// Throws a 400.
[[noreturn]] void BadRequest(const std::string& message);
/// Throws a 404.
[[noreturn]] void NotFound(std::string_view name, std::string_view kind);

std::string Lower(std::string_view text);
/// A name as it is matched: without blanks, in lower case.
std::string Key(std::string_view name);
std::string_view Trim(std::string_view text);
/// The name in square brackets, with each "]" doubled.
std::string Bracketed(std::string_view name);
/// Refuses a "%" that two hexadecimal digits do not follow.
std::string PercentDecode(std::string_view text);
std::string Base64Decode(std::string_view text);
/// The shortest digits that read back as the same number.
std::string NumberText(double number);
/// Nothing unless the whole text is one finite number.
std::optional<double> ParseNumber(std::string_view text);
/// Splits at each separator that stands outside parentheses and single quotes.
std::vector<std::string_view> SplitOutside(std::string_view text, char separator);

/// Reads the tokens that paths, filters, MDX and process code have in common. Blanks before a token are skipped, and
/// whatever is expected but missing is refused.
class Scanner {
public:
    explicit Scanner(std::string_view text) : _text(text) {}

    bool AtEnd() { return Peek() == '\0' && _position == _text.size(); }
    /// The next character; zero at the end.
    char Peek();
    bool Take(char symbol);
    /// Takes a whole word, in any letter case.
    bool TakeWord(std::string_view word);
    void Expect(char symbol);
    void ExpectWord(std::string_view word);
    void ExpectEnd();
    /// Letters, digits, "_" and "$".
    std::string Word();
    /// The text from the next character up to `close`, which stands for itself when it is doubled.
    std::string Enclosed(char close);
    /// A text in single quotes.
    std::string Quoted();
    double Number();
    /// Passes over one word, quoted text, bracketed name or symbol.
    void Skip();
    [[noreturn]] void Fail(const std::string& expected) const;

private:
    std::string_view next_word();

    std::string_view _text;
    std::size_t _position = 0;
};

}  // namespace standin
