#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sql/syntax/statements.h"

namespace sql {

/// Where a token or a grammar symbol stands in the text; everything counts from 0.
struct ParseLocation {
    std::int32_t firstLine = 0;
    std::int32_t firstColumn = 0;
    std::int32_t lastLine = 0;
    std::int32_t lastColumn = 0;
    std::int32_t totalColumn = 0;  ///< The offset just after it.
    bool isQuoted = false;         ///< The token is a name in double quotes.
};

/// What the lexer and the grammar share during one parse.
struct ParseState {
    /// A token that makes the text invalid even when the grammar accepts it.
    struct Objection {
        const char* token;
        ParseLocation location;
    };

    void* scanner = nullptr;
    ParseLocation location;       ///< Of the last piece of text matched.
    std::int32_t numberEnd = -1;  ///< The offset after the last number.
    std::int32_t quotedEnd = -1;  ///< The offset after the last double-quoted name.
    std::optional<Objection> objection;
    std::vector<Expr*> placeholders;  ///< Read since the last PREPARE.
    std::unique_ptr<SQLParserResult> result;

    /// Replaces the result by an invalid one.
    void fail(std::string message, const ParseLocation& where) {
        result = std::make_unique<SQLParserResult>();
        result->setIsValid(false);
        result->setErrorDetails(std::move(message), where.firstLine, where.firstColumn);
    }
};

}  // namespace sql
