#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/error.h"
#include "host/sql_query/result_columns.h"
#include "qor/callbacks.h"
#include "sql/database/connection.h"
#include "sql/database/database_client.h"

namespace Vantrel::Qor::Managed {

/// The "ErrorInfo" member of a document: the success form for null.
std::string WriteErrorInfo(const Utils::Error* error);

/// The JSON document that answers an SQL query, on its way to the host's stream: a head, rows, a tail, and then
/// Succeed; or Fail at any point. Whatever has happened before, either of those two completes a valid document.
class ResultStream {
public:
    explicit ResultStream(OutputStream& output) : _output(output) {}

    void WriteHead(std::string_view cube, std::string_view view, const std::vector<ResultColumn>& columns);

    /// Writes the statement's rows, one cell for each type, and hands them to the host. `stop`, which may be empty, is
    /// also run while a long text is written out.
    void WriteRows(Utils::Statement& rows, const std::vector<DataType>& types, const Utils::StopCheck& stop = {});
    /// Rows that are JSON already, separated by commas.
    void WriteRows(std::string_view rows);
    /// One row that holds the expressions' own texts; nothing is evaluated.
    void WriteConstantRow(const sql::ExprList& selectList);

    /// Closes the rows. A metadata answer gives its count, also 0, and its cellset's id unless that is empty.
    void WriteTail(std::string_view cellsetId = {}, std::optional<std::int32_t> rowCount = std::nullopt);

    void Succeed();
    /// When it is the host's stream that failed, nothing more is written, and that failure is thrown instead.
    void Fail(const Utils::Error& error);

private:
    enum class Stage { Start, Rows, End };

    void start_row();
    void end_row();
    void finish(const Utils::Error* error);
    void send();

    OutputStream& _output;
    std::exception_ptr _outputFailure;
    Stage _stage = Stage::Start;
    bool _hasRows = false;
    std::string _buffer;
    /// How much of the buffer is whole pieces; a failure discards the rest.
    std::size_t _complete = 0;
};

}  // namespace Vantrel::Qor::Managed
