#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/sql_query/published_view.h"
#include "sql/database/database_client.h"

// The database file is shared by all users, and holds their cached views. A host's SQL gets at it only through here.
namespace Vantrel::Qor::Managed {

/// A connection that reaches the tables and views that hosts created, and of the library's only those named in `own`.
Utils::Connection OpenForHost(const Utils::DatabaseClient& database, std::vector<std::string> own = {});

/// The columns of a table or view that a host created. Raises "ERR_SQL_QUERY" for any other name.
std::vector<PublishedView::Column> DescribeHostTable(const Utils::DatabaseClient& database, const std::string& table);

}  // namespace Vantrel::Qor::Managed
