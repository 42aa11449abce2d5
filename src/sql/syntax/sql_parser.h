#pragma once

#include <memory>
#include <string_view>

#include "sql/syntax/statements.h"

namespace sql {

class SQLParser {
public:
    SQLParser() = delete;

    /// Parses one or more statements. The result is valid, with at least one statement, or tells the first error; it
    /// is null only when no lexer could be created. Safe to call from several threads.
    static std::unique_ptr<SQLParserResult> parseSQLString(std::string_view text);
};

}  // namespace sql
