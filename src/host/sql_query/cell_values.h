#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/names.h"
#include "sql/database/connection.h"
#include "sql/database/database_client.h"

namespace Vantrel::Qor::Managed {

/// The text with every byte that is not part of a UTF-8 character replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

/// Appends a JSON string. Fails the query when the text is not UTF-8.
void AppendJsonString(std::string& out, std::string_view text);

/// Lays out the cells of a statement's rows by the types of their columns, one {"Value":...} for each.
class CellWriter {
public:
    /// `stop`, which may be empty, is run between the pieces of a long text.
    explicit CellWriter(std::vector<DataType> types, Utils::StopCheck stop = {});

    /// Appends the cells of the statement's current row, separated by commas. Fails the query for a text that is not
    /// UTF-8, and for a date that is none.
    void AppendRow(std::string& out, const Utils::Statement& row);

private:
    const std::vector<DataType> _types;
    const Utils::StopCheck _stop;
    const std::size_t _room;
    /// Where the cells of a bounded length and short plain texts are laid out, until another text or the row's end
    /// sends them on.
    const std::unique_ptr<char[]> _pending;
};

}  // namespace Vantrel::Qor::Managed
