/*
 * Gives the rows of a cached view a table name that is unique in the process, and later checks or
 * drops that table. The constructor pairs a claim held in process memory with a look at the
 * database, and renames the writer's table once the name is free in both. IsIntact and Drop repeat
 * the look at the last column, because the database can change between calls.
 */
#include "datacache/cached_table.h"

#include <map>
#include <mutex>
#include <optional>

#include "foundation/escape.h"
#include "objects/view_writer.h"
#include "platform/files.h"

namespace Vantrel::Qor::Cache {
namespace {

/// Null while someone else holds the name.
std::shared_ptr<const std::string> claim_name(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<const std::string>> claims;

    const std::lock_guard lock(mutex);
    std::erase_if(claims, [](const auto& claim) { return claim.second.expired(); });
    auto claim = std::make_shared<const std::string>(name);
    // A live claim stays in place when emplace meets it; the new text is then discarded and the
    // caller gets null.
    return claims.emplace(name, claim).second ? claim : nullptr;
}

/// Nothing when there is no such table.
std::optional<std::string> last_column(Utils::Connection& connection, const std::string& table) {
    Utils::Statement columns = connection.Prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid DESC LIMIT 1");
    columns.BindText(table, 1);
    return columns.Next() ? std::optional<std::string>(columns.Text(0)) : std::nullopt;
}

}  // namespace

CachedTable::CachedTable(const Objects::DatabaseViewWriter& writer, const std::string& key,
                         const std::stop_token& hurry)
    : _database(writer.DBClient()->Unstopped().HurriedBy(hurry)), _batchColumn(writer.BatchNumberField()) {
    Utils::Connection connection = _database.Open();
    // For the key "a" the tries are "a", "a#2", "a#3" and so on. The loop ends holding a claim on
    // a name that had no table or whose left-over view table was deleted. Any other table makes it
    // release the claim and try the next number.
    for (int number = 1; !_name; ++number) {
        _name = claim_name(number == 1 ? key : key + "#" + std::to_string(number));
        const auto column = _name ? last_column(connection, *_name) : std::nullopt;
        if (!column) continue;
        if (column->starts_with(Objects::kBatchNumberPrefix)) {
            _database.Delete(*_name);
        } else {
            _name.reset();
        }
    }
    _database.RenameTable(writer.TableName(), *_name);
}

bool CachedTable::IsIntact() const {
    Utils::Connection connection = _database.Open();
    // A table that is gone yields no column, which is unequal to any name.
    return last_column(connection, *_name) == _batchColumn;
}

void CachedTable::Drop() const {
    // Opening would bring back a file that the host has deleted.
    if (!Platform::FileExists(_database.DatabaseFile())) return;
    Utils::Connection connection = _database.Open();
    // This comes before the first query, since that can meet a lock as well.
    connection.Execute("PRAGMA busy_timeout=250");
    if (last_column(connection, *_name) != _batchColumn) return;
    connection.Execute("DROP TABLE " + Utils::QuoteSqlName(*_name));
}

}  // namespace Vantrel::Qor::Cache
