#pragma once

#include <cstddef>

#include "sql/syntax/statements.h"

// For developers: these write what the parser built to the standard output, as an outline indented by tabs. An absent
// node is skipped.
namespace sql {

/// Prints a SELECT, IMPORT, INSERT or CREATE; nothing for any other statement.
void printStatement(const SQLStatement* statement);

void printSelect(const SelectStatement* statement, std::size_t depth);
void printImport(const ImportStatement* statement, std::size_t depth);
void printInsert(const InsertStatement* statement, std::size_t depth);
void printCreate(const CreateStatement* statement, std::size_t depth);
void printTableRef(const TableRef* table, std::size_t depth);
/// What lies more than 500 levels deep is shown as "...".
void printExpr(const Expr* expr, std::size_t depth);
void printOperator(const Expr* expr, std::size_t depth);

}  // namespace sql
