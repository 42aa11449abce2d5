#include "host/sql_query/host_tables.h"

#include <algorithm>
#include <array>
#include <optional>

#include "foundation/escape.h"
#include "foundation/strings.h"
#include "objects/view_writer.h"
#include "sql/text/pieces.h"

namespace Vantrel::Qor::Managed {
namespace {

/// A declared type under which the database keeps numbers as numbers (DATE and BOOLEAN hold texts as often).
bool is_numeric(std::string_view type) {
    const std::string upper = Utils::ToUpper(type);
    return std::ranges::any_of(std::array{"INT", "REAL", "FLOA", "DOUB", "NUMERIC", "DECIMAL"},
                               [&](const char* part) { return upper.find(part) != std::string::npos; });
}

}  // namespace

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
        columns.push_back({std::string(info.Text(0)), is_numeric(info.Text(1)) ? "Numeric" : "String"});
    }
    return columns;
}

}  // namespace Vantrel::Qor::Managed
