#include "sql/syntax/printers.h"

#include <cstdio>
#include <string>

#include "foundation/format.h"

namespace sql {
namespace {

// Bounds the recursion of printExpr and printOperator. A long chain such as a + b + c nests one
// level per operator on its left side, and each level also costs one more tab per line.
constexpr std::size_t kDeepest = 500;

// The text goes through "%s" and not into the format itself, so a percent sign in a name or
// literal is printed as it stands.
void line(const std::string& text, std::size_t depth) {
    std::printf("%s%s\n", std::string(depth, '\t').c_str(), text.c_str());
}

void integer_line(std::int64_t value, std::size_t depth) {
    line(std::to_string(value) + "  ", depth);
}

// Called after the node's own lines. The heading goes one level below the node and the alias two,
// so an alias at depth 2 is printed after four tabs.
void alias_lines(const std::optional<std::string>& alias, std::size_t depth) {
    if (!alias) return;
    line("Alias", depth + 1);
    line(*alias, depth + 2);
}

// Operators without a case here appear as the number of their enumerator, so that output changes
// when OperatorType is reordered.
std::string operator_text(const Expr& expr) {
    switch (expr.opKind) {
        case OP_CHAR: return {expr.opChar};
        case OP_AND: return "AND";
        case OP_OR: return "OR";
        case OP_NOT: return "NOT";
        default: return std::to_string(static_cast<int>(expr.opKind));
    }
}

}  // namespace

// A null statement counts as STMT_NONE and prints nothing. The casts rely on each record returning
// its own constant from type().
void printStatement(const SQLStatement* statement) {
    switch (statement ? statement->type() : STMT_NONE) {
        case STMT_SELECT: return printSelect(static_cast<const SelectStatement*>(statement), 0);
        case STMT_IMPORT: return printImport(static_cast<const ImportStatement*>(statement), 0);
        case STMT_INSERT: return printInsert(static_cast<const InsertStatement*>(statement), 0);
        case STMT_CREATE: return printCreate(static_cast<const CreateStatement*>(statement), 0);
        default: return;
    }
}

void printSelect(const SelectStatement* statement, std::size_t depth) {
    if (!statement) return;
    line("SelectStatement", depth);
    line("Fields:", depth + 1);
    for (const ExprPtr& item : statement->selectList) printExpr(item.get(), depth + 2);
    line("Sources:", depth + 1);
    printTableRef(statement->from.get(), depth + 2);
    // This heading depends on the clause being there, whereas "Sources:" is written even for a
    // SELECT without FROM.
    if (statement->where) {
        line("Search Conditions:", depth + 1);
        printExpr(statement->where.get(), depth + 2);
    }
    if (statement->setQuery) {
        line("Union:", depth + 1);
        printSelect(statement->setQuery.get(), depth + 2);
    }
    if (!statement->orderBy.empty()) {
        const OrderDescription& first = statement->orderBy.front();
        line("OrderBy:", depth + 1);
        printExpr(first.expr.get(), depth + 2);
        line(first.kind == ORDER_DESC ? "descending" : "ascending", depth + 2);
    }
    if (statement->limit) {
        line("Limit:", depth + 1);
        integer_line(statement->limit->limit, depth + 2);
    }
}

void printImport(const ImportStatement* statement, std::size_t depth) {
    if (!statement) return;
    line("ImportStatment", depth);
    line(statement->filePath, depth + 1);
    line(statement->tableName, depth + 1);
}

void printInsert(const InsertStatement* statement, std::size_t depth) {
    if (!statement) return;
    line("InsertStatment", depth);
    line(statement->tableName, depth + 1);
    if (!statement->columns.empty()) line("Columns", depth + 1);
    for (const std::string& column : statement->columns) line(column, depth + 2);
    if (statement->kind == INSERT_VALUES) line("Values", depth + 1);
    for (const ExprPtr& value : statement->values) printExpr(value.get(), depth + 2);
    // An INSERT with plain values has no select, and printSelect then returns at once.
    printSelect(statement->select.get(), depth + 1);
}

void printCreate(const CreateStatement* statement, std::size_t depth) {
    if (!statement) return;
    line("CreateStatment", depth);
    line(statement->tableName, depth + 1);
    line(statement->filePath, depth + 1);
}

// The parts are printed by what is present, and kind decides only about the name. In a join at
// depth 2, "Left" stands at 3 and the left table at 4.
void printTableRef(const TableRef* table, std::size_t depth) {
    if (!table) return;
    if (table->kind == TABLE_NAME) line(table->name, depth);
    printSelect(table->subquery.get(), depth);
    if (table->join) {
        line("Join Table", depth);
        line("Left", depth + 1);
        printTableRef(table->join->left.get(), depth + 2);
        line("Right", depth + 1);
        printTableRef(table->join->right.get(), depth + 2);
        line("Join Condition", depth + 1);
        printExpr(table->join->condition.get(), depth + 2);
    }
    // The items come in stored order: FROM a, b, c prints b, c, a.
    for (const auto& listed : table->list) printTableRef(listed.get(), depth);
    alias_lines(table->alias, depth);
}

void printExpr(const Expr* expr, std::size_t depth) {
    if (!expr) return;
    if (depth > kDeepest) return line("...", depth);
    switch (expr->kind) {
        case EXPR_LITERAL_FLOAT: line(Vantrel::Qor::Utils::format("%f", double{expr->floatValue}), depth); break;
        case EXPR_LITERAL_STRING:
        case EXPR_COLUMN_REF: line(expr->name, depth); break;
        case EXPR_LITERAL_INT: integer_line(expr->intValue, depth); break;
        case EXPR_STAR: line("*", depth); break;
        case EXPR_FUNCTION_REF:
            line(expr->name, depth);
            if (expr->operand1) line(expr->operand1->name, depth + 1);
            break;
        case EXPR_OPERATOR: printOperator(expr, depth); break;
        // Goes to the error stream and returns, so the alias of such a node is not printed.
        default: std::fprintf(stderr, "Unrecognized expression type %d\n", static_cast<int>(expr->kind)); return;
    }
    alias_lines(expr->alias, depth);
}

// Calls back into printExpr, whose depth check thus covers operator trees. At depth 2, a + 1 gives
// "+" after two tabs, then "a" and "1" after three. A missing second operand adds no line.
void printOperator(const Expr* expr, std::size_t depth) {
    if (!expr) return line("null", depth);
    line(operator_text(*expr), depth);
    printExpr(expr->operand1.get(), depth + 1);
    printExpr(expr->operand2.get(), depth + 1);
}

}  // namespace sql
