/*
 * Traverses syntax trees and splits conditions into their operands. Walker does the traversal for
 * both walk and walkAndChange, which differ in the constness of the nodes; its query, table and
 * expression functions call one another as the tree nests. flatten does the splitting, with a
 * predicate that says which operators to open up. needsWholeView builds on walk.
 */
#include "sql/syntax/walk.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "foundation/strings.h"

namespace sql {
namespace {

template <typename Expression, typename Table>
struct Walker {
    const BasicVisitor<Expression, Table>& visitor;

    template <typename Query>
    void query(Query* statement) const {
        if (!statement) return;
        for (auto& item : statement->selectList) expression(item.get());
        table(statement->from.get());
        expression(statement->where.get());
        if (statement->groupBy) {
            for (auto& column : statement->groupBy->columns) expression(column.get());
            expression(statement->groupBy->having.get());
        }
        // The right side of a set operator comes before the ORDER BY terms, which apply to the
        // combined result.
        query(statement->setQuery.get());
        for (auto& term : statement->orderBy) expression(term.expr.get());
    }

    void table(Table* item) const {
        if (!item) return;
        if (visitor.onTable) visitor.onTable(*item);
        query(item->subquery.get());
        // Stored order, so the first table of a comma list is visited last.
        for (auto& listed : item->list) table(listed.get());
        if (item->join) {
            table(item->join->left.get());
            table(item->join->right.get());
            expression(item->join->condition.get());
        }
    }

    void expression(Expression* node) const {
        // Goes down the left operands in a loop, so a long a AND b AND c chain does not deepen the
        // stack. As a result the right operand comes before the left: a + b visits +, b, a. The
        // children are read after onExpr returns, so operands that it replaces are visited in
        // their new form.
        for (; node; node = node->operand1.get()) {
            if (visitor.onExpr) visitor.onExpr(*node);
            expression(node->operand2.get());
            for (auto& item : node->list) expression(item.get());
            query(node->subquery.get());
        }
    }
};

template <typename Predicate>
void flatten(Expr* condition, Predicate connects, std::vector<Expr*>& list) {
    std::vector<Expr*> pending{condition};
    while (!pending.empty()) {
        Expr* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        if (connects(*node)) {
            // The right operand is pushed first so that the left one is popped first: (a AND b)
            // AND c yields a, b, c. A null condition yields nothing.
            pending.push_back(node->operand2.get());
            pending.push_back(node->operand1.get());
        } else {
            list.push_back(node);
        }
    }
}

/// Ours or SQLite's.
bool is_aggregate(const Expr& expr) {
    using Vantrel::Qor::Utils::EqualsIgnoringCase;
    static constexpr auto kAggregates = std::to_array<std::string_view>(
        {"AVG", "COUNT", "SUM", "TOTAL", "GROUP_CONCAT", "STRING_AGG", "JSON_GROUP_ARRAY", "JSON_GROUP_OBJECT",
         "JSONB_GROUP_ARRAY", "JSONB_GROUP_OBJECT"});

    if (!expr.isType(EXPR_FUNCTION_REF)) return false;
    const auto called = [&](std::string_view name) { return EqualsIgnoringCase(expr.name, name); };
    // With two or more arguments SQLite's MIN and MAX compare values within one row, so MAX(a) is
    // an aggregate and MAX(a, b) is not.
    if (called("MIN") || called("MAX")) return expr.list.size() == 1;
    return std::any_of(kAggregates.begin(), kAggregates.end(), called);
}

}  // namespace

void walk(const SelectStatement& statement, const Visitor& visitor) {
    Walker<const Expr, const TableRef>{visitor}.query(&statement);
}

void walkAndChange(SelectStatement& statement, const MutatingVisitor& visitor) {
    Walker<Expr, TableRef>{visitor}.query(&statement);
}

// The grouping is lost: a AND (b OR c) gives a, b, c, while operandsOf with OP_AND gives a and the
// whole b OR c.
void whereClauseToList(Expr* condition, std::vector<Expr*>& list) {
    flatten(
        condition, [](const Expr& node) { return node.isOperator(OP_AND) || node.isOperator(OP_OR); }, list);
}

std::vector<Expr*> operandsOf(OperatorType connective, Expr* condition) {
    std::vector<Expr*> list;
    flatten(
        condition, [connective](const Expr& node) { return node.isOperator(connective); }, list);
    return list;
}

bool needsWholeView(const SelectStatement& statement) {
    bool whole =
        statement.groupBy || !statement.orderBy.empty() || statement.distinct || statement.limit || statement.setQuery;
    // The callbacks can turn the flag on but not off, so the order of the visits does not matter.
    walk(statement, {.onExpr = [&](const Expr& node) { whole = whole || node.subquery || is_aggregate(node); },
                     .onTable = [&](const TableRef& item) { whole = whole || item.kind != TABLE_NAME; }});
    return whole;
}

}  // namespace sql
