/*
 * Builds, copies and destroys the nodes of SQL expression trees. The factories put each construct
 * into the same general fields, so what operand1, operand2 and list mean depends on kind and
 * opKind, and code that reads a node must follow the layout chosen here. Copying and destruction
 * walk the operand1 chain in loops, because its length has no bound, and leave the other links to
 * ordinary recursion.
 */
#include "sql/syntax/expr.h"

#include <utility>

#include "foundation/strings.h"
#include "sql/syntax/select_statement.h"

namespace sql {
namespace {

// Leaves out kind, which the constructor sets, and operand1, which the caller's loop follows. A
// field added to Expr must be added here as well, or copies lose it.
void copy_all_but_operand1(const Expr& from, Expr& to) {
    to.operand2 = from.operand2;
    to.list = from.list;
    to.subquery = from.subquery;
    to.name = from.name;
    to.table = from.table;
    to.alias = from.alias;
    to.floatValue = from.floatValue;
    to.doubleValue = from.doubleValue;
    to.intValue = from.intValue;
    to.intValue2 = from.intValue2;
    to.opKind = from.opKind;
    to.opChar = from.opChar;
    to.distinct = from.distinct;
    to.parenthesized = from.parenthesized;
    to.quoting = from.quoting;
}

ExprPtr named(ExprType kind, std::string name) {
    ExprPtr node = Expr(kind);
    node->name = std::move(name);
    return node;
}

}  // namespace

Expr::Expr(ExprType type) : kind(type) {}

Expr::Expr(const Expr& other) : kind(other.kind) {
    copy_all_but_operand1(other, *this);
    Expr* copy = this;
    // For `a OR b OR c`, held as (a OR b) OR c, the loop runs twice: for the inner OR and for a.
    // The operands b and c come along through operand2.
    for (const Expr* source = other.operand1.get(); source; source = source->operand1.get()) {
        copy->operand1 = Expr(source->kind);
        copy = copy->operand1.get();
        copy_all_but_operand1(*source, *copy);
    }
}

Expr::Expr(Expr&& other) noexcept = default;

// Each round detaches the rest of the chain before its first node dies, so that node's own
// destructor finds no operand1 to follow. Plain member destruction would nest one call per link
// and could exhaust the stack.
Expr::~Expr() {
    while (operand1) operand1 = std::move(operand1->operand1);
}

bool Expr::isLiteral() const {
    return kind == EXPR_LITERAL_INT || kind == EXPR_LITERAL_FLOAT || kind == EXPR_LITERAL_STRING ||
           kind == EXPR_PLACEHOLDER;
}

// Trims a copy; the stored name keeps its blanks.
std::string Expr::getCleanName() const {
    std::string clean = name;
    return Vantrel::Qor::Utils::trim(clean, " ");
}

// The float is a rounded copy; only doubleValue keeps the full precision.
ExprPtr Expr::makeLiteral(double value) {
    ExprPtr node = Expr(EXPR_LITERAL_FLOAT);
    node->floatValue = static_cast<float>(value);
    node->doubleValue = value;
    return node;
}

// A plain int argument is ambiguous between this overload and the one for double, so callers must
// pass a std::int64_t.
ExprPtr Expr::makeLiteral(std::int64_t value) {
    ExprPtr node = Expr(EXPR_LITERAL_INT);
    node->intValue = value;
    return node;
}

// The text goes into name, the field that also holds column and function names; only kind tells
// them apart.
ExprPtr Expr::makeLiteral(std::string text) {
    return named(EXPR_LITERAL_STRING, std::move(text));
}

ExprPtr Expr::makeNullLiteral() {
    return Expr(EXPR_LITERAL_NULL);
}

ExprPtr Expr::makePlaceholder(std::int32_t number) {
    ExprPtr node = Expr(EXPR_PLACEHOLDER);
    node->intValue = number;
    return node;
}

ExprPtr Expr::makeColumnRef(std::string column, Quoting written) {
    ExprPtr node = named(EXPR_COLUMN_REF, std::move(column));
    node->quoting = written;
    return node;
}

// Sets the table even when the qualifier is empty, so hasTable() is then true. The quoting stays
// None.
ExprPtr Expr::makeColumnRef(std::string qualifier, std::string column) {
    ExprPtr node = makeColumnRef(std::move(column));
    node->table = std::move(qualifier);
    return node;
}

ExprPtr Expr::makeFunctionRef(std::string function, ExprList arguments, bool isDistinct) {
    ExprPtr node = named(EXPR_FUNCTION_REF, std::move(function));
    node->list = std::move(arguments);
    node->distinct = isDistinct;
    return node;
}

ExprPtr Expr::makeSelect(Owned<SelectStatement> query) {
    ExprPtr node = Expr(EXPR_SELECT);
    node->subquery = std::move(query);
    return node;
}

// The operand goes into operand1 and operand2 stays empty, so nested unary operators also lengthen
// the operand1 chain.
ExprPtr Expr::makeOpUnary(OperatorType op, ExprPtr operand) {
    return makeOpBinary(std::move(operand), op, {});
}

// The character counts only together with OP_CHAR, which isCharOp tests first.
ExprPtr Expr::makeOpBinary(ExprPtr left, char op, ExprPtr right) {
    ExprPtr node = makeOpBinary(std::move(left), OP_CHAR, std::move(right));
    node->opChar = op;
    return node;
}

ExprPtr Expr::makeOpBinary(ExprPtr left, OperatorType op, ExprPtr right) {
    ExprPtr node = Expr(EXPR_OPERATOR);
    node->opKind = op;
    node->operand1 = std::move(left);
    node->operand2 = std::move(right);
    return node;
}

// The bounds go into list in this order, low at 0 and high at 1; swapping them would change the
// condition.
ExprPtr Expr::makeBetween(ExprPtr value, ExprPtr low, ExprPtr high) {
    ExprPtr node = makeOpUnary(OP_BETWEEN, std::move(value));
    node->list.push_back(std::move(low));
    node->list.push_back(std::move(high));
    return node;
}

// The ELSE result comes first in the node, not the subject. `CASE x WHEN 1 THEN 2 ELSE 3 END` has
// 3 in operand1, x in operand2 and one WHEN node in list.
ExprPtr Expr::makeCase(ExprList whenItems, ExprPtr elseResult, ExprPtr subject) {
    ExprPtr node = makeOpBinary(std::move(elseResult), OP_CASE, std::move(subject));
    node->list = std::move(whenItems);
    return node;
}

// OP_NONE is also the default opKind, so a WHEN node is recognised only together with
// EXPR_OPERATOR, as isOperator does.
ExprPtr Expr::makeWhen(ExprPtr condition, ExprPtr result) {
    return makeOpBinary(std::move(condition), OP_NONE, std::move(result));
}

ExprPtr Expr::makeInOperator(ExprPtr value, ExprList items) {
    ExprPtr node = makeOpUnary(OP_IN, std::move(value));
    node->list = std::move(items);
    return node;
}

// Leaves list empty; the subquery is what sets this form apart from the one with items.
ExprPtr Expr::makeInOperator(ExprPtr value, Owned<SelectStatement> query) {
    ExprPtr node = makeOpUnary(OP_IN, std::move(value));
    node->subquery = std::move(query);
    return node;
}

ExprPtr Expr::makeExists(Owned<SelectStatement> query) {
    ExprPtr node = makeOpUnary(OP_EXISTS, {});
    node->subquery = std::move(query);
    return node;
}

// The arguments are in the operands and list stays empty, so code that visits only the list of a
// function misses the value. For DECIMAL(10,2), the type node holds 10 in intValue and 2 in
// intValue2.
ExprPtr Expr::makeCast(ExprPtr value, std::string type, std::int32_t length, std::int32_t scale) {
    ExprPtr node = named(EXPR_FUNCTION_REF, "CAST");
    node->operand1 = std::move(value);
    node->operand2 = named(EXPR_TYPE_NAME, std::move(type));
    node->operand2->intValue = length;
    node->operand2->intValue2 = scale;
    return node;
}

// `TRIM(LEADING 'x' FROM c)` gives an operator node with the name "x" and OP_TRIM_LEADING in
// operand1, and c in operand2. That operator node has no operands of its own.
ExprPtr Expr::makeTrim(OperatorType side, std::string characters, ExprPtr value) {
    ExprPtr node = named(EXPR_FUNCTION_REF, "TRIM");
    node->operand1 = named(EXPR_OPERATOR, std::move(characters));
    node->operand1->opKind = side;
    node->operand2 = std::move(value);
    return node;
}

// Unlike CAST and TRIM, this keeps its arguments in list, as an ordinary function call does.
ExprPtr Expr::makeExtract(ExprPtr part, ExprPtr value) {
    ExprPtr node = named(EXPR_FUNCTION_REF, "EXTRACT");
    node->list.push_back(std::move(part));
    node->list.push_back(std::move(value));
    return node;
}

}  // namespace sql
