#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/query_options.h"

// What is done to a host's SQL before it is parsed. Neither step looks inside quotes or comments.
namespace sql {

/// Where the pieces of a changed text came from, so that a place in it can be named in the text that the host wrote.
class Origins {
public:
    /// Notes that what begins at `changed` is the piece of `length` bytes at `original` in the earlier text.
    void Add(std::size_t changed, std::size_t original, std::size_t length);
    /// The offset in the earlier text of the byte at `offset`; one that the change added is placed after the piece
    /// before it. Without pieces, the offset itself.
    std::size_t Of(std::size_t offset) const;

private:
    struct Piece {
        std::size_t changed;
        std::size_t original;
        std::size_t length;
    };
    std::vector<Piece> _pieces;
};

/// Removes the first option block, "[vexlink.key=value;...]", and every repetition of it, and returns its options.
/// Raises a Utils::Error that names the option for a key that is none of the five, an item without a value, and a value
/// of "vexlink.limit" or "vexlink.skip" that is not a number of rows.
/// `origins`, when given, learns where the rest came from.
Vantrel::Qor::QueryOptions extractOptions(std::string& text, Origins* origins = nullptr);

/// Turns the ODBC forms into ones that the parser and SQLite know, gives every SELECT a FROM and drops the comments.
std::string makeSqliteCompliant(std::string_view text, Origins* origins = nullptr);

/// A rewritten statement that goes to SQLite as text, without what only the parser needs: type names become text
/// constants, and the FROM that was added is taken out again.
std::string forDirectExecution(std::string_view rewritten);

}  // namespace sql
