/*
 * Stores the rows of a view's reply in a SQLite table of their own and lays a SQL view over it
 * that answers the request's statement. Prepare creates both, WriteBatch then inserts each reply
 * in one transaction, and Close drops what is still owned. A cached table can replace the written
 * one through SetCachedView, and AddToCache can hand the written one over. The flags _ownsTable
 * and _ownsView say what Close has to drop, so they must change together with the ownership
 * itself.
 */
#include <algorithm>
#include <thread>
#include <unordered_set>

#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/reporter.h"
#include "objects/reply_cells.h"
#include "objects/view.h"
#include "objects/view_writer.h"
#include "platform/clock.h"
#include "sql/database/database_client.h"
#include "sql/database/owners.h"
#include "sql/text/select_builder.h"

namespace Vantrel::Qor::Objects {
namespace {

using Utils::QuoteSqlName;

/// Which also tells whose it is, so that what a process leaves behind when it ends midway can be dropped.
std::string unique_name(std::string_view stem) {
    return Utils::UniqueObjectName(stem);
}

/// Whether it is a unique name followed by "_view".
bool is_view_name(const std::string& name) {
    return name.ends_with("_view") && !Utils::OwnerTokenOf(name).empty();
}

/// One row per column, with its name in field 1 and its type in field 2.
Utils::Statement table_info(Utils::Connection& connection, const std::string& table) {
    return connection.Prepare("PRAGMA table_info(" + QuoteSqlName(table) + ")");
}

std::vector<std::string> columns_of(Utils::Connection& connection, const std::string& table) {
    Utils::Statement query = table_info(connection, table);
    std::vector<std::string> names;
    while (query.Next()) names.emplace_back(query.Text(1));
    return names;
}

/// Leaves the conversion to those columns that show a text column of the table: it would turn a "#N/A" among cells into
/// 0.
void convert_only_texts(std::vector<sql::ViewColumn>& columns, const sql::NameMap& formulas,
                        Utils::Connection& connection, const std::string& table) {
    std::unordered_set<std::string> texts;
    for (Utils::Statement info = table_info(connection, table); info.Next();) {
        if (info.Text(2) == "TEXT") texts.insert(Utils::ToLower(info.Text(1)));
    }
    for (sql::ViewColumn& column : columns) {
        if (!column.textsAreNumbers) continue;
        std::string shown = column.source ? sql::mapColumnName(*column.source, formulas) : "";
        // The whole mapped text is compared, trimmed and lowered, so an expression around a text
        // column does not match and loses the conversion.
        column.textsAreNumbers = texts.contains(Utils::ToLower(Utils::trim(shown)));
    }
}

// Fields A and B give the columns (A,B,batch) and the values (?,?,?). The batch number is the last
// parameter, which WriteBatch binds at _fields.size() + 1.
std::string insert_sql(const std::string& table, const std::vector<MappedField>& fields,
                       const std::string& batchNumberField) {
    std::string names;
    std::string values;
    for (const MappedField& field : fields) {
        names += QuoteSqlName(field.Name) + ",";
        values += "?,";
    }
    return Utils::format("insert into %s (%s%s) values (%s?)", QuoteSqlName(table), names,
                         QuoteSqlName(batchNumberField), values);
}

/// A clean-up step whose failure is logged and does not stop the next one.
template <class Step>
void attempt(const Step& step) noexcept {
    try {
        step();
    } catch (const Utils::Error& error) {
        ProcessReporter().WriteException(error);
    } catch (const std::exception&) {
        // Other standard exceptions are dropped without a log entry. An exception of any other
        // type would end the process, because the function is noexcept.
        return;
    }
}

}  // namespace

DatabaseViewWriter::DatabaseViewWriter(const std::shared_ptr<ViewRequestContext>& context)
    : ViewWriter(context->Defn()), _statement(context->Statement()), _presentColumns(context->PresentColumns) {
    const Reporter reporter = ProcessReporter();
    const Utils::DatabaseClient database(context->DatabaseFilePath, reporter.language, reporter.log);
    // Pooled: each connection that opens after the SQL view is made reads it again, however long its statement is.
    _client =
        std::make_shared<Utils::DatabaseClient>(database.HurriedBy(context->Hurry).StoppedBy(context->Stop).Pooled());
    _tableName = unique_name(_statement->tableName);
    // IsWritersObject and create_view recognise a writer's table by this prefix on its last
    // column.
    _batchNumberField = std::string(kBatchNumberPrefix) + _tableName;
}

DatabaseViewWriter::~DatabaseViewWriter() {
    DatabaseViewWriter::Close();
}

bool DatabaseViewWriter::ViewHasBatchNumber() const {
    // A grouped row can stem from several batches, so no single batch number would fit it.
    return !_cachedView && !HasGroupingOrOrdering(*_statement);
}

bool DatabaseViewWriter::IsWritersObject(Utils::Connection& connection, const std::string& name) {
    Utils::Statement view =
        connection.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE");
    view.BindText(name, 1);
    // The lookup ignores case but the suffix test does not, hence the lowered name.
    if (view.Next()) return is_view_name(Utils::ToLower(name));
    // A table is known by its last column, not by its name, so it is still recognised after a
    // rename.
    const std::vector<std::string> names = columns_of(connection, name);
    return !names.empty() && names.back().starts_with(kBatchNumberPrefix);
}

void DatabaseViewWriter::Prepare(std::vector<MappedField> fields) {
    if (IsLocked() || IsPrepared()) return;
    SetLocked(true);
    try {
        _fields = std::move(fields);
        // The table has to exist first, because create_view reads its columns.
        create_table();
        create_view(_tableName + "_view");
        _insertSql = insert_sql(_tableName, _fields, _batchNumberField);
    } catch (...) {
        // Drops the table if only the SQL view failed. The writer is not marked as prepared on
        // this path.
        Close();
        SetLocked(false);
        throw;
    }
    SetPrepared(true);
    SetLocked(false);
}

void DatabaseViewWriter::create_table() {
    std::string columns;
    for (const MappedField& field : _fields) {
        // convert_only_texts compares the declared type with exactly "TEXT", so both places must
        // keep the same spelling.
        columns += QuoteSqlName(field.Name) + (field.DataType == DataType::String ? " TEXT, " : " REAL, ");
    }
    // The batch number must stay the last column: its readers look only at the last name.
    if (!columns.empty()) columns += QuoteSqlName(_batchNumberField) + " REAL ";
    _client->Execute("CREATE TABLE " + QuoteSqlName(_tableName) + " (" + columns + ")");
    _ownsTable = true;
}

void DatabaseViewWriter::create_view(const std::string& name) {
    _viewName = name;
    Utils::Connection connection = _client->Open();

    sql::Bindings bindings;
    bindings.tableMap = {{_statement->tableName, _tableName}};
    if (_defn->HasMappings()) {
        for (const auto& mapping : _defn->Mappings) {
            bindings.columnMap.emplace_back(mapping.ColumnName, mapping.ResolvedFormula);
            bindings.starColumns.push_back(mapping.ColumnName);
        }
    }
    if (_presentColumns) {
        bindings.present = [&](const std::vector<std::string>& names) {
            std::vector<sql::ViewColumn> columns = _presentColumns(names);
            convert_only_texts(columns, bindings.columnMap, connection, _tableName);
            return columns;
        };
    }
    if (ViewHasBatchNumber()) bindings.extraColumns = {_batchNumberField};
    // For the writer's own table, [A, B, batch] becomes [A, B]; the batch number can then enter
    // the SQL view only through extraColumns.
    bindings.columnsOf = [&](const std::string& table) {
        std::vector<std::string> names = columns_of(connection, table);
        if (names.empty() || !names.back().starts_with(kBatchNumberPrefix)) return names;
        // The tables of other reads, cached or not, do not exist for this statement.
        names.resize(table == _tableName ? names.size() - 1 : 0);
        return names;
    };

    connection.Execute("CREATE VIEW " + QuoteSqlName(name) + " AS " + sql::selectStatementToSql(*_statement, bindings));
    // Set only after the statement succeeded, so a failed creation leaves no view to drop.
    _ownsView = true;
}

void DatabaseViewWriter::WriteBatch(const ReplyCells& cells, View& view, const QueryOptions& options) {
    Utils::Connection connection = _client->Open();
    Utils::Transaction batch = connection.BeginTransaction();
    Utils::Statement insert = connection.Prepare(_insertSql);
    // Bound once for the whole batch, since SQLite keeps bindings when a statement is reset; the
    // loop rebinds only the fields, from 1 upwards.
    insert.BindInt64(static_cast<std::int64_t>(options.BatchNumber), static_cast<int>(_fields.size()) + 1);

    std::int64_t rows = 0;
    const auto count = [&] {
        if (view.RowSet) view.RowSet->RowCount += rows;
    };
    try {
        for_each_row(cells, view, options, [&](std::size_t row, std::size_t firstCell) {
            int index = 0;
            for (const MappedField& field : _fields) {
                insert.BindValue(field.GetValue(cells, row, firstCell, view), ++index);
            }
            insert.StepStatement();
            // Counted after the insert, so a row that fails is not included.
            ++rows;
        });
    } catch (...) {
        // The rows inserted so far are committed as well; the failure to tell is the one that stopped the batch.
        attempt([&] { batch.EndTransaction(); });
        count();
        throw;
    }
    batch.EndTransaction();
    // Comes after the commit, so a batch whose commit throws here adds nothing to RowCount.
    // Batches add to the count and do not replace it.
    count();
}

void DatabaseViewWriter::SetCachedView(std::shared_ptr<CachedViewLease> cached) {
    // Must run before _tableName changes, because Close drops the written table by that name.
    Close();
    // Must be set before create_view, which asks ViewHasBatchNumber and so leaves the batch number
    // out of a cached view.
    _cachedView = std::move(cached);
    _tableName = _cachedView->TableName();
    // The fresh name lets several readers of one cached table each have their own SQL view. Only
    // this view is owned here, while the lease keeps the table.
    create_view(unique_name(_tableName) + "_view");
}

void DatabaseViewWriter::AddToCache(DataCacheInterface& cache, const ViewRequestContext& context) {
    if (!_ownsTable) return;
    attempt([&] { drop_view(); });
    _cachedView = cache.AddViewCache(context);
    // Without a lease the table is still owned, and Close drops it.
    if (!_cachedView) return;
    // From here on the table belongs to the cache, so Close must leave it alone. The name is read
    // again from the lease, since it may differ from the one written under.
    _ownsTable = false;
    _tableName = _cachedView->TableName();
}

void DatabaseViewWriter::drop_view() {
    // Also after the read was stopped.
    if (_ownsView) _client->StoppedBy(nullptr).DeleteView(_viewName);
    _ownsView = false;
}

// The SQL view goes before the table it reads. Each step is attempted separately, so one failure
// does not prevent the next. A drop that throws leaves its flag set, so a later Close, at the
// latest the destructor's, tries again.
void DatabaseViewWriter::Close() noexcept {
    attempt([&] { drop_view(); });
    attempt([&] {
        if (_ownsTable) _client->StoppedBy(nullptr).Delete(_tableName);
        _ownsTable = false;
    });
    attempt([&] { _client->CloseIdleConnections(); });
    ViewWriter::Close();
}

}  // namespace Vantrel::Qor::Objects
