/*
 * Words the details of two refusals. For a syntax error, the parser's line and column become a
 * byte offset in the parsed text, which is traced back to the host's text, where the character and
 * its place are looked up. For a statement that names no view to read, the innermost query's FROM
 * is judged first, and then the tables found in the whole statement. Offsets count bytes;
 * characters are counted just for the column that is shown.
 */
#include "host/sql_query/refusals.h"

#include <algorithm>

#include "foundation/strings.h"
#include "sql/syntax/walk.h"

namespace Vantrel::Qor::Managed {
namespace {

/// Of a text that the lexer counted in lines and bytes from 0.
std::size_t offset_of(std::string_view text, std::int32_t line, std::int32_t column) {
    std::size_t start = 0;
    for (std::int32_t i = 0; i < line && start < text.size(); ++i) {
        const std::size_t end = text.find('\n', start);
        start = end == std::string_view::npos ? text.size() : end + 1;
    }
    return std::min(text.size(), start + static_cast<std::size_t>(std::max(column, 0)));
}

/// "line:column", both from 1, the column in characters.
std::string place_of(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, offset);
    // Without a line break before the offset, rfind gives npos, and adding 1 wraps that to 0, the
    // start of the text.
    const std::size_t lineStart = before.rfind('\n') + 1;
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    // Continuation bytes are left out, so a two-byte character before the offset moves the column
    // by one, not two.
    const auto column = std::count_if(before.begin() + static_cast<std::ptrdiff_t>(lineStart), before.end(),
                                      [](char c) { return !Utils::IsUtf8Continuation(c); }) +
                        1;
    return std::to_string(line) + ":" + std::to_string(column);
}

/// The character at `offset`, quoted as the parser quotes one-character tokens.
std::string character_at(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return "$end";
    std::size_t end = offset + 1;
    while (end < text.size() && Utils::IsUtf8Continuation(text[end])) ++end;
    const std::string character(text.substr(offset, end - offset));
    return character == "'" ? "\"'\"" : "'" + character + "'";
}

/// Whether the lexer takes the character at `offset` for no token, and so for the end of the text.
bool is_stray(std::string_view text, std::size_t offset) {
    // The real end of the text is not stray, so a statement that breaks off keeps its "unexpected
    // $end".
    if (offset >= text.size()) return false;
    const char c = text[offset];
    // A quote counts as stray when no second one of its kind follows it.
    if (c == '\'' || c == '"') return text.find(c, offset + 1) == std::string_view::npos;
    constexpr std::string_view kTokens = "-%()*+,./:;<=>?^{}_";
    return !Utils::IsLetter(c) && !Utils::IsDigit(c) && !Utils::IsWhiteSpace(c) &&
           kTokens.find(c) == std::string_view::npos;
}

std::string names_of(const std::vector<const sql::TableRef*>& tables) {
    std::vector<std::string> names;
    names.reserve(tables.size());
    for (const sql::TableRef* table : tables) {
        names.push_back(table->subquery ? "a sub-select" : "[" + table->getName() + "]");
    }
    return Utils::Join(names, ", ");
}

}  // namespace

std::string SyntaxErrorDetails(const sql::SQLParserResult& result, const StatementTexts& texts) {
    const std::size_t parsed = offset_of(texts.parsed, result.getErrorLine(), result.getErrorColumn());
    // The options were taken out before the rewriting, so the rewriting is undone first. In the
    // other order, each map would be asked about offsets of a text that it does not describe.
    const std::size_t written = texts.withoutOptions.Of(texts.rewritten.Of(parsed));
    // The parser names a character that begins no token as an undefined token, or as the end of the text that it
    // takes it for.
    std::string reason = result.getErrorMessage();
    const std::string unexpected = "unexpected " + character_at(texts.written, written);
    Utils::replaceStringInPlace(reason, "unexpected $undefined", unexpected);
    if (is_stray(texts.parsed, parsed)) Utils::replaceStringInPlace(reason, "unexpected $end", unexpected);
    return reason + " at " + place_of(texts.written, written);
}

std::string UnknownTableDetails(sql::SelectStatement& statement) {
    const sql::TableRef* from = statement.innermostQuery().from.get();
    if (from && from->kind == sql::TABLE_CROSS_PRODUCT) {
        return "FROM lists " + names_of(from->listInTextOrder()) +
               " without a condition that joins them, so none of them is the view that the statement reads. Name "
               "the view first, and join the others to it with JOIN ... ON.";
    }
    if (from && from->kind == sql::TABLE_NAME && from->name.empty()) return "FROM names a table without a name.";
    // Holds pointers into the statement's tree. A table under the NO_TABLE_SPECIFIED name stands
    // for a missing FROM, so it must not be listed as one that is read.
    std::vector<const sql::TableRef*> tables;
    sql::walk(statement, {.onTable = [&](const sql::TableRef& table) {
                  if (table.kind == sql::TABLE_NAME && table.name != sql::Constants::NO_TABLE_SPECIFIED) {
                      tables.push_back(&table);
                  }
              }});
    if (!tables.empty()) {
        return "The first SELECT has no FROM, so the statement reads no view, although it reads " + names_of(tables) +
               " elsewhere. Begin with the SELECT that reads the view.";
    }
    // Reached when no named table was found anywhere, so there is nothing to point to but the rule
    // for constants.
    return "A SELECT without FROM is answered with its constants as they stand, which a WHERE, GROUP BY, LIMIT "
           "or * would change.";
}

}  // namespace Vantrel::Qor::Managed
