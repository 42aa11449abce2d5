/*
 * Takes one cellset reply from its text to rows in the view or in its writer. The order is fixed:
 * ParseJson splits the cells from the rest, ReadMetadata stores the axes and counts in the view,
 * and ReadCells then checks and places the cells by those counts. Because the counts and row
 * members stay in the view, a later reply without axes can be read against them. The number and
 * order of the cells are checked before the first one is handed on.
 */
#include "objects/view_parser.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "foundation/json_needs.h"
#include "objects/view_requests.h"
#include "objects/view_writer.h"
#include "odata/response.h"
#include "platform/clock.h"

namespace Vantrel::Qor::Objects {

// This entry insists on axes, although ReadMetadata can do without them: the reply has to describe
// its cellset by itself.
void View::parse(Definitions::ViewDefn& defn, const TM1API::Response& response, const QueryOptions& options) {
    ViewParser parser(*this, defn);
    CellsetReply reply = parser.ParseJson(response);
    if (!reply.Document["Axes"].IsArray()) parser.RaiseMissing(kViewSource("parse"), "Axes");
    parser.ReadMetadata(reply.Document.Root());
    parser.ReadCells(reply, options);
}

CellsetReply ViewParser::ParseJson(const TM1API::Response& response) const {
    if (Utils::GetStreamLength(response.body) == 0) {
        _reporter.Raise(kViewSource("parse"), Section::ServerResponses, "ERR_TM1_NORESPONSE");
    }
    // The columns that the view expects; when the reply has as many, each row takes its cells as they were read.
    CellsetReply reply(_view.Writer != nullptr, std::max(_view.ColumnCount, 0));
    if (!reply.Document.Parse(*response.body, "Cells", reply.Cells)) {
        _reporter.Raise(kViewSource("parse"), Section::ServerResponses, "ERR_TM1_INVALIDRESPONSE", *response.body);
    }
    return reply;
}

void ViewParser::ReadMetadata(Json::Node cellset) {
    // What a reply leaves out keeps the value that the view already holds; the cube name below
    // works the same way.
    _view._cellsetId = cellset["ID"].String(_view._cellsetId);
    const Json::Node cube = cellset["Cube"];
    _view.CubeName = cube["Name"].String(_view.CubeName);
    const auto read_time = [&](std::string_view name, std::tm& time) {
        if (cube[name].IsString()) time = Utils::ParseIsoTime(cube[name].View());
    };
    read_time("LastSchemaUpdate", _view.LastSchemaUpdate);
    read_time("LastDataUpdate", _view.LastDataUpdate);
    // An existing row set is kept, since the rows of a further page are appended to it.
    if (!_view.RowSet) _view.RowSet = std::make_shared<ViewRowSet>();

    // The server counts the cells only on request, and there are always as many as the axes span: a count that says
    // otherwise belongs to another cellset. A reply without axes goes on in the cellset whose axes the view holds.
    const Json::Node axes = cellset["Axes"];
    std::uint64_t cells = std::max(_view.CellCount, 0);
    if (axes.Exists()) {
        const Json::Node rowAxis = second_axis_is_rows(axes) ? axes.At(1) : Json::Node();
        // Must come before the product below, as it sets ColumnCount. Without a row axis the
        // cellset is a single row; with 3 row tuples and 4 columns it spans 12 cells.
        parse_axes(axes, rowAxis);
        const std::uint64_t rows = rowAxis.Exists() ? rowAxis["Tuples"].Size() : 1;
        cells = rows * _view.ColumnCount;
    }
    const Json::Node counted = cellset["Cells@odata.count"];
    // The fallback is the largest number there is, so a count that is no number counts as a
    // mismatch too.
    if (counted.Exists() && counted.Uint64(std::numeric_limits<std::uint64_t>::max()) != cells) {
        RaiseInconsistent(
            kViewSource("parse"),
            counted.IsUint64()
                ? Utils::format("The reply counts %u cells where its axes span %u.", counted.Uint64(), cells)
                : Utils::format("The reply's count of cells is no number; its axes span %u.", cells));
    }
    if (!axes.Exists()) return;
    _view.CellCount =
        static_cast<std::int32_t>(std::min<std::uint64_t>(cells, std::numeric_limits<std::int32_t>::max()));

    // A cellset without columns has no rows either, which also avoids dividing by zero.
    _view.RowCount = _view.ColumnCount > 0 ? _view.CellCount / _view.ColumnCount : 0;
    _reporter.Write(kViewSource("parse"), Level::Debug, Section::Views, {},
                    "View [%s] from cube [%s] has %u rows and %u columns, %u cells in all.", _defn.ViewName,
                    _defn.CubeName, _view.RowCount, _view.ColumnCount, _view.CellCount);
    PrepareWriter();
}

// Takes effect once per writer. The mapped fields come from the view's dimensions and columns, so
// the axes must have been read.
void ViewParser::PrepareWriter() const {
    if (_view.Writer && !_view.Writer->IsPrepared()) _view.Writer->Prepare(_view.BuildMappedFields(_defn));
}

void ViewParser::ReadCells(CellsetReply& reply, const QueryOptions& options) const {
    order_cells(reply, options);
    ReplyCells& cells = reply.Cells;
    // ParseJson chose how to read the cells by whether a writer was there. Setting or removing the
    // writer between the two calls is an error of the caller.
    if (cells.ValuesOnly() != (_view.Writer != nullptr)) {
        throw std::logic_error("The cells were read for another view.");
    }
    const std::int64_t start = Platform::ClockMilliseconds();

    // Every cell must have its column, and every row its members, before any of them is taken.
    const std::size_t width = std::max(_view.ColumnCount, 0);
    if (width == 0 && cells.Size() > 0) RaiseInconsistent(kViewSource("parse_structured"));
    // Rounded up, so that a last row with too few cells still counts: 10 cells at a width of 4
    // make 3 rows.
    std::size_t rows = width == 0 ? 0 : (cells.Size() + width - 1) / width;
    if (_defn.RowLimit > 0) {
        const auto limit = static_cast<std::uint64_t>(_defn.RowLimit);
        // With a limit of 100 and a Skip of 80, at most 20 rows remain. The inner minimum keeps a
        // Skip of 120 from wrapping below zero; it leaves 0 rows.
        rows = std::min(rows, limit - std::min(limit, options.Skip));
    }
    for (const auto& dimension : _view.RowDimensions) {
        const std::size_t members = dimension->Members.size();
        // Members are indexed by the row's place in the whole cellset. With 5 members and a Skip
        // of 3, two rows can be served and a third raises.
        if (rows > members - std::min(members, options.Skip)) RaiseInconsistent(kViewSource("parse_structured"));
    }

    if (_view.Writer) {
        // A writer still unprepared here means that no reply with axes has come before these
        // cells.
        if (!_view.Writer->IsPrepared()) RaiseMissing(kViewSource("parse"), "Axes");
        _view.Writer->WriteBatch(cells, _view, options);
        _reporter.Write(kViewSource("parse"), Level::Trace, Section::SQL, {},
                        "Inserted batch [%u] for view [%s] from cube [%s].  Time elapsed: %fs", options.BatchNumber,
                        _defn.ViewName, _defn.CubeName, Platform::SecondsSince(start));
    } else {
        parse_cells(cells, options.Skip, rows);
        _reporter.Write(kViewSource("parse"), Level::Trace, Section::SQL, {},
                        "Finished parsing cells for view [%s] from cube [%s].  Time elapsed: %fs", _defn.ViewName,
                        _defn.CubeName, Platform::SecondsSince(start));
    }
}

void ViewParser::order_cells(CellsetReply& reply, const QueryOptions& options) const {
    const Site site = kViewSource("parse_cells");
    Json::Require(_reporter, site, Section::Views, reply.Document.Root(), {{"Cells", Json::Kind::Array}});
    ReplyCells& cells = reply.Cells;

    // The cells of whole rows, from row `Skip` on, `Top` rows or all that are left.
    const std::uint64_t width = std::max(_view.ColumnCount, 0);
    const std::uint64_t total = std::max(_view.CellCount, 0);
    const auto rows_of_cells = [&](std::uint64_t rows) {
        // Compares by division, so a huge row number cannot overflow the product. With a width of
        // 4 and 12 cells in all, 2 rows give 8 cells and 5 rows give 12.
        return width == 0 || rows > total / width ? total : rows * width;
    };
    const std::uint64_t first = rows_of_cells(options.Skip);
    std::uint64_t count = total - first;
    // A Top of 0 means no limit. For a width of 4, 12 cells, Skip 1 and Top 1, `first` is 4 and
    // `count` is 4: ordinals 4 to 7.
    if (options.Top != 0) count = std::min(count, rows_of_cells(options.Top));
    if (cells.Size() != count) {
        RaiseInconsistent(site, Utils::format("The reply holds %u cells in place of %u.", cells.Size(), count));
    }
    // Taken as a number or a text, such a value would pass for one that the cube holds.
    if (cells.FirstOddValue() < cells.Size()) {
        RaiseInconsistent(site, Utils::format("Cell %u of the reply holds neither a number, a text nor null.",
                                              cells.FirstOddValue()));
    }

    // A reply in order, as the server sends it, needs no further look.
    if (cells.InOrder() && (count == 0 || cells.Ordinal(0) == first)) return;

    // The places are kept only from the first cell that is out of order on.
    std::vector<std::size_t> places;
    // The reply has exactly `count` cells, so if all fall in the range and none falls on a taken
    // place, they fill it without a gap.
    std::vector<bool> taken(count);
    for (std::size_t index = 0; index < count; ++index) {
        if (index == cells.FirstLacking()) {
            Json::RaiseUnmet(_reporter, site, Section::Views, {"Ordinal", Json::Kind::Number},
                             cells.Lacking() == ReplyCells::Lack::NumericOrdinal);
        }
        const std::uint64_t ordinal = cells.Ordinal(index);
        const std::uint64_t place = ordinal - first;
        // The first test must stay first: for an ordinal below `first` the subtraction has
        // wrapped, and `place` may not be used as an index.
        if (ordinal < first || place >= count || taken[place]) {
            RaiseInconsistent(site, Utils::format("The reply holds cell %u more than once, or out of the range from "
                                                  "%u to %u.",
                                                  ordinal, first, first + count - 1));
        }
        taken[place] = true;
        if (places.empty() && place != index) {
            places.resize(count);
            // The cells passed so far were in place and get their own index. For the places 0, 2,
            // 1 the list is created at index 1 and ends as 0, 2, 1.
            for (std::size_t earlier = 0; earlier < index; ++earlier) places[earlier] = earlier;
        }
        if (!places.empty()) places[index] = place;
    }
    if (!places.empty()) cells.Reorder(places);
}

// Appends `rows` rows to the row set. `firstRow` counts in the whole cellset and applies to the
// members, while the cells are counted from the start of this reply; ReadCells has checked that
// both suffice.
void ViewParser::parse_cells(ReplyCells& cells, std::size_t firstRow, std::size_t rows) const {
    ViewRowSet& rowSet = *_view.RowSet;
    rowSet.RowSetType = RowSetType::Structured;
    rowSet.StructuredRows.reserve(rowSet.StructuredRows.size() + rows);

    std::size_t cell = 0;
    for (std::size_t index = 0; index < rows; ++index) {
        _view.check_abort(Section::Views);
        ViewStructuredRow& row = rowSet.StructuredRows.emplace_back();
        row.RowData.reserve(_view.RowDimensions.size());
        for (const auto& dimension : _view.RowDimensions) row.RowData.push_back(dimension->Members[firstRow + index]);

        const std::size_t end = std::min(cell + _view.ColumnCount, cells.Size());
        // A row that was read as one run is taken over whole; otherwise its cells are moved one by
        // one.
        if (cells.IsRun(cell, end)) {
            row.Columns = cells.TakeRun(cell);
            cell = end;
            continue;
        }
        row.Columns.reserve(end - cell);
        for (; cell < end; ++cell) row.Columns.push_back(cells.Take(cell));
    }
    // Counts the rows of all pages so far, not just those added here.
    rowSet.RowCount = static_cast<std::int64_t>(rowSet.StructuredRows.size());
}

void ViewParser::RaiseMissing(const Site& site, std::string_view token) const {
    _reporter.Raise(site, Section::Views, "ERR_PARSE_TOKENNOTFOUND", token, token);
}

void ViewParser::RaiseInconsistent(const Site& site, std::string_view details) const {
    _reporter.Raise(site, Section::Views, "ERR_VIEW_INCONSISTENT", details, _defn.ViewName, _defn.CubeName);
}

}  // namespace Vantrel::Qor::Objects
