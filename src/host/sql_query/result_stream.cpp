/*
 * Builds the answer as JSON text in one buffer and hands it to the host in pieces: after the head,
 * whenever whole rows fill the buffer, and at the end. The stage records which brackets are still
 * open, so that finish can close them, and _complete marks the end of the last whole piece in the
 * buffer. A failure cuts the buffer back to that mark, so half a row never reaches the host.
 */
#include "host/sql_query/result_stream.h"

#include <utility>

#include "foundation/escape.h"
#include "foundation/format.h"
#include "host/sql_query/cell_values.h"

namespace Vantrel::Qor::Managed {
namespace {

// A threshold and not a cap: it is compared after a whole row, so one long row can take the buffer
// well past it.
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::string_view kCellStart = R"({"Value":)";

/// For a text that must never break the document.
std::string escaped(std::string_view text) {
    return Utils::EscapeJson(ValidUtf8(text));
}

// The text before the value carries the comma, key and colon; AppendJsonString adds the quotes
// itself.
void append_member(std::string& out, std::string_view before, std::string_view text) {
    AppendJsonString(out += before, text);
}

}  // namespace

std::string WriteErrorInfo(const Utils::Error* error) {
    // Success uses an empty record, so both forms have the same members.
    const Utils::Error record = error ? *error : Utils::Error();
    return Utils::format(
        R"("ErrorInfo" : {"Success":%s,"ErrorCode":"%s","Details":"%s","Message":"%s","Method":"%s","StackTrace":"%s"})",
        error ? "false" : "true", escaped(record.code), escaped(record.details), escaped(record.message),
        escaped(record.method), escaped(record.stackTrace));
}

void ResultStream::WriteHead(std::string_view cube, std::string_view view, const std::vector<ResultColumn>& columns) {
    append_member(_buffer, R"({"Results":{"CubeName":)", cube);
    append_member(_buffer, R"(,"ViewName":)", view);
    _buffer += R"(,"Columns":[)";
    for (const ResultColumn& column : columns) {
        if (&column != columns.data()) _buffer += ',';
        append_member(_buffer, R"({"Name":)", column.name);
        append_member(_buffer, R"(,"DataType":)", column.dataType);
        append_member(_buffer, R"(,"ColumnType":)", column.columnType);
        _buffer += '}';
    }
    _buffer += R"(],"Rows":[)";
    // The stage changes once the head is whole. Until then _complete is 0, so Fail drops the
    // fragment and writes an empty result in its place.
    _stage = Stage::Rows;
    send();
}

void ResultStream::WriteRows(Utils::Statement& rows, const std::vector<DataType>& types, const Utils::StopCheck& stop) {
    CellWriter cells(types, stop);
    while (rows.Next()) {
        start_row();
        cells.AppendRow(_buffer, rows);
        end_row();
    }
    send();
}

void ResultStream::WriteRows(std::string_view rows) {
    if (rows.empty()) return;
    if (std::exchange(_hasRows, true)) _buffer += ',';
    _buffer += rows;
    send();
}

void ResultStream::WriteConstantRow(const sql::ExprList& selectList) {
    start_row();
    for (const sql::ExprPtr& item : selectList) {
        if (&item != selectList.data()) _buffer += ',';
        _buffer += kCellStart;
        // An integer goes out as a bare number and anything else as a string of its name: 5 gives
        // {"Value":5}.
        if (item->isType(sql::EXPR_LITERAL_INT)) {
            _buffer += std::to_string(item->intValue);
        } else {
            AppendJsonString(_buffer, item->name);
        }
        _buffer += '}';
    }
    end_row();
}

void ResultStream::WriteTail(std::string_view cellsetId, std::optional<std::int32_t> rowCount) {
    _buffer += ']';
    if (!cellsetId.empty()) _buffer += R"(,"CellsetID":")" + escaped(cellsetId) + '"';
    if (rowCount) _buffer += R"(,"RowCount":)" + std::to_string(*rowCount);
    // The outer object stays open for the ErrorInfo member, which finish appends. Marking the tail
    // as complete keeps it when a failure follows.
    _buffer += "},";
    _complete = _buffer.size();
    _stage = Stage::End;
}

void ResultStream::Succeed() {
    if (_stage == Stage::Start) _buffer += '{';
    finish(nullptr);
}

void ResultStream::Fail(const Utils::Error& error) {
    if (_outputFailure) std::rethrow_exception(_outputFailure);
    // Must come before the tail is added. With whole rows up to byte 300 and a broken one up to
    // 340, the buffer shrinks to 300 and the closing bracket follows a whole row.
    _buffer.resize(_complete);
    if (_stage == Stage::Start) _buffer += R"({ "Results": {"CubeName":"","ViewName":"","Columns":[],"Rows":[]},)";
    finish(&error);
}

void ResultStream::finish(const Utils::Error* error) {
    if (_stage == Stage::Rows) WriteTail();
    _buffer += WriteErrorInfo(error) + '}';
    send();
}

void ResultStream::start_row() {
    // The comma belongs to the row that it precedes, so it is discarded along with a broken row.
    _buffer += _hasRows ? ",[" : "[";
}

void ResultStream::end_row() {
    _buffer += ']';
    _hasRows = true;
    _complete = _buffer.size();
    if (_complete >= kBufferSize) send();
}

void ResultStream::send() try {
    if (_buffer.empty()) return;
    _output.Write(_buffer.data(), _buffer.size());
    _output.Flush();
    _buffer.clear();
    _complete = 0;
} catch (...) {
    // Kept for Fail, which must not write to a stream that has already failed, perhaps halfway
    // through a piece.
    _outputFailure = std::current_exception();
    throw;
}

}  // namespace Vantrel::Qor::Managed
