#include "sql/database/database_client.h"

#include "foundation/escape.h"
#include "sql/database/sqlite_handle.h"

namespace Vantrel::Qor::Utils {
namespace {

constexpr Source here{"cpp\\DatabaseClient", "Vantrel::Qor::Utils::DatabaseClient"};

}  // namespace

DatabaseClient::DatabaseClient(std::string path, std::shared_ptr<const Language> language,
                               std::shared_ptr<Log::TraceLog> trace_log)
    : _path(std::move(path)), _reporter{std::move(language), std::move(trace_log)} {}

DatabaseClient DatabaseClient::HurriedBy(std::stop_token hurry) const {
    DatabaseClient client = *this;
    client._hurry = std::move(hurry);
    return client;
}

DatabaseClient DatabaseClient::StoppedBy(StopCheck stop) const {
    DatabaseClient client = *this;
    client._stop = std::move(stop);
    return client;
}

Connection DatabaseClient::Open() const {
    return Connection(std::make_shared<Sqlite::Handle>(*this));
}

void DatabaseClient::Execute(std::string_view sql) const {
    Open().Execute(sql);
}

QueryTable DatabaseClient::RunQuery(std::string_view sql) const {
    QueryTable table;
    Statement query = Open().Prepare(sql);
    while (query.Next()) {
        auto& row = table.rows.emplace_back(query.ColumnCount());
        for (int column = 0; column < query.ColumnCount(); ++column) {
            if (table.rows.size() == 1) table.columns.push_back(query.ColumnName(column));
            if (query.Type(column) != StorageClass::Null) row[column] = query.Text(column);
        }
    }
    return table;
}

bool DatabaseClient::TableExists(std::string_view name) const {
    Statement count =
        Open().Prepare("select count(type) from sqlite_master where type = 'table' and name = " + QuoteSqlText(name));
    return count.Next() && count.Int64(0) > 0;
}

void DatabaseClient::RenameTable(std::string_view old_name, std::string_view new_name) const {
    Connection connection = Open();
    // SQLite checks every view in the file for a rename. With this, another request's broken view does not fail it.
    connection.Execute("PRAGMA writable_schema = ON;");
    Transaction rename = connection.BeginTransaction();
    connection.Execute("ALTER TABLE " + QuoteSqlName(old_name) + " RENAME TO " + QuoteSqlName(new_name));
    rename.EndTransaction();
}

void DatabaseClient::Delete(std::string_view name) const {
    Execute("drop table if exists " + QuoteSqlName(name));
}

void DatabaseClient::DeleteView(std::string_view name) const {
    Execute("drop view if exists " + QuoteSqlName(name));
}

void DatabaseClient::ReportError(std::string_view code, std::string_view text) const {
    _reporter.Raise(here(), Section::SQL, code, {}, text);
}

}  // namespace Vantrel::Qor::Utils
