#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/view_defn.h"
#include "foundation/json.h"
#include "foundation/object_base.h"
#include "foundation/query_options.h"
#include "objects/mapped_field.h"
#include "objects/request_context.h"
#include "objects/view_data.h"

namespace Vantrel::Qor::TM1API {
class TM1ODataAPI;
class Response;
}  // namespace Vantrel::Qor::TM1API

namespace Vantrel::Qor::Objects {

class Subset;

/// A view of a cube: the result of one read, or the cells that a host wants written. Not guarded, except that Abort
/// may come from any thread. Call SetAPI before any operation that reaches the server; failures are Utils::Error.
class View : public std::enable_shared_from_this<View>, public SerializableBase {
public:
    std::string CubeName;
    std::string ViewName;
    /// Carried, never sent.
    std::string SandboxName;
    bool SpreadConsolidations = false;
    std::tm LastSchemaUpdate{};
    std::tm LastDataUpdate{};
    std::vector<std::shared_ptr<ViewTitleDimension>> TitleDimensions;
    std::vector<std::shared_ptr<ViewColumnDimension>> ColumnDimensions;
    std::vector<std::shared_ptr<ViewRowDimension>> RowDimensions;
    /// One per row dimension unless the view is flattened, then one per column tuple.
    std::vector<std::shared_ptr<ViewColumn>> Columns;
    /// Present after every read. Its rows stay empty when a writer takes the cells.
    std::shared_ptr<ViewRowSet> RowSet;
    std::shared_ptr<ViewRowTemplate> RowTemplate;
    /// Column tuples of the cellset.
    std::int32_t ColumnCount = 0;
    /// Cells of the whole cellset, whichever page was read.
    std::int32_t CellCount = 0;
    /// Rows of the whole cellset; after a batched read, the rows that were read.
    std::int32_t RowCount = 0;
    std::shared_ptr<TM1API::TM1ODataAPI> API;
    std::vector<std::shared_ptr<Subset>> ColumnSubsets;
    /// These three are set only while GetView runs, so that a view kept as metadata keeps no request or table alive.
    std::shared_ptr<ViewWriter> Writer;
    std::shared_ptr<ViewRequestContext> Context;
    std::shared_ptr<ViewEventListener> Listener;

    void SetAPI(std::shared_ptr<TM1API::TM1ODataAPI> api) { API = std::move(api); }

    /// The server's id of the cellset that was read; empty when there is none, or when the read has freed it.
    const std::string& CellsetId() const { return _cellsetId; }

    /// The columns that take cells: the k-th cell of a row belongs to the k-th of these.
    std::vector<std::shared_ptr<ViewColumn>> ValueColumns() const;

    /// Reads the view that the context's definition describes; once per View.
    ///
    /// With a statement in the context, the rows go to a new DatabaseViewWriter, which is left in the context, and the
    /// context's definition is replaced by a flattened copy; the listener reads the answer from the writer's SQL view.
    /// Without one they go to the context's own writer, if it has one, else to RowSet.
    ///
    /// A generated view is paged by the options' Top and Skip within its first RowLimit rows, and the listener is
    /// called on this thread: once, or once per batch in order. After a failure no task runs and the writer is closed.
    void GetView(const std::shared_ptr<ViewRequestContext>& context);

    /// Stores the definition on the server: as an MDX view when it has MDX text, else as a native view.
    void CreateView(const std::shared_ptr<Definitions::ViewDefn>& defn);

    /// Sends every cell of RowSet in one request. The definition may be null and is not read.
    ///
    /// A cell is addressed by the title members, its row's RowData and the members of its value column k: those of
    /// ValueColumns()[k] when that lists any, else member k of each column dimension. When some cell cannot be
    /// addressed, ERR_VIEW_INCONSISTENT is raised and nothing is sent.
    void WriteView(const std::shared_ptr<Definitions::ViewDefn>& defn);

    /// As WriteView, but clears the cells.
    void ClearView(const std::shared_ptr<Definitions::ViewDefn>& defn);

    /// Reads one cellset reply, with its axes and cells, into the view. The reply's first cell belongs to row
    /// `options.Skip`. Raises for a reply without axes or cells, or whose cells are not those of the rows asked for.
    void parse(Definitions::ViewDefn& defn, const TM1API::Response& response, const QueryOptions& options);

    /// The columns of a writer's table. Writes the ResolvedFormula of the definition's mappings.
    std::vector<MappedField> BuildMappedFields(Definitions::ViewDefn& defn) const;

    /// The database column name for a dimension, attribute or column name.
    static std::string SanitizeColumnName(std::string_view name);

private:
    friend class ViewParser;
    friend class ViewReader;

    std::string _cellsetId;
    /// The definition and the login that the cellset was made from.
    std::string _cellsetOrigin;
};

}  // namespace Vantrel::Qor::Objects
