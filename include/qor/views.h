#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qor/base.h"
#include "qor/members.h"

namespace QorObjects {

/// The type of a cell or a member.
/// - `Unknown`: Not told; see `QorColumn.SourceDataType`.
/// - `String`: A text.
/// - `Numeric`: A number, handed over as a decimal.
/// - `Date`: Not given by reading.
/// - `Boolean`: A boolean.
enum class QorDataType : std::int32_t { Unknown = 0, String = 1, Numeric = 2, Date = 3, Boolean = 4 };
/// The type of a cell's value, as `QorColumn.DataType` gives it.
/// - `Unknown`: Not set.
/// - `String`: A text.
/// - `Numeric`: A number.
/// - `Date`: Not given by reading.
/// - `Boolean`: A boolean.
enum class FormattedType : std::int32_t { Unknown = 0, String = 1, Numeric = 2, Date = 3, Boolean = 4 };

/// One member in the dimension that it belongs to.
struct QOR_API QorDimension : QorBase {
    /// The dimension's name, also where the view shows another of its hierarchies, which `HierarchyName` names.
    std::string DimName;
    /// Empty means the hierarchy named like the dimension.
    std::string HierarchyName;
    /// The element's name.
    std::string ID;
    /// Its caption, as is `Caption`.
    std::string Name;
    /// The member's caption, as `Name`.
    std::string Caption;
    /// `String` for a text or a consolidated element, `Numeric` for a numeric one, else `Unknown`.
    QorDataType DataType = QorDataType::Unknown;
    /// The member's attributes, as the definition asked for them.
    std::shared_ptr<QorAttributes> Attributes = std::make_shared<QorAttributes>();
};
using QorDimensions = std::vector<std::shared_ptr<QorDimension>>;

/// A row's member in one row dimension.
struct QOR_API QorRowDimension : QorDimension {
    /// The member's ancestors, the root first, when the definition asks for them.
    std::shared_ptr<QorMembers> Hierarchy = std::make_shared<QorMembers>();
    /// The value of the attribute "ParentID", when the definition asks for it.
    NullableString ParentID;
};
using QorRowDimensions = std::vector<std::shared_ptr<QorRowDimension>>;

/// One cell of a row.
struct QOR_API QorColumn : QorBase {
    /// The names of the column's elements, one for each column dimension. Reading joins them with "_" and writing
    /// splits them at "|" or else at "_", unless "Configuration/Views/ColumnNameSeparator" names another separator.
    std::string ID;
    /// The captions of the column's elements. Writing takes it in place of an empty `ID`.
    std::string Name;
    /// Null for an empty numeric cell. Writing null or "" clears a numeric cell and empties a text cell, so a view that
    /// was read is written back with its empty texts as empty as they were.
    BoxedValue Value;
    /// The value as the server formats it for display; writing goes by `Value`.
    std::string FormattedValue;
    /// The type of `Value`: as `SourceDataType`, but `String` where that says `Unknown`. A column that has a string
    /// element in any column dimension holds texts.
    FormattedType DataType = FormattedType::Unknown;
    /// As `DataType`; but `Unknown` for an empty cell of a stored view or an MDX query, which is not written back while
    /// it stays empty. The other cells of those take the type of their value; their template says `String`.
    QorDataType SourceDataType = QorDataType::Unknown;
};
using QorColumns = std::vector<std::shared_ptr<QorColumn>>;

/// A row of a view: its member in each row dimension, and its cells.
struct QOR_API QorRow : QorBase {
    /// One for each row dimension, in the view's order.
    std::shared_ptr<QorRowDimensions> RowDimensions = std::make_shared<QorRowDimensions>();
    /// Its cells, one for each column of cells, in the order of the view's `ColumnAttributes`.
    std::shared_ptr<QorColumns> Columns = std::make_shared<QorColumns>();
};
using QorRows = std::vector<std::shared_ptr<QorRow>>;

/// The rows of a view.
struct QOR_API QorRowSet : QorBase {
    /// The names of the column dimensions, joined with "|". Writing needs it: for a view that is built to be written,
    /// null throws `NullReferenceError`, and "" serves only where each row has one cell.
    NullableString ColDims;
    /// The number of rows that were read; writing counts the rows itself.
    std::int32_t RowCount = 0;
    /// As `RowCount`.
    std::int32_t TotalRowCount = 0;
    /// In the server's order.
    std::shared_ptr<QorRows> Rows = std::make_shared<QorRows>();
};

/// What a column of cells stands for. Writing finds a cell's elements and hierarchies here before it tries to split the
/// cell's `ID`, so a view that was read is written back right whatever characters its names hold.
struct QOR_API QorColumnAttribute : QorBase {
    /// The `ID` of the column's cells.
    std::string ID;
    /// The column's element in each column dimension.
    std::shared_ptr<QorDimensions> Dimensions = std::make_shared<QorDimensions>();
};
using QorColumnAttributes = std::vector<std::shared_ptr<QorColumnAttribute>>;

/// The cells of a view, as they are read and as they are written.
struct QOR_API QorView : QorBase {
    /// The cube that the cells belong to.
    std::string CubeName;
    /// The view's name, as the definition or the caller gave it.
    std::string ViewName;
    /// Carried for the host: cells are read and written in the base data.
    std::string SandboxName;
    /// Carried for the host; always set when read, and writing does not act on it.
    std::optional<bool> SpreadConsolidations;
    /// For each title dimension, the member that it is fixed at.
    std::shared_ptr<QorDimensions> TitleDimensions = std::make_shared<QorDimensions>();
    /// One for each column of cells, in the order of each row's `Columns`.
    std::shared_ptr<QorColumnAttributes> ColumnAttributes = std::make_shared<QorColumnAttributes>();
    /// An empty row that shows the layout. Unless the view is flattened, its columns begin with one for each row
    /// dimension. A view that is only written needs none.
    std::shared_ptr<QorRow> RowTemplate;
    /// The rows, with the names of the column dimensions that writing needs.
    std::shared_ptr<QorRowSet> RowSet = std::make_shared<QorRowSet>();
};

}  // namespace QorObjects
