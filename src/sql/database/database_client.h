#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/reporter.h"
#include "sql/database/connection.h"

namespace Vantrel::Qor::Utils {

/// The whole answer to a query, as texts. Without rows it has no columns either.
struct QueryTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
};

/// Raises the record that is to end the work, once it is to end. Called from within SQLite, so it must be cheap.
using StopCheck = std::function<void()>;

/// The one gateway to a local SQLite database file.
///
/// The client never changes, so any thread may use it: each operation opens a connection of its own, or with a pooled
/// client takes one that no one uses, and waits up to 30 seconds for a lock that another one holds. A failure of the
/// database is raised as "ERR_SQL_QUERY" with SQLite's text as the message, and is not logged. A name in double quotes
/// is always a name, never a text.
class DatabaseClient {
public:
    /// Opens nothing. The message texts and the log may be absent.
    DatabaseClient(std::string path, std::shared_ptr<const Language> language,
                   std::shared_ptr<Log::TraceLog> trace_log);

    /// A client of the same file that waits only a moment for a lock once `hurry` is stopped, also if it waits already.
    DatabaseClient HurriedBy(std::stop_token hurry) const;
    const std::stop_token& Hurry() const { return _hurry; }

    /// A client of the same file on whose connections every statement, lock wait and function call ends with what
    /// `stop` raises, moments after it first raises it. An empty check stops nothing; clean-up should go through such a
    /// client.
    ///
    /// The check belongs to the work that it stops, and may refer to what ends with that work. Only this client, its
    /// plain copies and the copies that HurriedBy and Pooled make of it carry it, and its connections only while they
    /// are in use: a pooled connection that waits for its next owner has none.
    DatabaseClient StoppedBy(StopCheck stop) const;
    const StopCheck& Stop() const { return _stop; }

    /// A client of the same file with neither a stop check nor a pool, for what outlives the work of this one, such as
    /// a cached table. It stays hurried as this one is.
    DatabaseClient Unstopped() const { return StoppedBy({}); }

    /// A client of the same file whose copies keep the connections that they let go of, for the next Open of any of
    /// them, instead of closing them: a new connection reads the whole schema again. Each connection still has one
    /// owner at a time. One that was restricted or is left in a transaction is closed all the same; otherwise its
    /// owners must change none of its settings. The copies that HurriedBy and StoppedBy make keep none, since their
    /// connections are set up otherwise.
    DatabaseClient Pooled() const;
    /// Closes the connections that the copies of a pooled client keep.
    void CloseIdleConnections() const;

    const std::string& DatabaseFile() const { return _path; }

    /// Creates the file when there is none. The connection may outlive the client.
    Connection Open() const;

    /// Runs the first statement of the text, up to its first row if it yields any.
    void Execute(std::string_view sql) const;

    /// Holds the whole answer in memory; to stream typed rows, step through `Open().Prepare(sql)`.
    QueryTable RunQuery(std::string_view sql) const;

    /// True for a table, not a view, of exactly this name.
    bool TableExists(std::string_view name) const;

    /// Views over the table follow it to its new name. Fails when that name is taken.
    void RenameTable(std::string_view old_name, std::string_view new_name) const;

    /// Drops the table if it exists.
    void Delete(std::string_view name) const;

    /// Drops the view if it exists.
    void DeleteView(std::string_view name) const;

    /// Logs and raises the failure of a scalar function: the message text of the code, formatted with the text.
    [[noreturn]] void ReportError(std::string_view code, std::string_view text) const;

private:
    struct Pool;

    std::string _path;
    Reporter _reporter;
    std::stop_token _hurry;
    StopCheck _stop;
    std::shared_ptr<Pool> _pool;
};

}  // namespace Vantrel::Qor::Utils
