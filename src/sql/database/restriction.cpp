#include <map>

#include "foundation/strings.h"
#include "sql/database/sqlite_handle.h"

// Two checks confine a statement. SQLite's authorizer is asked about nearly all that a statement does, but not about a
// table that is only joined by NATURAL or USING, or copied whole by INSERT ... SELECT *; nor can it tell the host's
// reading of the schema table from SQLite's own. So the compiled program is also searched for what it opens.
namespace Vantrel::Qor::Utils::Sqlite {
namespace {

constexpr int kSchemaRootPage = 1;
constexpr int kMainDatabase = 0;

bool is_schema_table(std::string_view name) {
    return EqualsIgnoringCase(name, "sqlite_master") || EqualsIgnoringCase(name, "sqlite_temp_master");
}

bool admits(const Handle& handle, std::string_view name) {
    constexpr std::string_view kReserved = "sqlite_";
    return !EqualsIgnoringCase(name.substr(0, kReserved.size()), kReserved) && handle.filter(name);
}

bool allows(Handle& handle, int action, std::string_view first, std::string_view second) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE: return true;

        // Where SQLite is built with this one, it hands out and takes addresses in the process.
        case SQLITE_FUNCTION: return !EqualsIgnoringCase(second, "fts3_tokenizer");

        // CREATE and DROP do these to the schema table, which SQLite lets no other statement change.
        case SQLITE_READ:
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE: return is_schema_table(first) || admits(handle, first);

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
        case SQLITE_DROP_TEMP_VIEW: handle.saw_drop = true; return admits(handle, first);

        default: return false;
    }
}

int authorize(void* data, int action, const char* first, const char* second, const char*, const char*) noexcept {
    Handle& handle = *static_cast<Handle*>(data);
    try {
        return handle.trusted || allows(handle, action, first ? first : "", second ? second : "") ? SQLITE_OK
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

    bool ReadsOnlyAdmittedTables(std::string_view sql) {
        enum Column { kOpcode = 1, kRootPage = 3, kDatabase = 4 };
        const std::map<std::int64_t, std::string> tables = tables_by_root_page();
        const StatementPtr program = _handle.Compile("EXPLAIN " + std::string(sql));
        while (_handle.Step(program.get())) {
            const std::string_view opcode = ColumnText(program.get(), kOpcode);
            if (opcode == "VOpen") return false;
            if (opcode != "OpenRead" && opcode != "ReopenIdx") continue;

            const std::int64_t page = sqlite3_column_int64(program.get(), kRootPage);
            if (page == kSchemaRootPage) return false;
            // The only other database holds this connection's own temporary tables.
            if (sqlite3_column_int(program.get(), kDatabase) != kMainDatabase) continue;
            const auto table = tables.find(page);
            if (table == tables.end() || !admits(_handle, table->second)) return false;
        }
        return true;
    }

private:
    std::map<std::int64_t, std::string> tables_by_root_page() {
        std::map<std::int64_t, std::string> tables;
        const StatementPtr schema = _handle.Compile("select rootpage, tbl_name from sqlite_master");
        while (_handle.Step(schema.get())) {
            tables.emplace(sqlite3_column_int64(schema.get(), 0), ColumnText(schema.get(), 1));
        }
        return tables;
    }

    Handle& _handle;
};

}  // namespace

void InstallAuthorizer(Handle& handle) {
    handle.Check(sqlite3_set_authorizer(handle.db.get(), authorize, &handle));
}

StatementPtr CompileRestricted(Handle& handle, std::string_view sql) {
    handle.saw_drop = false;
    StatementPtr statement = handle.Compile(sql);
    // A DROP holds no query, and SQLite searches the schema table on its behalf.
    if (statement && !handle.saw_drop && !Inspection(handle).ReadsOnlyAdmittedTables(sql)) {
        RaiseQueryError("not authorized");
    }
    return statement;
}

}  // namespace Vantrel::Qor::Utils::Sqlite
