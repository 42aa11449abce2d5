/*
 * Turns the view that the host filled in into the native view for a write or a clear. The
 * constructor takes the names, titles, row template and column axis; then the rows are appended
 * one by one in the host's order. A table from column key to native column links the two steps:
 * descriptions fill it first, and a key met later in a row adds its own column. The row axis comes
 * from the template or, failing that, from the first row.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "foundation/process_wide.h"
#include "foundation/strings.h"
#include "host/boundary.h"
#include "host/copy_view.h"

namespace Vantrel::Qor::Managed {

using namespace QorObjects;

namespace {

constexpr Source here{"Corlen", "Vantrel::Qor::Corlen"};

using Names = std::vector<std::string>;

/// The first character of a UTF-8 text; "|" for the empty one.
std::string first_character(const std::string& text) {
    if (text.empty()) return "|";
    // The lead byte is taken unseen, then the continuation bytes (10xxxxxx) after it: "é" is C3
    // A9, so `end` goes from 1 to 2.
    std::size_t end = 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) ++end;
    return text.substr(0, end);
}

/// Nothing unless the key has exactly `count` parts, none of them empty.
std::optional<Names> split_key(const std::string& key, const std::string& separator, std::size_t count) {
    // A native text holds no zero byte, so one can stand in for a separator of any length.
    Names parts = Utils::Split(Utils::replaceString(key, separator, std::string_view("\0", 1)), '\0');
    const bool fits = parts.size() == count && std::find(parts.begin(), parts.end(), "") == parts.end();
    return fits ? std::optional(std::move(parts)) : std::nullopt;
}

/// A cell that was read as empty without its type being known, and still is empty. No text is safe to write into it:
/// a numeric cell refuses the empty text, and a string cell would store the command that clears.
bool is_empty_and_untyped(const QorColumn& cell) {
    // Reading leaves `DataType` at String and sets just `SourceDataType` to Unknown, so the two
    // together mark such a cell. Once the host puts in a value, the cell is written.
    return cell.Value.IsNull() && cell.DataType == FormattedType::String && cell.SourceDataType == QorDataType::Unknown;
}

template <class Member = Objects::Member>
std::shared_ptr<Member> member_named(const std::string& name) {
    auto member = std::make_shared<Member>();
    member->Name = MarshalManagedString(name);
    return member;
}

template <class Dimension>
Dimension& append_dimension(std::vector<std::shared_ptr<Dimension>>& axis, const QorDimension& host) {
    Dimension& dimension = AppendNew(axis);
    dimension.DimName = MarshalManagedString(host.DimName);
    dimension.HierarchyName = MarshalManagedString(host.HierarchyName);
    return dimension;
}

class ViewToNative {
public:
    // Just the first character of `separator` counts, so "::" splits at ":".
    ViewToNative(const QorView& host, const Reporter& reporter, const std::string& separator)
        : _reporter(reporter),
          _separators{first_character(separator), Pylora::GetLibrarySettings().ColumnNameSeparator} {
        _view->CubeName = MarshalManagedString(host.CubeName);
        _view->ViewName = MarshalManagedString(host.ViewName);
        _view->SandboxName = MarshalManagedString(host.SandboxName);
        _view->SpreadConsolidations = host.SpreadConsolidations.value_or(false);
        _view->RowSet = std::make_shared<Objects::ViewRowSet>();
        CopyRowTemplate(host.RowTemplate);
        for (const auto& title : Required(host.TitleDimensions, "TitleDimensions")) {
            const QorDimension& dimension = Required(title, "A title dimension");
            append_dimension(_view->TitleDimensions, dimension).Member = member_named(dimension.ID);
        }
        copy_column_axis(MarshalManagedString(Required(Required(host.RowSet, "RowSet").ColDims, "ColDims")),
                         host.ColumnAttributes);
    }

    // The members go first, because `labels_row_dimension` looks keys up in the row axis, which
    // the first row may have to create.
    void AppendRow(const QorRow& row, Update update) {
        Objects::ViewStructuredRow native;
        copy_row_members(Required(row.RowDimensions, "RowDimensions"), native);

        const QorColumns& cells = Required(row.Columns, "Columns");
        native.Columns.reserve(cells.size());
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const QorColumn& cell = Required(cells[k], "A column of a row");
            const std::string key = MarshalManagedString(cell.ID.empty() ? cell.Name : cell.ID);
            if (labels_row_dimension(key, cell, *row.RowDimensions)) continue;
            // Runs before the cell may be left out, so a key without an address raises even for an
            // empty cell.
            const std::uint32_t column = column_of(key, k, cells.size());
            // Described columns have the lowest indexes, so the comparison tells whether the
            // column came from a description. A clear keeps the empty cell, which still names an
            // address.
            if (update == Update::Write && column < _described.size() && is_empty_and_untyped(cell)) continue;

            Objects::ViewDataValue value;
            value.FormattedValue = MarshalManagedString(cell.Value.ToString());
            if (cell.DataType == FormattedType::Numeric || cell.SourceDataType == QorDataType::Numeric) {
                value.DataType = DataType::Numeric;
            }
            // The index is stored because skipped cells shift positions: if the middle one of
            // columns 0, 1 and 2 is left out, the row holds two cells, with the indexes 0 and 2.
            native.Columns.emplace_back(std::move(value)).ColumnIndex = column;
        }
        // Pushed last: `copy_row_members` takes an empty list to mean that this is the first row.
        _view->RowSet->StructuredRows.push_back(std::move(native));
        ++_view->RowSet->RowCount;
    }

    const std::shared_ptr<Objects::View>& View() const { return _view; }

private:
    /// What a column key stands for.
    struct Address {
        std::uint32_t column = 0;
        /// Described columns with different elements share the key, as "a_b" + "c" and "a" + "b_c" do.
        bool ambiguous = false;
    };

    [[noreturn]] void inconsistent(const std::string& details) const {
        _reporter.Raise(here("CopyView"), Section::Views, "ERR_VIEW_INCONSISTENT", details, _view->ViewName,
                        _view->CubeName);
    }

    void CopyRowTemplate(const std::shared_ptr<QorRow>& host) {
        _view->RowTemplate = std::make_shared<Objects::ViewRowTemplate>();
        if (!host) return;
        Objects::ViewStructuredRow& row = _view->RowTemplate->StructuredRow;
        ForEach(host->RowDimensions, [&](const QorRowDimension& dimension) {
            append_dimension(_view->RowDimensions, dimension);
            row.RowData.push_back(member_named({}));
        });
        ForEach(host->Columns, [&](const QorColumn& column) {
            Objects::ViewDataValue value;
            value.FormattedValue = MarshalManagedString(column.FormattedValue);
            row.Columns.emplace_back(std::move(value));
        });
    }

    /// Takes the dimensions and the columns from the descriptions that agree with `colDims`, else from `colDims` alone.
    void copy_column_axis(const std::string& colDims, const std::shared_ptr<QorColumnAttributes>& descriptions) {
        auto& axis = _view->ColumnDimensions;
        // Without column dimensions there are no described columns either, and `column_of` then
        // accepts one cell a row, at column 0.
        if (colDims.empty()) return;
        ForEach(descriptions, [&](const QorColumnAttribute& description) {
            Names dimensions;
            Names elements;
            ForEach(description.Dimensions, [&](const QorDimension& dimension) {
                dimensions.push_back(dimension.DimName);
                elements.push_back(MarshalManagedString(dimension.ID));
            });
            // Order counts: for "Region|Month" a description with Month before Region is passed
            // over.
            if (Utils::Join(dimensions, "|") != colDims) return;
            if (axis.empty()) {
                ForEach(description.Dimensions, [&](const auto& dimension) { append_dimension(axis, dimension); });
            }
            const std::string key = MarshalManagedString(description.ID);
            // `append_column` runs even when the key is known, so that `_described` and the native
            // columns grow in step. The key keeps pointing at its first column.
            Address& address = _addresses.try_emplace(key, Address{append_column(key, elements)}).first->second;
            _described.push_back(std::move(elements));
            // Compares with the first column of this key, which is the entry just pushed when the
            // key is new. The key "a_b_c" for {a_b, c} and then for {a, b_c} becomes ambiguous;
            // the same elements twice do not make it so.
            if (_described.back() != _described[address.column]) address.ambiguous = true;
        });
        // If no description agreed, the axis gets names alone, and `column_of` adds the columns as
        // the keys of the rows come.
        if (!axis.empty()) return;
        for (std::string& name : Utils::Split(colDims, '|')) AppendNew(axis).DimName = std::move(name);
    }

    std::uint32_t append_column(const std::string& key, const Names& elements) {
        Objects::ViewColumn& column = AppendNew(_view->Columns);
        column.ID = key;
        column.Source = ViewColumnSourceType::ColumnDimension;
        for (const std::string& element : elements) {
            column.Members.push_back(member_named<Objects::ViewColumnMember>(element));
        }
        return static_cast<std::uint32_t>(_view->Columns.size() - 1);
    }

    /// Whether it is one of the columns that the template of a view that was read has for its row dimensions, left
    /// empty or showing the row's element there. Such a column takes no cell.
    bool labels_row_dimension(const std::string& key, const QorColumn& cell, const QorRowDimensions& members) const {
        if (_described.empty() || _addresses.contains(key)) return false;
        const auto& axis = _view->RowDimensions;
        const auto dimension =
            std::find_if(axis.begin(), axis.end(), [&](const auto& entry) { return entry->DimName == key; });
        if (dimension == axis.end()) return false;
        if (cell.Value.IsNull()) return true;
        const auto index = static_cast<std::size_t>(dimension - axis.begin());
        if (index >= members.size() || !members[index]) return false;
        const QorRowDimension& member = *members[index];
        const std::string shown = cell.Value.ToString();
        // Under the key "Region", the text "North" is a label if the row's element there is North;
        // another value goes on to `column_of` as a cell of its own, rather than being dropped.
        return shown == member.ID || shown == member.Name || shown == member.Caption;
    }

    std::uint32_t column_of(const std::string& key, std::size_t position, std::size_t cellsInRow) {
        const std::size_t dimensions = _view->ColumnDimensions.size();
        if (dimensions == 0) {
            if (cellsInRow > 1) inconsistent("A row has several cells, but ColDims names no dimension.");
            return 0;
        }
        if (const auto known = _addresses.find(key); known != _addresses.end()) {
            if (!known->second.ambiguous) return known->second.column;
            // Position decides only for a row with one cell per described column, where the column
            // at that place has this key. The first test also keeps `position` within `Columns`,
            // so it must stay first.
            if (cellsInRow == _described.size() && _view->Columns[position]->ID == key) {
                return static_cast<std::uint32_t>(position);
            }
            inconsistent("The column key [" + key + "] stands for more than one column.");
        }
        // The first separator that fits wins. With two column dimensions and ":", the key
        // "Sales:2024" gives Sales and 2024, while "a:b:c" gives three parts and is tried with the
        // next separator.
        for (const std::string& separator : _separators) {
            if (const auto elements = split_key(key, separator, dimensions)) {
                return _addresses[key].column = append_column(key, *elements);
            }
        }
        inconsistent("The column key [" + key + "] does not name one element of each column dimension.");
    }

    void copy_row_members(const QorRowDimensions& members, Objects::ViewStructuredRow& native) {
        auto& axis = _view->RowDimensions;
        const bool first = _view->RowSet->StructuredRows.empty();
        if (first && axis.empty()) {
            for (const auto& member : members) append_dimension(axis, Required(member, "A row dimension"));
        }
        if (members.size() != axis.size()) inconsistent("A row does not name one element of each row dimension.");

        for (std::size_t j = 0; j < members.size(); ++j) {
            const QorRowDimension& member = Required(members[j], "A row dimension");
            Objects::ViewRowDimension& dimension = *axis[j];
            // The first row settles a hierarchy that the template left empty; later rows are held
            // to it.
            if (dimension.HierarchyName.empty() && first) {
                dimension.HierarchyName = MarshalManagedString(member.HierarchyName);
            }
            // An empty hierarchy stands for the one named like its dimension: for Region, a later
            // row may say "region", but "Alt" is refused.
            const auto& hierarchy = dimension.HierarchyName.empty() ? dimension.DimName : dimension.HierarchyName;
            if (differs(member.DimName, dimension.DimName) || differs(member.HierarchyName, hierarchy)) {
                inconsistent("The row element [" + member.ID + "] is not of the hierarchy that the view has there.");
            }
            // The axis and the row share one member object. The axis gets an entry for each row,
            // repeated elements included.
            dimension.Members.push_back(member_named(member.ID));
            native.RowData.push_back(dimension.Members.back());
        }
    }

    // An empty name agrees with everything, so the host may leave names out.
    static bool differs(const std::string& given, const std::string& expected) {
        return !given.empty() && !Utils::EqualsIgnoringCase(given, expected);
    }

    const Reporter& _reporter;
    const std::array<std::string, 2> _separators;
    const std::shared_ptr<Objects::View> _view = std::make_shared<Objects::View>();
    /// The elements of the columns that the host's view describes, which are the first columns of the native view.
    std::vector<Names> _described;
    // Filled from the descriptions, then by `column_of` for the keys it splits, so that later rows
    // reuse the column instead of adding another.
    std::unordered_map<std::string, Address> _addresses;
};

}  // namespace

std::shared_ptr<Objects::View> CopyView(const QorView& view, Update update, const Reporter& reporter,
                                        const std::string& separator, const std::function<void()>& check_abort) {
    // Comes first because the constructor requires `RowSet`, which the loop then follows without a
    // test.
    ViewToNative converter(view, reporter, separator);
    for (const auto& row : Required(view.RowSet->Rows, "Rows")) {
        // Must hold a function, since calling an empty std::function throws. If it throws to stop
        // the copy, the half-built view goes away with the converter.
        check_abort();
        converter.AppendRow(Required(row, "A row"), update);
    }
    return converter.View();
}

}  // namespace Vantrel::Qor::Managed
