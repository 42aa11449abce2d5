/*
 * Maps converted SQL arguments to results for the string functions, and lists them in one table of
 * names, argument patterns and calls. A '!' in a pattern settles NULL before the code here runs,
 * so the bodies deal only with the NULLs that a '.' lets through. Most bodies are short and build
 * a std::string; repetition can reach SQLite's size limit, so it fills a LongText and checks for a
 * stop between copies. Bad positions end in an exception, in NULL or in 0, depending on the
 * function.
 */
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "sql/database/scalar_function.h"
#include "sql/syntax/expr.h"

// Lengths and positions count bytes, and positions start at 1.
namespace Vantrel::Qor::Utils::Sqlite {
namespace {

[[noreturn]] void reject_position() {
    throw std::out_of_range("invalid string position");
}

// A negative length takes all that there is.
std::size_t as_length(std::int64_t length) {
    // npos is cut down to the end of the text by the substr and replace calls that receive it.
    return length < 0 ? std::string::npos : static_cast<std::size_t>(length);
}

// `start` must be at least 1, since 0 would wrap around in the subtraction. For "b" in "abcb" from
// 3, the search begins at index 2, finds index 3 and returns 4.
std::int64_t position_of(std::string_view part, std::string_view text, std::int64_t start) {
    const std::size_t found = text.find(part, static_cast<std::size_t>(start - 1));
    return found == std::string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

/// The piece holds no zero byte, since a text argument ends at the first.
Result repeated(Args args, std::string_view piece, std::int64_t count) {
    // A count of zero or less gives an empty text, not NULL. An empty piece must leave here too,
    // or the loop below would never advance.
    if (count <= 0 || piece.empty()) return std::string();
    // Comes before the multiplication and the allocation, so that neither sees a size that SQLite
    // cannot hold.
    args.RequireRoom(0, static_cast<std::uint64_t>(count), piece.size());
    LongText text(piece.size() * static_cast<std::size_t>(count));
    std::memcpy(text.data(), piece.data(), piece.size());
    for (std::size_t done = piece.size(); done < text.size();) {
        // The last of these copies take a good part of a second for the longest text.
        args.CheckStop();
        // The filled part doubles each time: "ab" five times grows from 2 to 4, 8 and 10 bytes.
        // `more` never exceeds `done`, so source and target do not overlap, as memcpy requires.
        const std::size_t more = std::min(done, text.size() - done);
        std::memcpy(text.data() + done, text.data(), more);
        done += more;
    }
    return text;
}

Result length(Args args) {
    return std::int64_t{std::ssize(args.Text(0))};
}

// An empty text has no first byte and gives NULL. The cast keeps bytes above 127 positive.
Result ascii(Args args) {
    const std::string_view text = args.Text(0);
    if (text.empty()) return Null{};
    return std::int64_t{static_cast<unsigned char>(text.front())};
}

Result insert(Args args) {
    std::string text(args.Text(0));
    const std::int64_t start = args.Integer(1);
    // One past the end is allowed and appends: for "abc", 4 is valid and 5 is rejected.
    if (start < 1 || start > std::ssize(text) + 1) reject_position();
    text.replace(static_cast<std::size_t>(start - 1), as_length(args.Integer(2)), args.Text(3));
    return text;
}

Result locate(Args args) {
    const std::string_view text = args.Text(1);
    const std::int64_t start = args.Integer(2);
    // A start outside the text gives 0 instead of an error. An empty text therefore gives 0 even
    // for an empty part, where POSITION gives 1.
    return start < 1 || start > std::ssize(text) ? 0 : position_of(args.Text(0), text, start);
}

Result replace(Args args) {
    const std::string_view text = args.Text(0);
    const std::string_view search = args.Text(1);
    const std::string_view replacement = args.Text(2);
    // Only a longer replacement can make the text grow. An empty search text must not reach the
    // loop, which would find the same place forever.
    if (!search.empty() && replacement.size() > search.size()) {
        std::uint64_t count = 0;
        for (auto at = text.find(search); at != std::string_view::npos; at = text.find(search, at + search.size())) {
            ++count;
        }
        // For "a-a" with "a" replaced by "xyz", this asks for 3 bytes plus 2 times 2, the 7 bytes
        // of the result.
        args.RequireRoom(text.size(), count, replacement.size() - search.size());
    }
    return replaceString(text, search, replacement);
}

// A negative count returns the whole text here, whereas `right` rejects it.
Result left(Args args) {
    return std::string(args.Text(0).substr(0, as_length(args.Integer(1))));
}

Result right(Args args) {
    const std::string_view text = args.Text(0);
    const std::int64_t count = args.Integer(1);
    if (count < 0) reject_position();
    // The comparison keeps the subtraction from going below zero. For "abcde" and 2, the piece
    // starts at index 3 and is "de".
    return std::string(count >= std::ssize(text) ? text : text.substr(text.size() - as_length(count)));
}

Result substring(Args args) {
    const std::string_view text = args.Text(0);
    const std::int64_t start = args.Integer(1);
    // Keeps substr from throwing on a position past the end. An empty text gives NULL for every
    // start.
    if (start < 1 || start > std::ssize(text)) return Null{};
    return std::string(text.substr(static_cast<std::size_t>(start - 1), as_length(args.Integer(2))));
}

// Each side is trimmed unless `kind` names the other one, so any value but the two one-sided kinds
// trims both.
Result trimmed(sql::OperatorType kind, std::string_view characters, std::string_view original) {
    std::string text(original);
    if (kind != sql::OP_TRIM_LEADING) rtrim(text, characters);
    if (kind != sql::OP_TRIM_TRAILING) ltrim(text, characters);
    return text;
}

// The side arrives as the number of an enumerator, so reordering OperatorType changes what a given
// number means here.
sql::OperatorType trim_kind(Args args) {
    return static_cast<sql::OperatorType>(LeadingInt32(args.Text(0)));
}

constexpr Function kFunctions[] = {
    {"CONCAT", "!!", [](Args args) -> Result { return std::string(args.Text(0)).append(args.Text(1)); }},
    {"ASCII", "!", ascii},
    {"BIT_LENGTH", "!", [](Args args) -> Result { return 8 * std::int64_t{std::ssize(args.Text(0))}; }},
    {"CHAR_LENGTH", "!", length},
    {"CHARACTER_LENGTH", "!", length},
    {"SCALAR_INSERT", "!..!", insert},
    {"LCASE", "!", [](Args args) -> Result { return ToLower(args.Text(0)); }},
    {"LENGTH", "!", length},
    {"LOCATE", "!!.", locate},
    {"LTRIM", "!", [](Args args) { return trimmed(sql::OP_TRIM_LEADING, kWhiteSpace, args.Text(0)); }},
    {"OCTET_LENGTH", "!", length},
    {"POSITION", "!!", [](Args args) -> Result { return position_of(args.Text(0), args.Text(1), 1); }},
    {"REPEAT", "!.", [](Args args) -> Result { return repeated(args, args.Text(0), args.Integer(1)); }},
    {"REPLACE", "!!!", replace},
    {"SCALAR_RIGHT", "!.", right},
    {"SCALAR_LEFT", "!.", left},
    {"RTRIM", "!", [](Args args) { return trimmed(sql::OP_TRIM_TRAILING, kWhiteSpace, args.Text(0)); }},
    {"SPACE", ".", [](Args args) -> Result { return repeated(args, " ", args.Integer(0)); }},
    {"SUBSTRING", "!..", substring},
    // SQLite's own substring would take two arguments, which ODBC's does not.
    {"SUBSTRING", "..",
     [](Args) -> Result { throw std::invalid_argument("wrong number of arguments to function SUBSTRING()"); }},
    {"UCASE", "!", [](Args args) -> Result { return ToUpper(args.Text(0)); }},
    {"TRIM", "!!!", [](Args args) { return trimmed(trim_kind(args), args.Text(1), args.Text(2)); }},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Function> StringFunctions() {
    return kFunctions;
}

}  // namespace Vantrel::Qor::Utils::Sqlite
