#include <unordered_map>

#include "foundation/escape.h"
#include "objects/view_requests.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Objects {
namespace {

/// The spreading command that clears a cell.
constexpr std::string_view kClear = "C";

/// Builds the element bindings of a view's cells. Each binding ends in a comma.
class CellAddresses {
public:
    explicit CellAddresses(const View& view) : _view(view), _valueColumns(view.ValueColumns()) {}

    /// The bindings of the titles and of the row's members.
    std::string OfRow(const ViewStructuredRow& row) {
        if (!_titles) {
            _titles.emplace();
            for (const auto& title : _view.TitleDimensions) *_titles += bind(*title, title->Member.get());
        }
        if (row.RowData.size() != _view.RowDimensions.size()) refuse();
        // Without column dimensions a row is one cell, and a second value would overwrite the first.
        if (_view.ColumnDimensions.empty() && row.Columns.size() > 1) refuse();

        std::string binds = *_titles;
        for (std::size_t i = 0; i < row.RowData.size(); ++i)
            binds += bind(*_view.RowDimensions[i], row.RowData[i].get());
        return binds;
    }

    const std::string& OfColumn(std::size_t column) {
        const auto [entry, isNew] = _columns.try_emplace(column);
        for (std::size_t i = 0; isNew && i < _view.ColumnDimensions.size(); ++i) {
            entry->second += bind(*_view.ColumnDimensions[i], column_member(column, i));
        }
        return entry->second;
    }

private:
    const Member* column_member(std::size_t column, std::size_t dimension) const {
        if (column < _valueColumns.size() && !_valueColumns[column]->Members.empty()) {
            const auto& tuple = _valueColumns[column]->Members;
            return tuple.size() == _view.ColumnDimensions.size() ? tuple[dimension].get() : nullptr;
        }
        const auto& members = _view.ColumnDimensions[dimension]->Members;
        return column < members.size() ? members[column].get() : nullptr;
    }

    std::string bind(const ViewDimension& dimension, const Member* member) const {
        if (!member || member->Name.empty() || dimension.DimName.empty()) refuse();
        return '"' + TM1API::element_bind_path(dimension.DimName, hierarchy_of(dimension), member->Name) + "\",";
    }

    [[noreturn]] void refuse() const {
        ProcessReporter().Raise(kViewSource("WriteCells"), Section::Views, "ERR_VIEW_INCONSISTENT", {}, _view.ViewName,
                                _view.CubeName);
    }

    const View& _view;
    std::vector<std::shared_ptr<ViewColumn>> _valueColumns;
    std::optional<std::string> _titles;
    std::unordered_map<std::size_t, std::string> _columns;
};

/// What a cell that the host left empty is written as: the command that clears a numeric cell, the empty text else.
std::string_view text_to_write(const ViewDataValue& value) {
    if (!value.FormattedValue.empty()) return value.FormattedValue;
    return value.DataType == DataType::Numeric ? kClear : "";
}

/// Clearing a consolidation empties every cell below it, so the clears go first: a value written into one of those
/// cells in the same request stays.
void append_updates(std::string& body, const View& view, bool clear) {
    CellAddresses addresses(view);
    std::string clears;
    std::string values;
    for (const ViewStructuredRow& row : view.RowSet->StructuredRows) {
        if (row.Columns.empty()) continue;
        const std::string rowBinds = addresses.OfRow(row);
        for (std::size_t position = 0; position < row.Columns.size(); ++position) {
            view.check_abort(Section::Views);
            const ViewColumnData& cell = row.Columns[position];
            // A cell that came back empty and was left so has nothing to write, and no text that a number takes.
            if (!clear && cell.Value().DataType == DataType::Null && cell.Value().FormattedValue.empty()) continue;
            const bool clears_cell = clear || cell.Value().FormattedValue.empty();
            std::string& updates = clears_cell ? clears : values;
            if (!updates.empty()) updates += ',';
            updates.append(R"({ "Tuple@odata.bind" : [)").append(rowBinds);
            updates += addresses.OfColumn(cell.ColumnIndex.value_or(position));
            if (updates.back() == ',') updates.pop_back();
            updates += R"(],"Value" : ")";
            Utils::AppendEscapedJson(updates, clear ? kClear : text_to_write(cell.Value()));
            updates += R"(" })";
        }
    }
    body += clears;
    if (!clears.empty() && !values.empty()) body += ',';
    body += values;
}

void WriteCells(const View& view, bool clear) {
    std::string body = R"({"Updates":[)";
    if (view.RowSet) append_updates(body, view, clear);
    body += "]}";
    api_of(view).post(TM1API::path("Cubes('%s')/tm1.UpdateCells", view.CubeName), body);
}

}  // namespace

void View::WriteView(const std::shared_ptr<Definitions::ViewDefn>& /*defn*/) {
    Guard(kViewSource(), Section::Views, "ERR_CUBE_UPDATEFAILED", CubeName).Run([&] { WriteCells(*this, false); });
}

void View::ClearView(const std::shared_ptr<Definitions::ViewDefn>& /*defn*/) {
    Guard(kViewSource(), Section::Views, "ERR_CUBE_CLEARFAILED", CubeName).Run([&] { WriteCells(*this, true); });
}

}  // namespace Vantrel::Qor::Objects
