#include "sql/database/sqlite_handle.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "foundation/error.h"
#include "platform/clock.h"

namespace Vantrel::Qor::Utils::Sqlite {
namespace {

constexpr int kBusyTimeoutMs = 30'000;
constexpr int kHurriedTimeoutMs = 100;
constexpr int kLongestPauseMs = 20;
/// Steps of SQLite's virtual machine between two stop checks: a few microseconds.
constexpr int kStepsBetweenStopChecks = 1000;

bool may_wait(const Handle& handle, std::int64_t since) {
    const int timeout = handle.client.Hurry().stop_requested() ? kHurriedTimeoutMs : kBusyTimeoutMs;
    return Platform::ClockMilliseconds() - since < timeout;
}

/// SQLite tries the lock again unless this returns 0.
int wait_for_lock(void* owner, int attempts) noexcept {
    Handle& handle = *static_cast<Handle*>(owner);
    if (attempts == 0) handle.busy_since = Platform::ClockMilliseconds();
    if (!handle.MayGoOn() || !may_wait(handle, handle.busy_since)) return 0;
    sqlite3_sleep(std::min(attempts + 1, kLongestPauseMs));
    return 1;
}

// Repeats a call for as long as it ends in a result that only another connection's activity causes, and that SQLite
// does not wait out by itself. The first attempt nearly always succeeds and reads no clock.
template <class Call>
int repeat_while(const Handle& handle, int passing_result, Call call) {
    int result = call();
    if (result != passing_result) return result;

    const std::int64_t start = Platform::ClockMilliseconds();
    while (result == passing_result && may_wait(handle, start)) {
        sqlite3_sleep(1);
        result = call();
    }
    return result;
}

/// SQLite interrupts the statement unless this returns 0.
int check_stop(void* owner) noexcept {
    Handle& handle = *static_cast<Handle*>(owner);
    // Clean-up, such as a rollback, runs to its end.
    return handle.trusted || handle.MayGoOn() ? 0 : 1;
}

void configure(Handle& handle) {
    sqlite3* db = handle.db.get();

    // First, because every later step may meet a lock.
    const bool stoppable = static_cast<bool>(handle.stop);
    handle.Check(handle.client.Hurry().stop_possible() || stoppable ? sqlite3_busy_handler(db, wait_for_lock, &handle)
                                                                    : sqlite3_busy_timeout(db, kBusyTimeoutMs));
    handle.SetStop(std::move(handle.stop));

    // A misspelt column must be an error, not a text that sums to zero.
    handle.Check(sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr));
    handle.Check(sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr));

    // On a new file this upgrades a read lock, which SQLite refuses at once instead of waiting. Any other failure is
    // left for the first statement to report: a read-only file can still be read.
    const int result = repeat_while(handle, SQLITE_BUSY, [&] { return handle.TryRun("PRAGMA journal_mode=WAL;"); });
    if (result == SQLITE_BUSY) handle.Fail();
    handle.TryRun("PRAGMA synchronous = OFF;");

    // Some builds of SQLite overwrite every page of a dropped table, and each query drops one.
    handle.TryRun("PRAGMA secure_delete = FAST;");
}

}  // namespace

Handle::Handle(const DatabaseClient& owner) : client(owner.Unstopped()), stop(owner.Stop()) {
    // A connection and its statements belong to one thread at a time, so SQLite need not lock it for every call: that
    // took a tenth of the time that reading a table back cost.
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(client.DatabaseFile().c_str(), &opened, kFlags, nullptr);
    db.reset(opened);
    Check(result);
    configure(*this);
    RegisterSqlFunctions(*this);
    JoinOwners(*this);
}

Handle::~Handle() {
    LeaveOwners(*this);
}

StatementPtr Handle::Compile(std::string_view sql) {
    if (sql.empty()) return nullptr;
    if (sql.size() > INT_MAX) RaiseQueryError("statement too long");
    // SQLite would stop there and run what came before, such as a DELETE without its WHERE.
    if (sql.find('\0') != std::string_view::npos) RaiseQueryError("zero byte in statement");

    sqlite3_stmt* statement = nullptr;
    Check(repeat_while(*this, SQLITE_SCHEMA, [&] {
        return sqlite3_prepare_v2(db.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    }));
    return StatementPtr(statement);
}

bool Handle::Step(sqlite3_stmt* statement) {
    if (!statement) return false;
    // A row can take SQLite fewer steps than come between two checks, and its caller much longer to write out.
    if (!trusted && !MayGoOn()) {
        sqlite3_reset(statement);
        Fail();
    }

    // SQLite compiles the statement again when the schema has changed, but gives up after a few times in a row.
    const int result = repeat_while(*this, SQLITE_SCHEMA, [&] {
        const int stepped = sqlite3_step(statement);
        if (stepped != SQLITE_ROW) sqlite3_reset(statement);
        return stepped;
    });
    if (result != SQLITE_ROW && result != SQLITE_DONE) Fail();
    return result == SQLITE_ROW;
}

void Handle::Run(const char* sql) {
    Check(TryRun(sql));
}

int Handle::TryRun(const char* sql) noexcept {
    const bool was_trusted = std::exchange(trusted, true);
    const int result = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
    trusted = was_trusted;
    return result;
}

void Handle::SetStop(StopCheck check) {
    stop = std::move(check);
    sqlite3_progress_handler(db.get(), stop ? kStepsBetweenStopChecks : 0, stop ? check_stop : nullptr, this);
}

bool Handle::MayGoOn() noexcept {
    if (!stop) return true;
    try {
        stop();
        return true;
    } catch (...) {
        failure = std::current_exception();
        return false;
    }
}

void Handle::Fail(int line) {
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    if (!missing.empty()) RaiseQueryError(std::exchange(missing, {}), line);
    RaiseQueryError(sqlite3_errmsg(db.get()), line);
}

void RaiseQueryError(std::string message, int line) {
    throw MakeError({.file = "cpp\\DatabaseClient", .line = line}, Section::SQL, "ERR_SQL_QUERY", std::move(message));
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text) return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
    if (sqlite3_errcode(sqlite3_db_handle(statement)) == SQLITE_NOMEM) RaiseQueryError(sqlite3_errstr(SQLITE_NOMEM));
    return "";
}

std::string_view ValueText(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (text) return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
    // Only NULL has no text; anything else lacked the memory for its conversion.
    if (sqlite3_value_type(value) != SQLITE_NULL) RaiseQueryError(sqlite3_errstr(SQLITE_NOMEM));
    return "";
}

std::map<std::int64_t, std::string> TablesByRootPage(Handle& handle) {
    std::map<std::int64_t, std::string> tables;
    const StatementPtr schema = handle.Compile("SELECT rootpage, tbl_name FROM sqlite_master");
    while (handle.Step(schema.get()))
        tables.emplace(sqlite3_column_int64(schema.get(), 0), ColumnText(schema.get(), 1));
    return tables;
}

}  // namespace Vantrel::Qor::Utils::Sqlite
