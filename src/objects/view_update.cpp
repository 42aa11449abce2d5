#include <algorithm>
#include <unordered_map>

#include "foundation/escape.h"
#include "foundation/strings.h"
#include "objects/view_requests.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Objects {
namespace {

/// The spreading command that clears a cell.
constexpr std::string_view kClear = "C";

/// Builds the element bindings of a view's cells, in the order of the cube's dimensions, which is the order in which
/// the server reads a tuple, whatever the view's layout.
class CellAddresses {
public:
    explicit CellAddresses(const View& view) : _view(view), _valueColumns(view.ValueColumns()) {}

    /// The bindings of the titles and of the row's members, each in its dimension's place; the places of the column
    /// dimensions stay empty.
    std::vector<std::string> OfRow(const ViewStructuredRow& row) {
        if (!_titles) place_dimensions();
        if (row.RowData.size() != _view.RowDimensions.size()) refuse();
        // Without column dimensions a row is one cell, and a second value would overwrite the first.
        if (_view.ColumnDimensions.empty() && row.Columns.size() > 1) refuse();

        std::vector<std::string> binds = *_titles;
        for (std::size_t i = 0; i < row.RowData.size(); ++i)
            binds[_rowPlaces[i]] = bind(*_view.RowDimensions[i], row.RowData[i].get());
        return binds;
    }

    /// The whole tuple of the cell of a row and a column.
    std::string Tuple(std::vector<std::string> binds, std::size_t column) {
        const auto [entry, isNew] = _columns.try_emplace(column);
        for (std::size_t i = 0; isNew && i < _view.ColumnDimensions.size(); ++i) {
            entry->second.push_back(bind(*_view.ColumnDimensions[i], column_member(column, i)));
        }
        for (std::size_t i = 0; i < entry->second.size(); ++i) binds[_columnPlaces[i]] = entry->second[i];
        return Utils::Join(binds, ",");
    }

private:
    /// Finds each view dimension's place in the cube; every dimension of the cube must be in the view once.
    void place_dimensions() {
        const std::vector<std::string> cube = api_of(_view).CubeDimensionsGet(_view.CubeName);
        std::vector<bool> taken(cube.size());
        const auto place = [&](const ViewDimension& dimension) {
            const auto found = std::find_if(cube.begin(), cube.end(), [&](const std::string& name) {
                return Utils::SameServerName(name, dimension.DimName);
            });
            const auto at = static_cast<std::size_t>(found - cube.begin());
            if (found == cube.end() || taken[at]) refuse();
            taken[at] = true;
            return at;
        };
        std::vector<std::string> titles(cube.size());
        for (const auto& title : _view.TitleDimensions) titles[place(*title)] = bind(*title, title->Member.get());
        for (const auto& dimension : _view.RowDimensions) _rowPlaces.push_back(place(*dimension));
        for (const auto& dimension : _view.ColumnDimensions) _columnPlaces.push_back(place(*dimension));
        if (std::find(taken.begin(), taken.end(), false) != taken.end()) refuse();
        _titles = std::move(titles);
    }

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
        return '"' + TM1API::element_bind_path(dimension.DimName, hierarchy_of(dimension), member->Name) + '"';
    }

    [[noreturn]] void refuse() const {
        ProcessReporter().Raise(kViewSource("WriteCells"), Section::Views, "ERR_VIEW_INCONSISTENT", {}, _view.ViewName,
                                _view.CubeName);
    }

    const View& _view;
    std::vector<std::shared_ptr<ViewColumn>> _valueColumns;
    /// The titles' bindings in their places, and the places of the row and column dimensions.
    std::optional<std::vector<std::string>> _titles;
    std::vector<std::size_t> _rowPlaces;
    std::vector<std::size_t> _columnPlaces;
    std::unordered_map<std::size_t, std::vector<std::string>> _columns;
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
        const std::vector<std::string> rowBinds = addresses.OfRow(row);
        for (std::size_t position = 0; position < row.Columns.size(); ++position) {
            view.check_abort(Section::Views);
            const ViewColumnData& cell = row.Columns[position];
            // A cell that came back empty and was left so has nothing to write, and no text that a number takes.
            if (!clear && cell.Value().DataType == DataType::Null && cell.Value().FormattedValue.empty()) continue;
            const bool clears_cell = clear || cell.Value().FormattedValue.empty();
            std::string& updates = clears_cell ? clears : values;
            if (!updates.empty()) updates += ',';
            updates.append(R"({ "Tuple@odata.bind" : [)");
            updates += addresses.Tuple(rowBinds, cell.ColumnIndex.value_or(position));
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
