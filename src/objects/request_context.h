#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "foundation/object_base.h"
#include "foundation/process_wide.h"
#include "foundation/query_options.h"
#include "sql/text/view_column.h"

namespace sql {
struct SelectStatement;
}
namespace Vantrel::Qor::TM1API {
class TM1ODataAPI;
}
namespace Vantrel::Qor::Definitions {
class ViewDefn;
}

namespace Vantrel::Qor::Objects {

class ViewRequestContext;
class ViewWriter;

/// Who asks, and where the request's local database lies.
class RequestContext : public ObjectBase {
public:
    std::string SessionId;
    std::string UserId;
    std::string DatabaseFilePath;
};

/// Is told of each finished batch of a view read.
struct ViewEventListener {
    std::function<void(const std::shared_ptr<ViewRequestContext>&, const QueryOptions&)> Callback;

    /// Does nothing without a callback. What the callback throws passes through.
    void Notify(const std::shared_ptr<ViewRequestContext>& context, const QueryOptions& options) const {
        if (Callback) Callback(context, options);
    }
};

/// One view read: what is asked, and what the read learns. Only the thread that runs the read writes to it.
class ViewRequestContext : public RequestContext {
public:
    ViewRequestContext() = default;
    ViewRequestContext(std::shared_ptr<Definitions::ViewDefn> defn, std::shared_ptr<ViewEventListener> listener,
                       std::shared_ptr<const sql::SelectStatement> statement)
        : _defn(std::move(defn)), _listener(std::move(listener)), _statement(std::move(statement)) {}

    /// The caller's handle of its output, passed on untouched.
    void* OutputStream = nullptr;
    /// Set by an SQL read, which also fills an empty UserId with the connection's user name.
    std::string ConnectionName;
    /// The client that an SQL read goes through; set by the read, so that a cache can tell servers and users apart.
    std::shared_ptr<TM1API::TM1ODataAPI> API;
    QueryOptions Options;
    /// Once it is stopped, the read fails rather than wait for a locked database, and may then leave its table behind.
    std::stop_token Hurry;
    /// Raises the record that is to end the read, once it is to end; polled while the database works for the read.
    /// May be empty.
    std::function<void()> Stop;
    /// How the statement sees the view's columns; without it, as they are.
    sql::ColumnPresenter PresentColumns;
    /// On entry the cellset to go on reading, which counts only if a metadata read of the same view and user opened it;
    /// on return the cellset that was read, if it is still there: a metadata read's, or the one given on entry. Any
    /// other read frees its cellset as it ends, and gives out no id.
    std::string CellsetId;
    /// On return, the rows of the whole cellset.
    std::int32_t RowCount = 0;
    /// The library settings that the read goes by from start to end, even if they change meanwhile: a cached table
    /// is kept under the column names it was written with. The read takes them as it begins.
    Pylora::LibrarySettings Settings = Pylora::GetLibrarySettings();

    const std::shared_ptr<Definitions::ViewDefn>& Defn() const { return _defn; }
    void Defn(std::shared_ptr<Definitions::ViewDefn> defn) { _defn = std::move(defn); }

    const std::shared_ptr<ViewEventListener>& Listener() const { return _listener; }

    /// Present only for an SQL read.
    const std::shared_ptr<const sql::SelectStatement>& Statement() const { return _statement; }

    const std::shared_ptr<ViewWriter>& Writer() const { return _writer; }
    void Writer(std::shared_ptr<ViewWriter> writer) { _writer = std::move(writer); }

private:
    std::shared_ptr<Definitions::ViewDefn> _defn;
    std::shared_ptr<ViewEventListener> _listener;
    std::shared_ptr<const sql::SelectStatement> _statement;
    std::shared_ptr<ViewWriter> _writer;
};

/// Whether the statement needs the whole view, and so cannot be answered batch by batch: it groups, orders,
/// aggregates, removes duplicates, limits, joins, has a set operator or holds a sub-select.
bool HasGroupingOrOrdering(const sql::SelectStatement& statement);

}  // namespace Vantrel::Qor::Objects
