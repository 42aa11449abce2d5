#pragma once

#include <string>
#include <string_view>

#include "foundation/names.h"
#include "sql/database/connection.h"

namespace Vantrel::Qor::Managed {

/// The text with every byte that is not part of a UTF-8 character replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

/// Appends a JSON string. Fails the query when the text is not UTF-8.
void AppendJsonString(std::string& out, std::string_view text);

/// Appends the JSON value of one column of the statement's current row. Fails the query for a text that is
/// not UTF-8, and for a date that is none.
void AppendCellValue(std::string& out, const Utils::Statement& row, int column, DataType type);

}  // namespace Vantrel::Qor::Managed
