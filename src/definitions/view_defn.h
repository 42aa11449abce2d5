#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/subset_defn.h"
#include "foundation/names.h"
#include "foundation/object_base.h"

namespace Vantrel::Qor::TM1API {
class TM1ODataAPI;
}

namespace Vantrel::Qor::Definitions {

/// One dimension on an axis of a view.
struct ViewSubsetDefn : SubsetDefn {
    /// The stored axis lists more elements than the view's LargeSubsetThreshold. Hides the subset's own flag.
    bool IsAboveThreshold = false;
    /// The host is to use the stored subset rather than the element list.
    bool UseOriginalViewSubset = false;
    /// Number of elements that the server listed for the axis.
    std::int64_t MemberCount = 0;
};

/// The selected element is the first of Members.
struct ViewTitleDefn : ViewSubsetDefn {
    ViewTitleDefn() = default;
    explicit ViewTitleDefn(const ViewSubsetDefn& subset) : ViewSubsetDefn(subset) {}
};

struct ViewRowDefn : ViewSubsetDefn {
    ViewRowDefn() = default;
    explicit ViewRowDefn(const ViewSubsetDefn& subset) : ViewSubsetDefn(subset) {}

    MemberHandlingType MemberHandlingMethod = MemberHandlingType::Ignore;
    AutoInsertType AutoInsertMethod = AutoInsertType::ByDimension;
};

struct ViewColumnDefn : ViewSubsetDefn {
    ViewColumnDefn() = default;
    explicit ViewColumnDefn(const ViewSubsetDefn& subset) : ViewSubsetDefn(subset) {}

    bool IncludeAttributesInColumns = false;
};

/// One output column of a view.
struct ViewMappingDefn : BaseDefn {
    bool IsPositional = false;
    bool IsEditable = false;
    std::string ColumnName;
    Qor::DataType DataType = Qor::DataType::Unknown;
    /// Formula with each placeholder replaced by the name of its table column; written by Objects::ExpandTemplate.
    std::string ResolvedFormula;
    /// Text with placeholders such as ${Columns[2].Value}.
    std::string Formula;
    std::string OutputFormat;
    Qor::DataType OutputFormatType = Qor::DataType::Unknown;
    std::string DestPath;
    std::string DestFormula;
    std::string WritebackFormat;
    Qor::DataType WritebackFormatType = Qor::DataType::Unknown;
};

/// Something that the host runs on a view event. The library only carries it.
struct ViewTriggerDefn : BaseDefn {
    Qor::TriggerType TriggerType = Qor::TriggerType::Unknown;
    bool Background = false;
    bool NotifyOnSuccess = false;
    bool NotifyOnFailure = false;
    std::string Action;
};

/// What a host asks for when it reads, creates, writes or clears a view. Names are held unescaped.
class ViewDefn : public SerializableBaseDefn {
public:
    /// The view ends after this many rows; 0 or less means no limit.
    std::int64_t RowLimit = 0;
    std::int64_t PageSize = 0;
    /// Element count above which Get marks an axis as too large, and at which it cuts a row list; 0 means no threshold.
    std::int64_t LargeSubsetThreshold = 0;
    bool EnableMappings = false;
    bool AllowWriteback = true;
    bool IsPublished = false;
    bool IsPrivate = false;
    /// Row dimensions are not listed among the view's columns.
    bool IsFlattened = false;
    bool EnableSandboxes = false;
    bool EnableAutoNumbering = false;
    bool EnableClientAutoNumberControl = false;
    bool ClearBeforeWriteback = false;
    bool IgnoreIsUpdated = false;
    bool WriteUpdatesOnly = false;
    bool SpreadConsolidations = false;
    bool SuppressZerosOnRows = true;
    bool SuppressZerosOnColumns = false;
    std::string CubeName;
    std::string ViewName;
    std::string MDX;
    /// The name under which the view is published, and by which SQL text names it.
    std::string MethodName;
    /// Carried, never sent.
    std::string SandboxName;
    /// Type of each output column of an SQL query over the view; set and read by that query.
    std::shared_ptr<std::vector<DataType>> ColumnTypes;
    Qor::ViewType ViewType = Qor::ViewType::Definition;
    std::vector<ViewTitleDefn> Titles;
    std::vector<ViewRowDefn> Rows;
    std::vector<ViewColumnDefn> Columns;
    std::vector<ViewMappingDefn> Mappings;
    std::vector<ViewTriggerDefn> Triggers;
    std::shared_ptr<TM1API::TM1ODataAPI> API;

    void SetAPI(std::shared_ptr<TM1API::TM1ODataAPI> api) { API = std::move(api); }

    /// Reads a stored view into this definition. Set API, IsPrivate and LargeSubsetThreshold first.
    void Get(const std::string& cube, const std::string& view);

    /// Whether Mappings decide the output columns.
    bool HasMappings() const { return EnableMappings && !Mappings.empty(); }

    /// The short key under which the view is cached. Different definitions can share it: see GetCacheIdentity.
    std::string GetCacheKey() const;

    /// An exact description of everything that shapes the view's rows. Two definitions with equal identities give
    /// the same table when read from the same server by the same user. Long, and not meant to be shown.
    std::string GetCacheIdentity() const;
};

}  // namespace Vantrel::Qor::Definitions
