#include "host/sql_query/host_tables.h"

#include <array>
#include <optional>

#include "foundation/escape.h"
#include "objects/view_writer.h"
#include "sql/text/pieces.h"

namespace Vantrel::Qor::Managed {

Utils::Connection OpenForHost(const Utils::DatabaseClient& database, std::vector<std::string> own) {
    // The filter runs inside SQLite, where its own connection cannot be used. It remembers nothing, because the cache
    // may give a name to one of its tables at any time.
    const auto catalog = std::make_shared<std::optional<Utils::Connection>>();
    Utils::Connection connection = database.Open();
    connection.Restrict([database, catalog, own = std::move(own)](std::string_view name) {
        if (sql::isOneOf(name, own)) return true;
        if (!*catalog) catalog->emplace(database.Open());
        return !Objects::DatabaseViewWriter::IsWritersObject(**catalog, std::string(name));
    });
    return connection;
}

std::vector<PublishedView::Column> DescribeHostTable(const Utils::DatabaseClient& database, const std::string& table) {
    OpenForHost(database).Prepare("SELECT * FROM " + Utils::QuoteSqlName(table));

    Utils::Statement info = database.Open().Prepare("SELECT name, type FROM pragma_table_info(?)");
    info.BindText(table, 1);
    std::vector<PublishedView::Column> columns;
    while (info.Next()) {
        const bool isNumeric = sql::isOneOf(info.Text(1), std::array{"INT", "INTEGER", "DOUBLE"});
        columns.push_back({std::string(info.Text(0)), isNumeric ? "Numeric" : "String"});
    }
    return columns;
}

}  // namespace Vantrel::Qor::Managed
