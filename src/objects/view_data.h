#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/json.h"
#include "foundation/names.h"
#include "foundation/variant.h"
#include "objects/member.h"

namespace Vantrel::Qor::Objects {

/// A member of a view. The subclasses add nothing; they tell where the member came from.
struct ViewMember : Member {
    ViewMember() = default;
    explicit ViewMember(const Member& member) : Member(member) {}
};
struct ViewTitleMember : ViewMember {
    using ViewMember::ViewMember;
};
struct ViewColumnMember : ViewMember {
    using ViewMember::ViewMember;
};
/// A row element of a flattened view.
struct ViewRowMember : ViewMember {
    using ViewMember::ViewMember;
};
/// A row element of a view that is not flattened.
struct ViewRowData : ViewRowMember {
    using ViewRowMember::ViewRowMember;
};

/// One hierarchy on an axis.
struct ViewDimension {
    std::string DimName;
    /// Empty means the hierarchy named like the dimension.
    std::string HierarchyName;
    std::int32_t LevelCount = 0;
};

struct ViewTitleDimension : ViewDimension {
    /// The selected element; null when the reply named none.
    std::shared_ptr<Objects::Member> Member;
};

struct ViewColumnDimension : ViewDimension {
    /// After a read, each distinct element in first-seen order. In a view built for writing, one per value column.
    std::vector<std::shared_ptr<Member>> Members;
};

struct ViewRowDimension : ViewDimension {
    /// One entry per row tuple. Tuples that name the same member share one object.
    std::vector<std::shared_ptr<Member>> Members;
    /// One nameless placeholder per hierarchy level that the definition asks for.
    std::vector<std::shared_ptr<Member>> Hierarchy;
    /// The attributes that the definition asks for, by name only.
    std::vector<std::shared_ptr<Attribute>> Attributes;
};

/// One output column: a row dimension (only in a view that is not flattened), or a column tuple, which takes cells.
struct ViewColumn {
    /// The members' names joined by the column name separator.
    std::string ID;
    /// The members' captions joined by the caption separator.
    std::string Name;
    std::string DimName;
    Qor::DataType DataType = Qor::DataType::Numeric;
    ViewColumnSourceType Source = ViewColumnSourceType::RowDimension;
    /// One per column dimension.
    std::vector<std::shared_ptr<ViewColumnMember>> Members;
};

/// The type of a cell that holds `value`: anything but a boolean, a text or null counts as a number.
Qor::DataType DataTypeOf(const Utils::Variant& value);

struct ViewDataValue {
    ViewDataValue() = default;
    /// Reads one cell object of a reply.
    explicit ViewDataValue(Json::Node cell);

    Qor::DataType DataType = Qor::DataType::Unknown;
    Utils::Variant Value;
    /// Also the text that View::WriteView sends. When it is empty, a Numeric cell is cleared and any other gets the
    /// empty text.
    std::string FormattedValue;
};

/// One cell of one row. The value it started with takes room of its own only once the cell is changed.
class ViewColumnData {
public:
    ViewColumnData() = default;
    explicit ViewColumnData(ViewDataValue value) : _value(std::move(value)) {}
    ViewColumnData(const ViewColumnData& other);
    ViewColumnData& operator=(const ViewColumnData& other);
    ViewColumnData(ViewColumnData&&) noexcept = default;
    ViewColumnData& operator=(ViewColumnData&&) noexcept = default;
    ~ViewColumnData() = default;

    const ViewDataValue& Value() const { return _value; }
    const ViewDataValue& InitialValue() const { return _initial ? *_initial : _value; }
    void SetValue(ViewDataValue value);

    /// For writing: which value column the cell belongs to, when that is not its position in the row.
    std::optional<std::uint32_t> ColumnIndex;

private:
    ViewDataValue _value;
    /// Copied with the cell.
    std::unique_ptr<const ViewDataValue> _initial;
};

struct ViewStructuredRow {
    /// One per row dimension. Shared with the row dimension and with other rows: replace an entry to change it.
    std::vector<std::shared_ptr<const Member>> RowData;
    /// One per value column (see View::ValueColumns); the last row of a short reply has fewer.
    std::vector<ViewColumnData> Columns;
};

struct ViewRowSet {
    /// The number of StructuredRows; when a writer takes the cells, the number of rows that it wrote.
    std::atomic<std::int64_t> RowCount = 0;
    Qor::RowSetType RowSetType = Qor::RowSetType::Structured;
    std::vector<ViewStructuredRow> StructuredRows;
};

struct ViewRowTemplate {
    ViewStructuredRow StructuredRow;
};

}  // namespace Vantrel::Qor::Objects
