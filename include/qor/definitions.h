#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qor/base.h"
#include "qor/members.h"

namespace QorObjects {

/// How the members of a subset are ordered.
/// - `None`: As the server gives them.
/// - `ASC`: By element name, A to Z, ignoring the case of ASCII letters; members of equal names keep their order.
/// - `DESC`: By element name, Z to A, in the same way.
enum class QorSortDirection : std::int32_t { None = 0, ASC = 1, DESC = 2 };
/// How the host treats a row whose element the dimension lacks. The library only carries it.
/// - `Ignore`: The default.
/// - `Error`: Carried for the host.
/// - `Add`: Carried for the host.
/// - `Increment`: Carried for the host.
/// - `Renumber`: Carried for the host.
/// - `Manual`: Carried for the host.
enum class QorMemberHandling : std::int32_t { Ignore = 0, Error = 1, Add = 2, Increment = 3, Renumber = 4, Manual = 5 };
/// Where the host inserts a new element. The library only carries it.
/// - `ByParent`: Carried for the host.
/// - `ByDimension`: The default.
enum class QorAutoInsert : std::int32_t { ByParent = 0, ByDimension = 1 };
/// The ways in which a dimension definition can select its members.
/// - `None`: No way chosen; the library does not use it.
/// - `MDX`: By a set expression.
/// - `MemberList`: By a list of element names.
/// - `Subset`: By a stored subset.
enum class MemberSelectionMethod : std::int32_t { None = 0, MDX = 1, MemberList = 2, Subset = 3 };

/// An element attribute to create. Without a type it is a text attribute.
struct QOR_API TM1AttributeDefn : QorBase {
    /// The attribute's name.
    std::string Name;
    /// `String`, `Numeric` or `Alias`; without one, a text attribute.
    std::optional<QorAttributeType> AttributeType;
};
using TM1AttributeDefns = std::vector<std::shared_ptr<TM1AttributeDefn>>;

/// An attribute to read with each member: an element attribute, or one of "MemberWeight", "MemberType", "MemberIndex",
/// "MemberLevel" and "ParentID". "MemberDepth" has no value; it asks for the subset's `DimensionMemberDepth`. A view's
/// rows show the element's facts whether the view is flattened or not.
struct QOR_API QorAttributeDefn : TM1AttributeDefn {};
using QorAttributeDefns = std::vector<std::shared_ptr<QorAttributeDefn>>;

using QorDimensionMemberList = StringList;

/// Which members of a hierarchy are meant: `Members` when it has any, else `MDX`, else the stored subset `Subset`,
/// else all of them.
struct QOR_API TM1DimensionDefn : QorBase {
    /// The dimension's name.
    std::string Name;
    /// Empty means the hierarchy named like the dimension.
    std::string HierarchyName;
    /// The names of the elements, in the order in which they are read.
    std::shared_ptr<QorDimensionMemberList> Members = std::make_shared<QorDimensionMemberList>();
    /// A set expression that selects the members.
    NullableString MDX;
    /// The name of a stored subset of the hierarchy.
    NullableString Subset;
    /// The alias of a subset: read from a stored view or subset, and stored with a view or subset that is created.
    std::string Alias;
    /// What to read with each member besides its name.
    std::shared_ptr<QorAttributeDefns> Attributes = std::make_shared<QorAttributeDefns>();
};

/// A set expression from the host's own library of them.
struct QOR_API QorLibraryDefn : QorBase {
    /// The set expression.
    std::string MDX;
};

/// A selection of members, and how to list them. In a view, an entry stands for the dimension that the server names
/// alike, ignoring letter case and blanks; of two such entries, the one of the same hierarchy.
struct QOR_API QorDimensionDefn : TM1DimensionDefn {
    /// The set expression of `Library`, or "". When it is not empty it wins over every other selection.
    std::string LibraryToMDX() const { return Library ? Library->MDX : std::string(); }

    /// A set expression that wins over every other selection, when it is not empty.
    std::shared_ptr<QorLibraryDefn> Library;
    /// The most members to read; 0 or less reads all. Of this and a page's `Top`, the smaller counts.
    std::int32_t MemberLimit = 0;
    /// Set by `Corlen::GetViewDefn` on a row dimension that lists more elements than its `LargeSubsetThreshold`: only
    /// that many were read.
    bool IsAboveThreshold = false;
    /// Reads each member's `Type`.
    bool DisplayType = false;
    /// Reads each member's `Weight`.
    bool DisplayWeight = false;
    /// A flat list; false nests the members under their parents.
    bool BreakHierarchy = true;
    /// Gives each member its ancestors.
    bool IncludeHierarchy = false;
    /// Also reads the attributes of the ancestors that `IncludeHierarchy` gives, as texts.
    bool IncludeAttributesInHierarchy = false;
    /// Ends each member's `Hierarchy` with the member itself.
    bool IncludeMemberInHierarchy = false;
    /// A `Hierarchy` shorter than the dimension is deep is padded with its first or last ancestor (see `FillGapsRToL`);
    /// without this, with empty members.
    bool FillGapsInHierarchy = false;
    /// Pads a short `Hierarchy` at its start, so that its last entries stay last; false pads at its end.
    bool FillGapsRToL = true;
    /// Carried for the host; the library does not act on it.
    bool UseHierarchyRoot = false;
    /// Carried for the host; the library does not act on it.
    std::string HierarchyRoot;
    /// The attribute that gives the members their captions.
    std::string Caption;
};
using QorDimensionDefns = std::vector<std::shared_ptr<QorDimensionDefn>>;

/// A subset. `Name` is the definition's own name here, and stands for the dimension only while `DimName` is null.
struct QOR_API QorSubsetDefn : QorDimensionDefn {
    /// A subset definition with the selection and flags of `dimension`.
    QorSubsetDefn() = default;
    explicit QorSubsetDefn(const QorDimensionDefn& dimension) : QorDimensionDefn(dimension) {}

    /// The dimension; while it is null, `Name` stands for the dimension.
    NullableString DimName;
    /// Reads or writes the user's private subset of that name rather than the public one.
    bool Private = false;
    /// Carried for the host; the library does not act on it.
    bool IsPublished = false;
    /// How the members that are read are ordered.
    QorSortDirection SortDirection = QorSortDirection::None;
};

/// A dimension that is fixed at the first member of its selection. A set expression or a stored subset that holds no
/// member makes the read fail with "ERR_VIEW_INCONSISTENT".
struct QOR_API QorTitleDefn : QorDimensionDefn {
    /// A title definition with the selection and flags of `dimension`.
    QorTitleDefn() = default;
    explicit QorTitleDefn(const QorDimensionDefn& dimension) : QorDimensionDefn(dimension) {}
};
using QorTitleDefns = std::vector<std::shared_ptr<QorTitleDefn>>;

/// A row dimension of a view.
struct QOR_API QorRowDefn : QorDimensionDefn {
    /// A row definition with the selection and flags of `dimension`.
    QorRowDefn() = default;
    explicit QorRowDefn(const QorDimensionDefn& dimension) : QorDimensionDefn(dimension) {}

    /// Set with `IsAboveThreshold`.
    bool UseOriginalViewSubset = false;
    /// The number of elements that the stored view lists for the row, when it lists them.
    std::int32_t MemberCount = 0;
    /// Carried for the host; the library does not act on it.
    QorMemberHandling MemberHandlingMethod = QorMemberHandling::Ignore;
    /// Carried for the host; the library does not act on it.
    QorAutoInsert AutoInsertMethod = QorAutoInsert::ByDimension;
};
using QorRowDefns = std::vector<std::shared_ptr<QorRowDefn>>;

/// A column dimension of a view.
struct QOR_API QorColumnDefn : QorDimensionDefn {
    /// A column definition with the selection and flags of `dimension`.
    QorColumnDefn() = default;
    explicit QorColumnDefn(const QorDimensionDefn& dimension) : QorDimensionDefn(dimension) {}

    /// Carried for the host; the library does not act on it.
    bool IncludeAttributesInColumns = false;
};
using QorColumnDefns = std::vector<std::shared_ptr<QorColumnDefn>>;

/// An output column that is computed from the fields of a view. The three types are "string", "numeric", "date" or
/// "boolean" in any letter case; any other text means no type, and null is refused.
struct QOR_API QorMapping : QorBase {
    /// The name by which SQL names the column.
    std::string ColumnName;
    /// Carried for the host: the column's type follows from what `Formula` computes.
    NullableString DataType = std::string();
    /// The column's template, as the library reads it from the host.
    std::string Formula;
    /// The column's template, as the library hands it to the host.
    std::string Format;
    /// Carried for the host; the library does not act on it.
    std::string OutputFormat;
    /// Carried for the host, as a type of the same words as `DataType`.
    NullableString OutputFormatType = std::string();
    /// Carried for the host; the library does not act on it.
    bool IsPositional = false;
    /// Carried for the host; the library does not act on it.
    bool IsEditable = false;
    /// Carried for the host; the library does not act on it.
    std::string DestPath;
    /// Carried for the host; the library does not act on it.
    std::string DestFormula;
    /// Carried for the host; the library does not act on it.
    std::string WritebackFormat;
    /// Carried for the host, as a type of the same words as `DataType`.
    NullableString WritebackFormatType = std::string();
};
using QorMappings = std::vector<std::shared_ptr<QorMapping>>;

/// The part of a view definition that the server stores.
struct QOR_API TM1ViewDefn : QorBase {
    /// The cube whose cells are read.
    std::string CubeName;
    /// The stored view's name; for a view that is created, its new name.
    std::string ViewName;
    /// The query of an MDX view.
    NullableString MDX;
    /// Leaves out the rows whose cells are all empty; also stored with a view that is created.
    bool SuppressZerosOnRows = true;
    /// Leaves out the columns whose cells are all empty; also stored with a view that is created.
    bool SuppressZerosOnColumns = false;
};

/// What to read from a cube, or to store as a view of it.
struct QOR_API QorViewDefn : TM1ViewDefn {
    /// The title, row and column definitions, in that order. The list is new; its items are this definition's own.
    std::shared_ptr<QorDimensionDefns> CubeDimensions() const;
    /// The first of `CubeDimensions` with that name in any letter case, or null.
    std::shared_ptr<QorDimensionDefn> GetDimensionDefnByName(const std::string& name) const;

    /// The dimensions that are fixed at one member.
    std::shared_ptr<QorTitleDefns> TitleDims = std::make_shared<QorTitleDefns>();
    /// The dimensions whose members make the rows; each row has one member of each.
    std::shared_ptr<QorRowDefns> RowDims = std::make_shared<QorRowDefns>();
    /// The dimensions whose members make the columns; the cells of a row are their combinations.
    std::shared_ptr<QorColumnDefns> ColumnDims = std::make_shared<QorColumnDefns>();
    /// The name under which the view is published, and by which SQL names it.
    std::string MethodName;
    /// 0 reads every row. It counts from the view's first row, also when a page skips rows (`vexlink.skip` of SQL): 3
    /// with a skip of 2 gives one row.
    std::int32_t RowLimit = 0;
    /// Leaves the columns that stand for the row dimensions out of the view (see `QorView.RowTemplate`). An SQL query
    /// always reads a view flattened.
    bool IsFlattened = false;
    /// Makes SQL see the view's columns as `Mappings`, when there are any.
    bool EnableMappings = false;
    /// The columns that SQL sees while `EnableMappings` is set, in this order.
    std::shared_ptr<QorMappings> Mappings = std::make_shared<QorMappings>();

    // The rest is the host's own: the library carries it and does not act on it.
    /// Carried for the host.
    std::int32_t PageSize = 0;
    /// Carried for the host: cells are read and written in the base data.
    std::string SandboxName;
    /// Carried for the host.
    bool AllowWriteback = true;
    /// Carried for the host.
    bool IsPublished = false;
    /// Carried for the host.
    bool EnableSandboxes = false;
    /// Carried for the host.
    bool EnableAutoNumbering = false;
    /// Carried for the host.
    bool EnableClientAutoNumberControl = false;
    /// Carried for the host.
    bool ClearBeforeWriteback = false;
    /// Carried for the host.
    bool IgnoreIsUpdated = false;
    /// Carried for the host.
    bool WriteUpdatesOnly = false;
    /// Carried for the host.
    bool SpreadConsolidations = false;

    /// The host's action before the view is read; each of the six actions has three flags after it. Carried for the
    /// host.
    NullableString TriggerBeforeRead;
    /// Carried for the host: whether the action runs in the background.
    bool TriggerBeforeReadBackground = false;
    /// Carried for the host: whether the action's success is reported.
    bool TriggerBeforeReadNotifyOnSuccess = false;
    /// Carried for the host: whether the action's failure is reported.
    bool TriggerBeforeReadNotifyOnFailure = false;

    /// The host's action after the view is read. Carried for the host.
    NullableString TriggerAfterRead;
    /// As `TriggerBeforeReadBackground`.
    bool TriggerAfterReadBackground = false;
    /// As `TriggerBeforeReadNotifyOnSuccess`.
    bool TriggerAfterReadNotifyOnSuccess = false;
    /// As `TriggerBeforeReadNotifyOnFailure`.
    bool TriggerAfterReadNotifyOnFailure = false;

    /// The host's action before the view is written. Carried for the host.
    NullableString TriggerBeforeWrite;
    /// As `TriggerBeforeReadBackground`.
    bool TriggerBeforeWriteBackground = false;
    /// As `TriggerBeforeReadNotifyOnSuccess`.
    bool TriggerBeforeWriteNotifyOnSuccess = false;
    /// As `TriggerBeforeReadNotifyOnFailure`.
    bool TriggerBeforeWriteNotifyOnFailure = false;

    /// The host's action after the view is written. Carried for the host.
    NullableString TriggerAfterWrite;
    /// As `TriggerBeforeReadBackground`.
    bool TriggerAfterWriteBackground = false;
    /// As `TriggerBeforeReadNotifyOnSuccess`.
    bool TriggerAfterWriteNotifyOnSuccess = false;
    /// As `TriggerBeforeReadNotifyOnFailure`.
    bool TriggerAfterWriteNotifyOnFailure = false;

    /// The host's action before the view is cleared. Carried for the host.
    NullableString TriggerBeforeClear;
    /// As `TriggerBeforeReadBackground`.
    bool TriggerBeforeClearBackground = false;
    /// As `TriggerBeforeReadNotifyOnSuccess`.
    bool TriggerBeforeClearNotifyOnSuccess = false;
    /// As `TriggerBeforeReadNotifyOnFailure`.
    bool TriggerBeforeClearNotifyOnFailure = false;

    /// The host's action when an element is added. Carried for the host.
    NullableString TriggerOnElementAdd;
    /// As `TriggerBeforeReadBackground`.
    bool TriggerOnElementAddBackground = false;
    /// As `TriggerBeforeReadNotifyOnSuccess`.
    bool TriggerOnElementAddNotifyOnSuccess = false;
    /// As `TriggerBeforeReadNotifyOnFailure`.
    bool TriggerOnElementAddNotifyOnFailure = false;
};
using QorViewDefns = std::vector<std::shared_ptr<QorViewDefn>>;

/// A view that SQL can name. The library only hands it back to the host's callbacks.
struct QOR_API QorPublishedView : QorBase {
    /// The name under which SQL knows the view, as the host's callbacks resolve it.
    std::string Name;
};

/// A column of a published view.
struct QOR_API QorDataColumnInfo : QorBase {
    /// The column's name, as SQL names it.
    std::string Name;
    /// "String", "Numeric", "Date", "DateTime" or "Boolean".
    std::string DataType;
};
using QorDataColumnInfos = std::vector<std::shared_ptr<QorDataColumnInfo>>;

}  // namespace QorObjects
