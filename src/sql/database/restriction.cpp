#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "foundation/error.h"
#include "foundation/strings.h"
#include "sql/database/sqlite_handle.h"

// Two checks confine a statement. SQLite's authorizer is asked about nearly all that a statement does, but not about a
// table that is only joined by NATURAL or USING, or copied whole by INSERT ... SELECT *; nor can it tell the host's
// reading of the schema table from SQLite's own. So the compiled program is also searched for what it opens.
namespace Vantrel::Qor::Utils::Sqlite {
namespace {

constexpr int kSchemaRootPage = 1;
/// What SQLite's own failures are raised as, unlike a stop or a function's failure.
constexpr std::string_view kQueryError = "ERR_SQL_QUERY";
constexpr int kMainDatabase = 0;

bool is_schema_table(std::string_view name) {
    return EqualsIgnoringCase(name, "sqlite_master") || EqualsIgnoringCase(name, "sqlite_temp_master");
}

bool is_reserved(std::string_view name) {
    constexpr std::string_view kReserved = "sqlite_";
    return EqualsIgnoringCase(name.substr(0, kReserved.size()), kReserved);
}

bool admits(const Handle& handle, std::string_view name) {
    return !is_reserved(name) && handle.filter(name);
}

/// The table's name as a statement spells it, which is how SQLite names a table that it does not find. Through a view,
/// SQLite names it with its database.
std::string as_spelt(std::string_view sql, std::string_view name, bool throughView) {
    if (throughView) return "main." + std::string(name);
    for (std::size_t at = 0; at + name.size() <= sql.size(); ++at) {
        if (!EqualsIgnoringCase(sql.substr(at, name.size()), name)) continue;
        constexpr std::string_view kDatabase = "main.";
        const bool qualified = at >= kDatabase.size() &&
                               EqualsIgnoringCase(sql.substr(at - kDatabase.size(), kDatabase.size()), kDatabase);
        return std::string(qualified ? sql.substr(at - kDatabase.size(), name.size() + kDatabase.size())
                                     : sql.substr(at, name.size()));
    }
    return std::string(name);
}

/// Whether the statement is a DROP ... IF EXISTS, which does nothing when there is nothing to drop.
bool drops_if_exists(std::string_view sql) {
    std::string text = ToLower(sql);
    std::replace_if(text.begin(), text.end(), IsWhiteSpace, ' ');
    const std::vector<std::string> words = Split(text, ' ');
    std::vector<std::string_view> first;
    for (const std::string& word : words) {
        if (!word.empty() && first.size() < 4) first.emplace_back(word);
    }
    return first.size() == 4 && first[0] == "drop" && first[2] == "if" && first[3] == "exists";
}

/// Answers as if the table or view did not exist: a statement may not learn of what it cannot reach.
bool hide(Handle& handle, int action, std::string_view name, bool throughView) {
    const bool isDrop = action == SQLITE_DROP_TABLE || action == SQLITE_DROP_TEMP_TABLE || action == SQLITE_DROP_VIEW ||
                        action == SQLITE_DROP_TEMP_VIEW;
    const bool isView = action == SQLITE_DROP_VIEW || action == SQLITE_DROP_TEMP_VIEW;
    handle.drops_nothing = isDrop && drops_if_exists(handle.compiling);
    handle.missing = (isView ? "no such view: " : "no such table: ") + as_spelt(handle.compiling, name, throughView);
    return false;
}

bool allows(Handle& handle, int action, std::string_view first, std::string_view second, bool throughView) {
    const auto admits_or_hides = [&](std::string_view name) {
        if (is_reserved(name)) return false;
        return handle.filter(name) || hide(handle, action, name, throughView);
    };
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE: return true;

        // Where SQLite is built with this one, it hands out and takes addresses in the process.
        case SQLITE_FUNCTION: return !EqualsIgnoringCase(second, "fts3_tokenizer");

        // CREATE and DROP do these to the schema table, which SQLite lets no other statement change.
        case SQLITE_READ:
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE: return is_schema_table(first) || admits_or_hides(first);

        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_TEMP_TABLE:
        case SQLITE_CREATE_VIEW:
        case SQLITE_CREATE_TEMP_VIEW: return admits(handle, first);

        // Also asked for the index behind a primary key.
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TEMP_INDEX: return admits(handle, second);

        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_TEMP_TABLE:
        case SQLITE_DROP_VIEW:
        case SQLITE_DROP_TEMP_VIEW: handle.saw_drop = true; return admits_or_hides(first);

        default: return false;
    }
}

int authorize(void* data, int action, const char* first, const char* second, const char*,
              const char* viewOrTrigger) noexcept {
    Handle& handle = *static_cast<Handle*>(data);
    try {
        return handle.trusted ||
                       allows(handle, action, first ? first : "", second ? second : "", viewOrTrigger != nullptr)
                   ? SQLITE_OK
                   : SQLITE_DENY;
    } catch (...) {
        handle.failure = std::current_exception();
        return SQLITE_DENY;
    }
}

// Lifts the restriction and holds one state of the schema, in which a root page stands for one table.
class Inspection {
public:
    explicit Inspection(Handle& handle) : _handle(handle) {
        _handle.Run("SAVEPOINT inspection;");
        _handle.trusted = true;
    }
    Inspection(const Inspection&) = delete;
    Inspection& operator=(const Inspection&) = delete;
    ~Inspection() {
        _handle.trusted = false;
        _handle.TryRun("RELEASE inspection;");
    }

    /// Raises unless the statement reads only admitted tables.
    void RequireOnlyAdmittedTables(std::string_view sql) {
        enum Column { kOpcode = 1, kRootPage = 3, kDatabase = 4 };
        const std::map<std::int64_t, std::string> tables = TablesByRootPage(_handle);
        const StatementPtr program = _handle.Compile("EXPLAIN " + std::string(sql));
        while (_handle.Step(program.get())) {
            const std::string_view opcode = ColumnText(program.get(), kOpcode);
            if (opcode == "VOpen") RaiseQueryError("not authorized");
            if (opcode != "OpenRead" && opcode != "ReopenIdx") continue;

            const std::int64_t page = sqlite3_column_int64(program.get(), kRootPage);
            if (page == kSchemaRootPage) RaiseQueryError("not authorized");
            // The only other database holds this connection's own temporary tables.
            if (sqlite3_column_int(program.get(), kDatabase) != kMainDatabase) continue;
            const auto table = tables.find(page);
            if (table == tables.end()) RaiseQueryError("not authorized");
            if (is_reserved(table->second)) RaiseQueryError("not authorized");
            if (!admits(_handle, table->second)) {
                RaiseQueryError("no such table: " + as_spelt(sql, table->second, false));
            }
        }
    }

    /// The texts that make the tables, views, indexes and triggers that the filter admits, in the order in which they
    /// were made. Empty when it admits all of them.
    std::vector<std::string> SchemaOfAdmittedObjects() {
        const StatementPtr objects = _handle.Compile(
            "SELECT type IN ('table', 'view'), name, tbl_name, sql FROM sqlite_master "
            "WHERE sql IS NOT NULL ORDER BY rowid");
        std::vector<std::string> schema;
        bool hides = false;
        while (_handle.Step(objects.get())) {
            if (is_reserved(ColumnText(objects.get(), 1))) continue;
            const bool admitted =
                admits(_handle, ColumnText(objects.get(), 2)) &&
                (sqlite3_column_int(objects.get(), 0) == 0 || admits(_handle, ColumnText(objects.get(), 1)));
            hides = hides || !admitted;
            if (admitted) schema.emplace_back(ColumnText(objects.get(), 3));
        }
        if (!hides) schema.clear();
        return schema;
    }

private:
    Handle& _handle;
};

/// Raises what the statement fails with in a database that holds only what the filter admits, which is what it must
/// fail with here too: SQLite looks for a statement's columns before it asks the filter about their table. Returns when
/// it would not fail there, or when the filter admits everything or that cannot be told.
void fail_as_without_others(Handle& handle, std::string_view sql) {
    std::unique_ptr<Handle> without;
    try {
        const std::vector<std::string> schema = Inspection(handle).SchemaOfAdmittedObjects();
        if (schema.empty()) return;
        without = std::make_unique<Handle>(DatabaseClient(":memory:", nullptr, nullptr));
        for (const std::string& object : schema) without->Run(object.c_str());
        without->filter = [](std::string_view) { return true; };
        InstallAuthorizer(*without);
    } catch (...) {
        return;
    }
    without->Compile(sql);
}

}  // namespace

void InstallAuthorizer(Handle& handle) {
    handle.Check(sqlite3_set_authorizer(handle.db.get(), authorize, &handle));
}

StatementPtr CompileRestricted(Handle& handle, std::string_view sql) {
    handle.saw_drop = handle.drops_nothing = false;
    handle.missing.clear();
    handle.compiling = sql;
    StatementPtr statement;
    try {
        statement = handle.Compile(sql);
    } catch (const Error& error) {
        handle.compiling = {};
        if (!handle.drops_nothing) {
            if (error.code == kQueryError) fail_as_without_others(handle, sql);
            throw;
        }
        handle.missing.clear();
        return nullptr;
    } catch (...) {
        handle.compiling = {};
        throw;
    }
    handle.compiling = {};
    // A DROP holds no query, and SQLite searches the schema table on its behalf.
    if (statement && !handle.saw_drop) {
        try {
            Inspection(handle).RequireOnlyAdmittedTables(sql);
        } catch (const Error& error) {
            if (error.code == kQueryError) fail_as_without_others(handle, sql);
            throw;
        }
    }
    return statement;
}

}  // namespace Vantrel::Qor::Utils::Sqlite
