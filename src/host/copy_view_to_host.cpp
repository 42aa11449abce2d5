#include <algorithm>
#include <stdexcept>

#include "foundation/strings.h"
#include "host/boundary.h"
#include "host/copy_members.h"
#include "host/copy_view.h"

namespace Vantrel::Qor::Managed {

using namespace QorObjects;
using Utils::ValueType;

namespace {

constexpr std::size_t kRowsPerGroup = 64;
constexpr std::size_t kCellsPerGroup = 1024;

void set_type(QorColumn& column, QorDataType type) {
    column.SourceDataType = type;
    column.DataType = static_cast<FormattedType>(type);
}

/// The column without a value.
QorColumn blank_cell(const Objects::ViewColumn& column) {
    QorColumn cell;
    cell.ID = column.ID;
    cell.Name = column.Name;
    const bool kept = column.DataType == DataType::Numeric || column.DataType == DataType::Boolean;
    set_type(cell, kept ? static_cast<QorDataType>(column.DataType) : QorDataType::String);
    return cell;
}

/// The reply to a stored view or an MDX query does not tell the types of the column's elements.
bool is_untyped(const Objects::ViewColumn& column) {
    return std::all_of(column.Members.begin(), column.Members.end(),
                       [](const auto& member) { return member->Type == MemberType::Unknown; });
}

void fill_cell(QorColumn& cell, const Objects::ViewDataValue& data, const Objects::ViewColumn& column) {
    const Utils::Variant& value = data.Value;
    cell.FormattedValue = data.FormattedValue;
    // A string member on another axis, or a rule's "#N/A", puts a text under a numeric column: it must not read as 0.
    if (cell.SourceDataType == QorDataType::Numeric && value.type == ValueType::String) {
        set_type(cell, QorDataType::String);
    } else if (cell.SourceDataType == QorDataType::String && value.IsNumber() && is_untyped(column)) {
        set_type(cell, QorDataType::Numeric);
    }
    if (cell.SourceDataType == QorDataType::Boolean) {
        cell.Value = value.GetBool();
    } else if (value.type != ValueType::Null) {
        cell.Value = cell.SourceDataType == QorDataType::Numeric ? BoxedValue::FromDecimal(value.GetDouble())
                                                                 : BoxedValue(value.GetExactString());
    } else if (cell.SourceDataType == QorDataType::String && is_untyped(column)) {
        cell.SourceDataType = QorDataType::Unknown;
    }
}

/// The lists of a row.
struct RowLists {
    QorRowDimensions dimensions;
    QorColumns columns;
};

/// The lists of a row's member.
struct MemberLists {
    QorAttributes attributes;
    QorMembers hierarchy;
};

/// An object that is one of the objects of an allocation, and keeps all of them.
template <class Item, class Whole>
std::shared_ptr<Item> part_of(const std::shared_ptr<Whole[]>& whole, Item& item) {
    return std::shared_ptr<Item>(whole, &item);
}

QorRow without_lists(QorRow row) {
    row.RowDimensions = nullptr;
    row.Columns = nullptr;
    return row;
}

QorRowDimension without_lists(QorRowDimension member) {
    member.Attributes = nullptr;
    member.Hierarchy = nullptr;
    return member;
}

void name_dimension(const Objects::ViewDimension& dimension, QorDimension& host) {
    host.DimName = dimension.DimName;
    host.HierarchyName = dimension.HierarchyName;
}

class ViewToHost {
public:
    ViewToHost(const Objects::View& view, const Reporter& reporter)
        : _view(view), _valueColumns(view.ValueColumns()), _members(reporter, nullptr) {
        for (const auto& column : _valueColumns) _blankCells.push_back(blank_cell(*column));
    }

    /// Everything but the rows.
    std::shared_ptr<QorView> CopyHeader() {
        auto host = std::make_shared<QorView>();
        host->CubeName = _view.CubeName;
        host->ViewName = _view.ViewName;
        host->SandboxName = _view.SandboxName;
        host->SpreadConsolidations = _view.SpreadConsolidations;
        for (const auto& title : _view.TitleDimensions) {
            QorDimension& dimension = AppendNew(*host->TitleDimensions);
            name_dimension(*title, dimension);
            if (title->Member) QorDimensionFill(*title->Member, dimension);
        }
        CopyColumnAttributes(*host->ColumnAttributes);
        host->RowTemplate = CopyRowTemplate();

        std::string names;
        for (const auto& dimension : _view.ColumnDimensions) names.append(dimension->DimName) += '|';
        host->RowSet->ColDims = Utils::rtrim(names, "|");
        if (_view.RowSet) {
            host->RowSet->RowCount = host->RowSet->TotalRowCount = static_cast<std::int32_t>(_view.RowSet->RowCount);
        }
        return host;
    }

    /// The rows share their allocations in groups, so that few of them are needed, yet one row that the host keeps
    /// does not keep a large part of the view.
    std::size_t RowsPerGroup() const {
        return std::clamp<std::size_t>(kCellsPerGroup / std::max<std::size_t>(_valueColumns.size(), 1), 1,
                                       kRowsPerGroup);
    }

    /// Copies `count` native rows from `first` on, and uses them up.
    void CopyRows(Objects::ViewStructuredRow* first, std::size_t count, QorRows& rows, const ObjectCreated& created) {
        std::size_t memberCount = 0, cellCount = 0;
        for (std::size_t i = 0; i < count; ++i) {
            memberCount += first[i].RowData.size();
            cellCount += first[i].Columns.size();
        }
        // Each kind of object of these rows takes one allocation; an object that holds others must not share theirs,
        // or it would keep itself alive.
        const auto hostRows = std::make_shared<QorRow[]>(count, _blankRow);
        const auto lists = std::make_shared<RowLists[]>(count);
        const auto members = std::make_shared<QorRowDimension[]>(memberCount, _blankMember);
        const auto memberLists = std::make_shared<MemberLists[]>(memberCount);
        const auto cells = std::make_shared<QorColumn[]>(cellCount);

        std::size_t m = 0;
        QorColumn* cell = cells.get();
        for (std::size_t i = 0; i < count; ++i) {
            Objects::ViewStructuredRow& native = first[i];
            QorRow& host = hostRows[i];
            RowLists& list = lists[i];
            host.RowDimensions = part_of(lists, list.dimensions);
            host.Columns = part_of(lists, list.columns);

            list.dimensions.reserve(native.RowData.size());
            for (std::size_t j = 0; j < native.RowData.size(); ++j, ++m) {
                QorRowDimension& member = members[m];
                member.Attributes = part_of(memberLists, memberLists[m].attributes);
                member.Hierarchy = part_of(memberLists, memberLists[m].hierarchy);
                copy_row_member(*_view.RowDimensions.at(j), *native.RowData[j], member);
                list.dimensions.push_back(part_of(members, member));
            }

            list.columns.reserve(native.Columns.size());
            for (std::size_t k = 0; k < native.Columns.size(); ++k, ++cell) {
                *cell = _blankCells.at(k);
                fill_cell(*cell, native.Columns[k].Value(), *_valueColumns[k]);
                list.columns.push_back(part_of(cells, *cell));
            }

            native = Objects::ViewStructuredRow();
            auto row = part_of(hostRows, host);
            if (created) created(row);
            rows.push_back(std::move(row));
        }
    }

private:
    void QorDimensionFill(const Objects::Member& member, QorDimension& host) {
        host.ID = member.Name;
        host.Name = member.Caption;
        host.Caption = member.Caption;
        if (member.Type == MemberType::String || member.Type == MemberType::Consolidated) {
            host.DataType = QorDataType::String;
        } else if (member.Type == MemberType::Numeric) {
            host.DataType = QorDataType::Numeric;
        }
        host.Attributes->reserve(member.Attributes.size());
        for (const auto& attribute : member.Attributes) host.Attributes->push_back(_members.CopyAttribute(*attribute));
    }

    void copy_row_member(const Objects::ViewRowDimension& dimension, const Objects::Member& member,
                         QorRowDimension& host) {
        name_dimension(dimension, host);
        QorDimensionFill(member, host);
        _members.CopyHierarchy(member.Hierarchy, *host.Hierarchy);
        for (const auto& attribute : member.Attributes) {
            if (attribute->Name == "ParentID" && attribute->Value.type != ValueType::Null &&
                attribute->Value.type != ValueType::Unknown) {
                host.ParentID = attribute->Value.GetExactString();
            }
        }
    }

    void CopyColumnAttributes(QorColumnAttributes& host) {
        for (const auto& column : _valueColumns) {
            QorColumnAttribute& entry = AppendNew(host);
            entry.ID = column->ID;
            for (std::size_t l = 0; l < column->Members.size(); ++l) {
                QorDimension& dimension = AppendNew(*entry.Dimensions);
                name_dimension(*_view.ColumnDimensions.at(l), dimension);
                QorDimensionFill(*column->Members[l], dimension);
            }
        }
    }

    std::shared_ptr<QorRow> CopyRowTemplate() {
        auto row = std::make_shared<QorRow>();
        for (const auto& dimension : _view.RowDimensions) {
            QorRowDimension& host = AppendNew(*row->RowDimensions);
            name_dimension(*dimension, host);
            for (const auto& attribute : dimension->Attributes) {
                QorAttribute& blank = AppendNew(*host.Attributes);
                blank.Name = attribute->Name;
                blank.Value = "";
            }
            _members.CopyHierarchy(dimension->Hierarchy, *host.Hierarchy);
        }
        for (const auto& column : _view.Columns) {
            QorColumn& cell = AppendNew(*row->Columns) = blank_cell(*column);
            if (cell.SourceDataType == QorDataType::Boolean) cell.Value = false;
            // A column whose type the reply did not tell starts empty, as its cells do: the empty text that a string
            // column takes is refused by a numeric one, and a row made from the template is written whole.
            if (column->Source == ViewColumnSourceType::ColumnDimension && is_untyped(*column)) {
                cell.SourceDataType = QorDataType::Unknown;
            } else if (cell.SourceDataType == QorDataType::String) {
                cell.Value = "";
            }
        }
        return row;
    }

    const Objects::View& _view;
    const std::vector<std::shared_ptr<Objects::ViewColumn>> _valueColumns;
    MembersToHost _members;
    /// One for each value column.
    std::vector<QorColumn> _blankCells;
    /// Without their lists, which the copies get from the allocation of their rows.
    const QorRow _blankRow = without_lists(QorRow());
    const QorRowDimension _blankMember = without_lists(QorRowDimension());
};

}  // namespace

std::shared_ptr<QorView> CopyView(Objects::View& view, const Reporter& reporter, const ObjectCreated& created) {
    ViewToHost converter(view, reporter);
    auto host = converter.CopyHeader();
    // Held here because the callback may replace the view's lists.
    const auto rows = host->RowSet->Rows;
    if (created) created(host);
    if (!view.RowSet || view.RowSet->RowSetType != RowSetType::Structured) return host;

    std::vector<Objects::ViewStructuredRow>& natives = view.RowSet->StructuredRows;
    rows->reserve(natives.size());
    const std::size_t group = converter.RowsPerGroup();
    for (std::size_t first = 0; first < natives.size(); first += group) {
        converter.CopyRows(natives.data() + first, std::min(group, natives.size() - first), *rows, created);
    }
    return host;
}

}  // namespace Vantrel::Qor::Managed
