#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/sql_query/query_failure.h"
#include "qor/callbacks.h"
#include "sql/syntax/select_statement.h"
#include "sql/text/view_column.h"

namespace Vantrel::Qor::Managed {

/// What the host tells about the view that a statement names.
struct PublishedView {
    struct Column {
        std::string name;
        std::string type;
    };

    /// Empty for a statement without a table.
    std::string name;
    std::vector<Column> columns;
    /// The query's own copy, which it narrows. Null when the statement is to be answered from its constants.
    std::shared_ptr<QorObjects::QorViewDefn> defn;
    bool columnsAreNarrowed = false;

    /// Fails the query when the host publishes no such view.
    static PublishedView Find(const std::string& name, PublishedViewCallbacks& host);

    /// The first of that name, ignoring case; or null.
    const Column* FindColumn(const std::string& column) const;
    bool HasMappings() const;
    bool IsNamedBy(const sql::TableRef& table) const;

    /// Puts the columns that were read under the names and into the order that the host announces, so that no value
    /// appears under another column's heading. Fails the query when the two cannot be paired. For a view with a
    /// definition.
    std::vector<sql::ViewColumn> Present(const std::vector<std::string>& read) const;

private:
    void mark_empty_columns(std::vector<sql::ViewColumn>& announced) const;
    void mark_comparisons(std::vector<sql::ViewColumn>& announced) const;
    std::vector<sql::ViewColumn> pair_columns(const std::vector<std::string>& read) const;
};

}  // namespace Vantrel::Qor::Managed
