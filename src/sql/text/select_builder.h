#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sql/syntax/select_statement.h"
#include "sql/text/view_column.h"

namespace sql {

/// Pairs of (name, replacement); names match ignoring case, and the first match counts.
using NameMap = std::vector<std::pair<std::string, std::string>>;

/// What the names of a statement stand for in the local database.
struct Bindings {
    /// The view's name in the statement (SelectStatement::tableName) and the table that holds its rows.
    NameMap tableMap;
    /// Columns of the view and their formulas over that table: a column's name, an SQLite expression or a constant.
    NameMap columnMap;
    /// Columns of that table to append to the answer. Only for a statement that does not need the whole view.
    std::vector<std::string> extraColumns;
    /// What `*` stands for in the view; empty: the columns of its table.
    std::vector<std::string> starColumns;
    /// The columns of a table of the database, in order, without the batch number column; none when there is no such
    /// table. Asked for the view's table (by its name in the database) and for every other table that the statement
    /// names. Required.
    std::function<std::vector<std::string>(const std::string& table)> columnsOf;
    /// Renames and orders the columns that `*` stands for. Optional.
    ColumnPresenter present;
};

/// The statement as SQLite text with the same meaning. A quoted text that names no column becomes a text constant, and
/// conditions already applied to the view are left out.
///
/// Throws Utils::Error "ERR_SQL_QUERY" for an unknown table, an unknown or ambiguous column, and a placeholder.
std::string selectStatementToSql(const SelectStatement& statement, const Bindings& bindings);

/// The replacement of `name`, or the name itself when the map has none.
std::string mapColumnName(const std::string& name, const NameMap& map);

/// The index of the first integer literal of the list with that value, or -1.
std::int32_t findIntLiteralIndex(std::int64_t value, const ExprList& selectList);

}  // namespace sql
