#include <algorithm>
#include <thread>

#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/reporter.h"
#include "objects/view.h"
#include "objects/view_writer.h"
#include "platform/clock.h"
#include "sql/database/database_client.h"
#include "sql/text/select_builder.h"

namespace Vantrel::Qor::Objects {
namespace {

using Utils::QuoteSqlName;

constexpr std::size_t kRandomLength = 12;

/// The random part keeps apart two reads in one clock tick, and two processes on one database file.
std::string unique_name(std::string_view stem) {
    return Utils::format("%s_%d_%u_%s", stem, Platform::ClockMilliseconds(),
                         std::hash<std::thread::id>{}(std::this_thread::get_id()), Utils::RandomString(kRandomLength));
}

/// Whether it is a unique name followed by "_view".
bool is_view_name(const std::string& name) {
    const std::vector<std::string> parts = Utils::Split(name, '_');
    const auto last = parts.rbegin();
    return parts.size() > 4 && last[0] == "view" && last[1].size() == kRandomLength && Utils::is_number(last[2]) &&
           Utils::is_number(last[3]);
}

std::vector<std::string> columns_of(Utils::Connection& connection, const std::string& table) {
    Utils::Statement query = connection.Prepare("PRAGMA table_info(" + QuoteSqlName(table) + ")");
    std::vector<std::string> names;
    while (query.Next()) names.emplace_back(query.Text(1));
    return names;
}

std::string insert_sql(const std::string& table, const std::vector<MappedField>& fields,
                       const std::string& batch_number_field) {
    std::string names;
    std::string values;
    for (const MappedField& field : fields) {
        names += QuoteSqlName(field.Name) + ",";
        values += "?,";
    }
    return Utils::format("insert into %s (%s%s) values (%s?)", QuoteSqlName(table), names,
                         QuoteSqlName(batch_number_field), values);
}

/// A clean-up step whose failure is logged and does not stop the next one.
template <class Step>
void attempt(const Step& step) noexcept {
    try {
        step();
    } catch (const Utils::Error& error) {
        ProcessReporter().WriteException(error);
    } catch (const std::exception&) {
        return;
    }
}

}  // namespace

DatabaseViewWriter::DatabaseViewWriter(const std::shared_ptr<ViewRequestContext>& context)
    : ViewWriter(context->Defn()), _statement(context->Statement()), _present_columns(context->PresentColumns) {
    const Reporter reporter = ProcessReporter();
    _client = std::make_shared<Utils::DatabaseClient>(context->DatabaseFilePath, reporter.language, reporter.log);
    _table_name = unique_name(_statement->tableName);
    _batch_number_field = std::string(kBatchNumberPrefix) + _table_name;
}

DatabaseViewWriter::~DatabaseViewWriter() {
    DatabaseViewWriter::Close();
}

bool DatabaseViewWriter::ViewHasBatchNumber() const {
    return !_cached_view && !HasGroupingOrOrdering(*_statement);
}

bool DatabaseViewWriter::IsWritersObject(Utils::Connection& connection, const std::string& name) {
    Utils::Statement view =
        connection.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE");
    view.BindText(name, 1);
    if (view.Next()) return is_view_name(Utils::ToLower(name));
    const std::vector<std::string> names = columns_of(connection, name);
    return !names.empty() && names.back().starts_with(kBatchNumberPrefix);
}

void DatabaseViewWriter::Prepare(std::vector<MappedField> fields) {
    if (IsLocked() || IsPrepared()) return;
    SetLocked(true);
    try {
        _fields = std::move(fields);
        create_table();
        create_view(_table_name + "_view");
        _insert_sql = insert_sql(_table_name, _fields, _batch_number_field);
    } catch (...) {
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
        columns += QuoteSqlName(field.Name) + (field.DataType == DataType::String ? " TEXT, " : " REAL, ");
    }
    if (!columns.empty()) columns += QuoteSqlName(_batch_number_field) + " REAL ";
    _client->Execute("CREATE TABLE " + QuoteSqlName(_table_name) + " (" + columns + ")");
    _owns_table = true;
}

void DatabaseViewWriter::create_view(const std::string& name) {
    _view_name = name;
    Utils::Connection connection = _client->Open();

    sql::Bindings bindings;
    bindings.tableMap = {{_statement->tableName, _table_name}};
    if (_defn->HasMappings()) {
        for (const auto& mapping : _defn->Mappings) {
            bindings.columnMap.emplace_back(mapping.ColumnName, mapping.ResolvedFormula);
            bindings.starColumns.push_back(mapping.ColumnName);
        }
    }
    bindings.present = _present_columns;
    if (ViewHasBatchNumber()) bindings.extraColumns = {_batch_number_field};
    bindings.columnsOf = [&](const std::string& table) {
        std::vector<std::string> names = columns_of(connection, table);
        if (names.empty() || !names.back().starts_with(kBatchNumberPrefix)) return names;
        // The tables of other reads, cached or not, do not exist for this statement.
        names.resize(table == _table_name ? names.size() - 1 : 0);
        return names;
    };

    connection.Execute("CREATE VIEW " + QuoteSqlName(name) + " AS " + sql::selectStatementToSql(*_statement, bindings));
    _owns_view = true;
}

void DatabaseViewWriter::WriteBatch(Json::Node cells, View& view, const QueryOptions& options) {
    Utils::Connection connection = _client->Open();
    Utils::Transaction batch = connection.BeginTransaction();
    if (options.FilterByBatch && options.BatchNumber == 0) {
        // Without it, answering each batch would scan all those before it.
        connection.Execute(Utils::format("CREATE INDEX IF NOT EXISTS %s ON %s (%s)",
                                         QuoteSqlName(_table_name + "_batches"), QuoteSqlName(_table_name),
                                         QuoteSqlName(_batch_number_field)));
    }
    Utils::Statement insert = connection.Prepare(_insert_sql);
    insert.BindInt64(static_cast<std::int64_t>(options.BatchNumber), static_cast<int>(_fields.size()) + 1);

    const std::size_t rows = for_each_row(cells, view, options, [&](std::size_t row, std::size_t first_cell) {
        int index = 0;
        for (const MappedField& field : _fields) {
            insert.BindValue(field.GetValue(cells, row, first_cell, view), ++index);
        }
        insert.StepStatement();
    });
    batch.EndTransaction();
    if (view.RowSet) view.RowSet->RowCount += static_cast<std::int64_t>(rows);
}

void DatabaseViewWriter::SetCachedView(std::shared_ptr<CachedViewLease> cached) {
    Close();
    _cached_view = std::move(cached);
    _table_name = _cached_view->TableName();
    create_view(unique_name(_table_name) + "_view");
}

void DatabaseViewWriter::AddToCache(DataCacheInterface& cache, const ViewRequestContext& context) {
    if (!_owns_table) return;
    attempt([&] { drop_view(); });
    _cached_view = cache.AddViewCache(context);
    if (!_cached_view) return;
    _owns_table = false;
    _table_name = _cached_view->TableName();
}

void DatabaseViewWriter::drop_view() {
    if (_owns_view) _client->DeleteView(_view_name);
    _owns_view = false;
}

void DatabaseViewWriter::Close() noexcept {
    attempt([&] { drop_view(); });
    attempt([&] {
        if (_owns_table) _client->Delete(_table_name);
        _owns_table = false;
    });
    ViewWriter::Close();
}

}  // namespace Vantrel::Qor::Objects
