#pragma once

#include <string>
#include <string_view>

#include "foundation/query_options.h"

// What is done to a host's SQL before it is parsed. Neither step looks inside quotes or comments.
namespace sql {

/// Removes the first option block, "[vexlink.key=value;...]", and every repetition of it, and returns its options.
/// Raises a Utils::Error that names the option for a key that is none of the five, an item without a value, and a value
/// of "vexlink.limit" or "vexlink.skip" that is not a number of rows.
Vantrel::Qor::QueryOptions extractOptions(std::string& text);

/// Turns the ODBC forms into ones that the parser and SQLite know, gives every SELECT a FROM and drops the comments.
std::string makeSqliteCompliant(std::string_view text);

/// A rewritten statement that goes to SQLite as text, without what only the parser needs: type names become text
/// constants, and the FROM that was added is taken out again.
std::string forDirectExecution(std::string_view rewritten);

}  // namespace sql
