/*
 * Opens connections to one database file and runs single operations on them. Open takes an idle
 * handle from the pool or makes a new one, and the deleter of the shared pointer passes it to
 * GiveBack once the last connection, statement or transaction on it is gone. Copies of a pooled
 * client share the pool, whose mutex guards just the idle list; a client without a pool closes its
 * connections instead.
 */
#include "sql/database/database_client.h"

#include <mutex>

#include "foundation/escape.h"
#include "sql/database/sqlite_handle.h"

namespace Vantrel::Qor::Utils {
namespace {

constexpr Source here{"cpp\\DatabaseClient", "Vantrel::Qor::Utils::DatabaseClient"};

/// Whether the next owner would find the connection as a new one: no filter, no transaction, nothing left of its last
/// statement.
bool is_as_new(Sqlite::Handle& handle) {
    // SQLite leaves autocommit mode while a transaction is open, and sqlite3_next_stmt finds a
    // statement that was not finalised.
    return !handle.filter && !handle.failure && !handle.trusted && !handle.spent && handle.missing.empty() &&
           sqlite3_get_autocommit(handle.db.get()) != 0 && sqlite3_next_stmt(handle.db.get(), nullptr) == nullptr;
}

}  // namespace

struct DatabaseClient::Pool {
    std::mutex mutex;
    std::vector<std::unique_ptr<Sqlite::Handle>> idle;

    /// Keeps the connection if it is as new, else closes it. Runs once its last owner is gone.
    static void GiveBack(const std::weak_ptr<Pool>& kept, Sqlite::Handle* released) noexcept {
        // Ownership is taken first, so that each early return closes the connection.
        std::unique_ptr<Sqlite::Handle> handle(released);
        const std::shared_ptr<Pool> pool = kept.lock();
        if (!pool || !is_as_new(*handle)) return;
        handle->saw_drop = handle->drops_nothing = false;
        // An idle connection must not hold a check that may refer to work already finished; Open
        // sets the next owner's.
        handle->SetStop({});
        try {
            const std::lock_guard lock(pool->mutex);
            // If the list cannot grow, the handle has not been moved from and is closed on return.
            // The exception must not leave this deleter, which is noexcept.
            pool->idle.push_back(std::move(handle));
        } catch (...) {
            return;
        }
    }
};

DatabaseClient::DatabaseClient(std::string path, std::shared_ptr<const Language> language,
                               std::shared_ptr<Log::TraceLog> trace_log)
    : _path(std::move(path)), _reporter{std::move(language), std::move(trace_log)} {}

DatabaseClient DatabaseClient::HurriedBy(std::stop_token hurry) const {
    DatabaseClient client = *this;
    client._hurry = std::move(hurry);
    // Open renews just the stop check of an idle connection, so one taken from the shared pool
    // would still follow the token it was created with.
    client._pool = nullptr;
    return client;
}

DatabaseClient DatabaseClient::StoppedBy(StopCheck stop) const {
    DatabaseClient client = *this;
    client._stop = std::move(stop);
    client._pool = nullptr;
    return client;
}

DatabaseClient DatabaseClient::Pooled() const {
    DatabaseClient client = *this;
    client._pool = std::make_shared<Pool>();
    return client;
}

void DatabaseClient::CloseIdleConnections() const {
    if (!_pool) return;
    // Declared before the lock and so destroyed after it: the connections close with the mutex
    // already released. Those in use are not affected and may still come back to the pool.
    std::vector<std::unique_ptr<Sqlite::Handle>> idle;
    const std::lock_guard lock(_pool->mutex);
    idle.swap(_pool->idle);
}

Connection DatabaseClient::Open() const {
    if (!_pool) return Connection(std::make_shared<Sqlite::Handle>(*this));

    std::unique_ptr<Sqlite::Handle> handle;
    {
        const std::lock_guard lock(_pool->mutex);
        if (!_pool->idle.empty()) {
            handle = std::move(_pool->idle.back());
            _pool->idle.pop_back();
        }
    }
    if (handle) {
        handle->SetStop(_stop);
    } else {
        // The connection's own client holds no pool, so that the pool does not keep itself.
        handle = std::make_unique<Sqlite::Handle>(*this);
    }
    // The deleter holds the pool weakly, since a connection may outlive the client and its pool;
    // GiveBack then closes it.
    return Connection(std::shared_ptr<Sqlite::Handle>(
        handle.release(), [pool = std::weak_ptr<Pool>(_pool)](Sqlite::Handle* used) { Pool::GiveBack(pool, used); }));
}

void DatabaseClient::Execute(std::string_view sql) const {
    Open().Execute(sql);
}

QueryTable DatabaseClient::RunQuery(std::string_view sql) const {
    QueryTable table;
    // The temporary connection ends with this line, but the statement's share of the handle keeps
    // the database open.
    Statement query = Open().Prepare(sql);
    while (query.Next()) {
        auto& row = table.rows.emplace_back(query.ColumnCount());
        for (int column = 0; column < query.ColumnCount(); ++column) {
            if (table.rows.size() == 1) table.columns.push_back(query.ColumnName(column));
            // The type is asked for before Text can convert the value. A NULL stays nullopt and so
            // differs from an empty text.
            if (query.Type(column) != StorageClass::Null) row[column] = query.Text(column);
        }
    }
    return table;
}

bool DatabaseClient::TableExists(std::string_view name) const {
    // The comparison with = respects letter case: for a table "Sales", the name "sales" gives
    // false, although SQLite would accept it in a query.
    Statement count =
        Open().Prepare("select count(type) from sqlite_master where type = 'table' and name = " + QuoteSqlText(name));
    return count.Next() && count.Int64(0) > 0;
}

void DatabaseClient::RenameTable(std::string_view old_name, std::string_view new_name) const {
    Connection connection = Open();
    // SQLite checks every view in the file for a rename. With this, another request's broken view does not fail it.
    connection._handle->spent = true;
    // The handle is marked as spent before this setting changes, so GiveBack closes the connection
    // even if a later step raises, and no other owner inherits the setting.
    connection.Execute("PRAGMA writable_schema = ON;");
    Transaction rename = connection.BeginTransaction();
    connection.Execute("ALTER TABLE " + QuoteSqlName(old_name) + " RENAME TO " + QuoteSqlName(new_name));
    rename.EndTransaction();
}

void DatabaseClient::Delete(std::string_view name) const {
    // "if exists" covers a missing name only. For the name of a view SQLite raises an error, and
    // DeleteView is needed.
    Execute("drop table if exists " + QuoteSqlName(name));
}

void DatabaseClient::DeleteView(std::string_view name) const {
    Execute("drop view if exists " + QuoteSqlName(name));
}

void DatabaseClient::ReportError(std::string_view code, std::string_view text) const {
    _reporter.Raise(here(), Section::SQL, code, {}, text);
}

}  // namespace Vantrel::Qor::Utils
