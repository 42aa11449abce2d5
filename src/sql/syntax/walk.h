#pragma once

#include <functional>
#include <vector>

#include "sql/syntax/select_statement.h"

namespace sql {

/// What a walk calls for each node; either may be empty.
template <typename Expression, typename Table>
struct BasicVisitor {
    std::function<void(Expression&)> onExpr;
    std::function<void(Table&)> onTable;
};
using Visitor = BasicVisitor<const Expr, const TableRef>;
using MutatingVisitor = BasicVisitor<Expr, TableRef>;

/// Visits every expression and FROM item of the statement and of all queries nested in it, parents before children.
void walk(const SelectStatement& statement, const Visitor& visitor);
void walkAndChange(SelectStatement& statement, const MutatingVisitor& visitor);

/// Appends the operands of a tree of AND and OR operators, left to right; any other condition is appended itself.
void whereClauseToList(Expr* condition, std::vector<Expr*>& list);
/// The same for one connective only (OP_AND or OP_OR).
std::vector<Expr*> operandsOf(OperatorType connective, Expr* condition);

/// True when the answer is not simply the answers for successive batches of the table's rows, one after the other:
/// GROUP BY, ORDER BY, aggregates, DISTINCT, a limit, a set operator, a join or a sub-select.
bool needsWholeView(const SelectStatement& statement);

}  // namespace sql
