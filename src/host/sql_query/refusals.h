#pragma once

#include <string>
#include <string_view>

#include "sql/syntax/statements.h"
#include "sql/text/rewriting.h"

// The details of a refusal of a statement, which say what in it is refused and why.
namespace Vantrel::Qor::Managed {

/// The texts that a statement went through on its way to the parser.
struct StatementTexts {
    /// As the host wrote it.
    std::string_view written;
    /// As it was parsed.
    std::string_view parsed;
    /// Where the text without the option block came from in `written`.
    const sql::Origins& withoutOptions;
    /// Where `parsed` came from in the text without the option block.
    const sql::Origins& rewritten;
};

/// The parser's reason, with its line and column in the host's text, both from 1: "syntax error, unexpected '!' at
/// 1:33". `result` is one that is not valid.
std::string SyntaxErrorDetails(const sql::SQLParserResult& result, const StatementTexts& texts);

/// Which table a statement that reads no single view names, and why that is no view to read.
std::string UnknownTableDetails(sql::SelectStatement& statement);

}  // namespace Vantrel::Qor::Managed
