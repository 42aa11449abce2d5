#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "sql/database/database_client.h"

namespace Vantrel::Qor::Objects {
class DatabaseViewWriter;
}

namespace Vantrel::Qor::Cache {

/// The table that holds a cached view's rows. No two of these in a process have the same name. Failures of the database
/// are raised.
///
/// The file is not the cache's alone: a host can delete it or keep tables in it, and another process can cache there
/// too. So a table is recognised by its batch number column, whose name no other table has.
class CachedTable {
public:
    /// Takes the writer's table over by renaming it: to `key`, or with a number added when that name is not free. A
    /// view table of that name that an earlier run left behind is dropped. `hurry` ends all waiting for locks.
    CachedTable(const Objects::DatabaseViewWriter& writer, const std::string& key, const std::stop_token& hurry);

    const std::string& Name() const { return *_name; }

    /// Whether the table of this name is still the one that was taken over.
    bool IsIntact() const;

    /// Drops the table if it is intact. It waits only briefly for a busy database, since it can be tried again.
    void Drop() const;

private:
    Utils::DatabaseClient _database;
    std::string _batchColumn;
    /// The name is taken for as long as this text lives.
    std::shared_ptr<const std::string> _name;
};

}  // namespace Vantrel::Qor::Cache
