#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qor/base.h"
#include "qor/members.h"

namespace QorObjects {

enum class QorSortDirection : std::int32_t { None = 0, ASC = 1, DESC = 2 };
enum class QorMemberHandling : std::int32_t { Ignore = 0, Error = 1, Add = 2, Increment = 3, Renumber = 4, Manual = 5 };
enum class QorAutoInsert : std::int32_t { ByParent = 0, ByDimension = 1 };
/// The ways in which a dimension definition can select its members.
enum class MemberSelectionMethod : std::int32_t { None = 0, MDX = 1, MemberList = 2, Subset = 3 };

/// An element attribute to create. Without a type it is a text attribute.
struct QOR_API TM1AttributeDefn : QorBase {
    std::string Name;
    std::optional<QorAttributeType> AttributeType;
};
using TM1AttributeDefns = std::vector<std::shared_ptr<TM1AttributeDefn>>;

/// An attribute to read with each member: an element attribute, or one of "MemberWeight", "MemberType", "MemberIndex",
/// "MemberLevel" and "ParentID". "MemberDepth" has no value; it asks for the subset's `DimensionMemberDepth`.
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
    std::shared_ptr<QorDimensionMemberList> Members = std::make_shared<QorDimensionMemberList>();
    NullableString MDX;
    NullableString Subset;
    std::string Alias;
    std::shared_ptr<QorAttributeDefns> Attributes = std::make_shared<QorAttributeDefns>();
};

/// A set expression from the host's own library of them.
struct QOR_API QorLibraryDefn : QorBase {
    std::string MDX;
};

/// A selection of members, and how to list them.
struct QOR_API QorDimensionDefn : TM1DimensionDefn {
    /// The set expression of `Library`, or "". When it is not empty it wins over every other selection.
    std::string LibraryToMDX() const { return Library ? Library->MDX : std::string(); }

    std::shared_ptr<QorLibraryDefn> Library;
    std::int32_t MemberLimit = 0;
    bool IsAboveThreshold = false;
    bool DisplayType = false;
    bool DisplayWeight = false;
    /// A flat list; false nests the members under their parents.
    bool BreakHierarchy = true;
    /// Gives each member its ancestors.
    bool IncludeHierarchy = false;
    bool IncludeAttributesInHierarchy = false;
    bool IncludeMemberInHierarchy = false;
    bool FillGapsInHierarchy = false;
    bool FillGapsRToL = true;
    bool UseHierarchyRoot = false;
    std::string HierarchyRoot;
    /// The attribute that gives the members their captions.
    std::string Caption;
};
using QorDimensionDefns = std::vector<std::shared_ptr<QorDimensionDefn>>;

/// A subset. `Name` is the definition's own name here, and stands for the dimension only while `DimName` is null.
struct QOR_API QorSubsetDefn : QorDimensionDefn {
    QorSubsetDefn() = default;
    explicit QorSubsetDefn(const QorDimensionDefn& dimension) : QorDimensionDefn(dimension) {}

    NullableString DimName;
    bool Private = false;
    bool IsPublished = false;
    QorSortDirection SortDirection = QorSortDirection::None;
};

/// A dimension that is fixed at the first member of its selection.
struct QOR_API QorTitleDefn : QorDimensionDefn {
    QorTitleDefn() = default;
    explicit QorTitleDefn(const QorDimensionDefn& dimension) : QorDimensionDefn(dimension) {}
};
using QorTitleDefns = std::vector<std::shared_ptr<QorTitleDefn>>;

struct QOR_API QorRowDefn : QorDimensionDefn {
    QorRowDefn() = default;
    explicit QorRowDefn(const QorDimensionDefn& dimension) : QorDimensionDefn(dimension) {}

    bool UseOriginalViewSubset = false;
    std::int32_t MemberCount = 0;
    QorMemberHandling MemberHandlingMethod = QorMemberHandling::Ignore;
    QorAutoInsert AutoInsertMethod = QorAutoInsert::ByDimension;
};
using QorRowDefns = std::vector<std::shared_ptr<QorRowDefn>>;

struct QOR_API QorColumnDefn : QorDimensionDefn {
    QorColumnDefn() = default;
    explicit QorColumnDefn(const QorDimensionDefn& dimension) : QorDimensionDefn(dimension) {}

    bool IncludeAttributesInColumns = false;
};
using QorColumnDefns = std::vector<std::shared_ptr<QorColumnDefn>>;

/// An output column that is computed from the fields of a view. The three types are "string", "numeric", "date" or
/// "boolean" in any letter case; any other text means no type, and null is refused.
struct QOR_API QorMapping : QorBase {
    std::string ColumnName;
    NullableString DataType = std::string();
    /// The column's template, as the library reads it from the host.
    std::string Formula;
    /// The column's template, as the library hands it to the host.
    std::string Format;
    std::string OutputFormat;
    NullableString OutputFormatType = std::string();
    bool IsPositional = false;
    bool IsEditable = false;
    std::string DestPath;
    std::string DestFormula;
    std::string WritebackFormat;
    NullableString WritebackFormatType = std::string();
};
using QorMappings = std::vector<std::shared_ptr<QorMapping>>;

struct QOR_API TM1ViewDefn : QorBase {
    std::string CubeName;
    std::string ViewName;
    /// The query of an MDX view.
    NullableString MDX;
    bool SuppressZerosOnRows = true;
    bool SuppressZerosOnColumns = false;
};

/// What to read from a cube, or to store as a view of it.
struct QOR_API QorViewDefn : TM1ViewDefn {
    /// The title, row and column definitions, in that order. The list is new; its items are this definition's own.
    std::shared_ptr<QorDimensionDefns> CubeDimensions() const;
    /// The first of `CubeDimensions` with that name in any letter case, or null.
    std::shared_ptr<QorDimensionDefn> GetDimensionDefnByName(const std::string& name) const;

    std::shared_ptr<QorTitleDefns> TitleDims = std::make_shared<QorTitleDefns>();
    std::shared_ptr<QorRowDefns> RowDims = std::make_shared<QorRowDefns>();
    std::shared_ptr<QorColumnDefns> ColumnDims = std::make_shared<QorColumnDefns>();
    /// The name under which the view is published, and by which SQL names it.
    std::string MethodName;
    /// 0 reads every row.
    std::int32_t RowLimit = 0;
    bool IsFlattened = false;
    bool EnableMappings = false;
    std::shared_ptr<QorMappings> Mappings = std::make_shared<QorMappings>();

    // The rest is the host's own: the library carries it and does not act on it.
    std::int32_t PageSize = 0;
    std::string SandboxName;
    bool AllowWriteback = true;
    bool IsPublished = false;
    bool EnableSandboxes = false;
    bool EnableAutoNumbering = false;
    bool EnableClientAutoNumberControl = false;
    bool ClearBeforeWriteback = false;
    bool IgnoreIsUpdated = false;
    bool WriteUpdatesOnly = false;
    bool SpreadConsolidations = false;

    NullableString TriggerBeforeRead;
    bool TriggerBeforeReadBackground = false;
    bool TriggerBeforeReadNotifyOnSuccess = false;
    bool TriggerBeforeReadNotifyOnFailure = false;

    NullableString TriggerAfterRead;
    bool TriggerAfterReadBackground = false;
    bool TriggerAfterReadNotifyOnSuccess = false;
    bool TriggerAfterReadNotifyOnFailure = false;

    NullableString TriggerBeforeWrite;
    bool TriggerBeforeWriteBackground = false;
    bool TriggerBeforeWriteNotifyOnSuccess = false;
    bool TriggerBeforeWriteNotifyOnFailure = false;

    NullableString TriggerAfterWrite;
    bool TriggerAfterWriteBackground = false;
    bool TriggerAfterWriteNotifyOnSuccess = false;
    bool TriggerAfterWriteNotifyOnFailure = false;

    NullableString TriggerBeforeClear;
    bool TriggerBeforeClearBackground = false;
    bool TriggerBeforeClearNotifyOnSuccess = false;
    bool TriggerBeforeClearNotifyOnFailure = false;

    NullableString TriggerOnElementAdd;
    bool TriggerOnElementAddBackground = false;
    bool TriggerOnElementAddNotifyOnSuccess = false;
    bool TriggerOnElementAddNotifyOnFailure = false;
};
using QorViewDefns = std::vector<std::shared_ptr<QorViewDefn>>;

/// A view that SQL can name. The library only hands it back to the host's callbacks.
struct QOR_API QorPublishedView : QorBase {
    std::string Name;
};

/// A column of a published view.
struct QOR_API QorDataColumnInfo : QorBase {
    std::string Name;
    /// "String", "Numeric", "Date", "DateTime" or "Boolean".
    std::string DataType;
};
using QorDataColumnInfos = std::vector<std::shared_ptr<QorDataColumnInfo>>;

}  // namespace QorObjects
