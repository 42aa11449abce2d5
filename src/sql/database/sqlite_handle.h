#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sql/database/database_client.h"

// What the public owners are made of. For this folder only: no other includes SQLite's header.
namespace Vantrel::Qor::Utils::Sqlite {

struct Function;

struct Release {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

/// Null for a text that holds no statement.
using StatementPtr = std::unique_ptr<sqlite3_stmt, Release>;

/// An open, configured connection. SQLite's callbacks hold its address.
struct Handle {
    /// The user data of one registered function.
    struct Registration {
        Handle* handle;
        const Function* function;
    };

    /// The owner's stop check becomes the connection's; the client that it keeps has none.
    explicit Handle(const DatabaseClient& owner);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    StatementPtr Compile(std::string_view sql);
    /// True at a row, false at the end. The end and a failure leave the statement reset.
    bool Step(sqlite3_stmt* statement);
    /// Runs a statement of the library's own, which no filter applies to.
    void Run(const char* sql);
    /// Run for clean-up: SQLite's result is returned instead of raised.
    int TryRun(const char* sql) noexcept;

    void Check(int result, int line = __builtin_LINE()) {
        if (result != SQLITE_OK) Fail(line);
    }
    /// Raises what a function left in `failure`, else `missing`, else the connection's last error.
    [[noreturn]] void Fail(int line = __builtin_LINE());

    /// Runs the stop check; false, with the record in `failure`, when the work is to end.
    bool MayGoOn() noexcept;

    /// For the owner of the moment: a pooled connection is handed to each with its check, and parked without one.
    void SetStop(StopCheck check);

    const DatabaseClient client;
    /// The check of the work that uses the connection now; empty when there is none.
    StopCheck stop;
    std::vector<Registration> registrations;
    /// When the current wait for a lock began.
    std::int64_t busy_since = 0;
    /// A function's exception waits here while SQLite's frames return.
    std::exception_ptr failure;

    /// Empty on a connection that is not restricted.
    TableFilter filter;
    /// Set while the library's own statements run on a restricted connection.
    bool trusted = false;
    /// Set by the authorizer when it is shown a DROP.
    bool saw_drop = false;
    /// The text of the statement that a filter is asked about, while it compiles.
    std::string_view compiling;
    /// What SQLite would have said of the table or view that the filter turned away, had there been none. Raised in
    /// place of the refusal.
    std::string missing;
    /// Set when the filter turned away the object of a DROP ... IF EXISTS, which then does nothing.
    bool drops_nothing = false;
    /// Set where a setting of the connection was changed: a pooled client does not hand it out again.
    bool spent = false;
    /// The file as SQLite opened it, when the connection has joined its owners; empty for a temporary database.
    std::string owners_file;

    /// Last, so that it closes while all that its callbacks use is still there.
    std::unique_ptr<sqlite3, Release> db;
};

struct Prepared {
    std::shared_ptr<Handle> handle;
    /// The bound texts, by parameter; SQLite reads them in place.
    std::vector<std::string> texts;
    StatementPtr statement;
};

/// Raises "ERR_SQL_QUERY".
[[noreturn]] void RaiseQueryError(std::string message, int line = __builtin_LINE());

/// Registers the ODBC scalar functions.
void RegisterSqlFunctions(Handle& handle);

/// On the first of the process's connections that are open to the file: takes out the process's lease on it and drops
/// the tables and views that ended processes left (owners.h). Never fails.
void JoinOwners(Handle& handle) noexcept;

/// On the last of them to close: gives the lease up, unless a table or view of the process is left there.
void LeaveOwners(Handle& handle) noexcept;

/// Has SQLite ask `handle.filter` about the tables that a statement names.
void InstallAuthorizer(Handle& handle);

/// Compile, for a connection with a filter.
StatementPtr CompileRestricted(Handle& handle, std::string_view sql);

/// Valid until the statement moves on.
std::string_view ColumnText(sqlite3_stmt* statement, int column);
/// The same of a column's value.
std::string_view ValueText(sqlite3_value* value);

/// The tables and views of the main database by their root pages, as the program of a statement opens them.
std::map<std::int64_t, std::string> TablesByRootPage(Handle& handle);

}  // namespace Vantrel::Qor::Utils::Sqlite
