/*
 * Appends expressions to a string as SQLite text. exprToSql enters write_chain, which goes down
 * the left operands and writes on the way back up; right operands, list items and call arguments
 * start a chain of their own. binding_of, wraps_left and wraps_right decide where parentheses go.
 * Column names are looked up in the scope, and a name that cannot be resolved is either written as
 * a text or refuses the whole statement.
 */
#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "foundation/escape.h"
#include "foundation/numbers.h"
#include "sql/text/builder.h"
#include "sql/text/names.h"
#include "sql/text/pieces.h"
#include "sql/text/result_types.h"

// Operators are written with the parentheses that the host wrote, and SQLite groups them. Our grammar binds its prefix
// operators differently (`a / -b * c`, `NOT a IN (...)`), so parentheses taken from the tree would change the answer.
namespace sql {
namespace {

namespace Utils = Vantrel::Qor::Utils;
using Utils::EqualsIgnoringCase;

/// How tightly the grammar binds an operator.
enum class Binding { Or, And, In, Not, Equality, Comparison, Is, Sum, Product, Power, Term };

// The enumerators run from loosest to tightest and are compared with <, so their order matters.
// CASE, EXISTS and WHEN parts come out as Term and are thus written as units by write_term.
Binding binding_of(const Expr& expr) {
    if (!expr.isType(EXPR_OPERATOR)) return Binding::Term;
    switch (expr.opKind) {
        case OP_OR: return Binding::Or;
        case OP_AND: return Binding::And;
        case OP_IN:
        case OP_BETWEEN: return Binding::In;
        case OP_NOT: return Binding::Not;
        case OP_NOTEQUALS:
        case OP_LIKE:
        case OP_NOT_LIKE: return Binding::Equality;
        case OP_LESSEQ:
        case OP_GREATEREQ: return Binding::Comparison;
        case OP_IS_NULL:
        case OP_IS_NOT_NULL: return Binding::Is;
        case OP_UMINUS: return Binding::Sum;
        case OP_CHAR: break;
        default: return Binding::Term;
    }
    switch (expr.opChar) {
        case '=': return Binding::Equality;
        case '<':
        case '>': return Binding::Comparison;
        case '+':
        case '-': return Binding::Sum;
        case '^': return Binding::Power;
        default: return Binding::Product;
    }
}

bool is_prefix(const Expr& expr) {
    return expr.isOperator(OP_NOT) || expr.isOperator(OP_UMINUS);
}

// The operand of NOT or a minus sign sits in operand1 too, but is written after the operator, so a
// chain must end there.
bool has_left_operand(const Expr& expr) {
    return binding_of(expr) != Binding::Term && !is_prefix(expr);
}

bool is_connective(const Expr& expr) {
    return expr.isOperator(OP_AND) || expr.isOperator(OP_OR);
}

// The right operand alone decides: a + 'x' is a concatenation, a + 1 is a sum.
bool joins_texts(const Expr& expr) {
    return expr.isType(EXPR_OPERATOR) && expr.isCharOp('+') && yieldsText(expr.operand2.get());
}

// For a + 1 + 'x' the left side is a sum under a concatenation, so the text is (a + 1) || 'x'.
// Without the parentheses SQLite would join 1 and 'x' first.
bool wraps_left(const Expr& parent, const Expr* operand) {
    if (!operand) return false;
    // "||" binds tighter than the "+" that it stands for.
    if (joins_texts(parent) && !joins_texts(*operand) && binding_of(*operand) != Binding::Term) return true;
    const Binding inner = binding_of(*operand);
    // Equal binding needs no parentheses on the left, since a - b - c already groups that way.
    return operand->parenthesized || (inner < binding_of(parent) && inner != Binding::Is);
}

bool wraps_right(const Expr& parent, const Expr* operand) {
    if (!operand) return false;
    if (operand->parenthesized || is_prefix(*operand)) return operand->parenthesized;
    const Binding inner = binding_of(*operand);
    // Equal binding does need them on the right: 5 - (3 - 1) is 3, but 5 - 3 - 1 is 1.
    return inner < binding_of(parent) || (inner == binding_of(parent) && inner != Binding::Equality);
}

std::string infix_text(const Expr& expr) {
    switch (expr.opKind) {
        case OP_NOTEQUALS: return " <> ";
        case OP_LESSEQ: return " <= ";
        case OP_GREATEREQ: return " >= ";
        case OP_LIKE: return " LIKE ";
        case OP_NOT_LIKE: return " NOT LIKE ";
        case OP_AND: return " AND ";
        case OP_OR: return " OR ";
        // The NULL after IS is not part of this text; it is written from operand2.
        case OP_IS_NULL: return " IS ";
        case OP_IS_NOT_NULL: return " IS NOT ";
        default: return joins_texts(expr) ? " || " : std::string{' ', expr.opChar, ' '};
    }
}

std::string float_text(double value) {
    // Too large for a double, so SQLite reads it as infinity, for which it has no literal.
    if (std::isinf(value)) return "9e999";
    std::string fixed = fmt::format("{:.17f}", value);
    // The fixed form is kept if it reads back as the same value. For 1e-20 its 17 decimals are all
    // zero, so the exponent form is used, whose 18 significant digits restore a finite double.
    // Both forms have a decimal point, so 2 stays a floating-point number.
    return Utils::ParseNumber(fixed) == value ? fixed : fmt::format("{:.17e}", value);
}

/// The name of a function or a type, which the host may have written in quotes.
std::string word_text(const std::string& name) {
    return isPlainName(name) ? name : Utils::QuoteSqlName(name);
}

[[noreturn]] void refuse_column(const Expr& reference) {
    refuseStatement("no such column: " + (reference.table ? *reference.table + "." : "") + reference.name);
}

/// The rewriting puts a name that is converted into double quotes; a misspelt one must not become a text by that.
void check_converted_name(const Expr& call, const Scope& scope) {
    const Expr* value = call.list.empty() ? nullptr : call.list.front().get();
    if (!value || !EqualsIgnoringCase(call.name, "CONVERT") || value->quoting != Quoting::Double) return;
    // Without this, write_reference could turn the unknown name into a text and CONVERT would work
    // on its letters. A value that is not a plain name passes.
    if (isPlainName(value->name) && !scope.Find(*value, false)) refuse_column(*value);
}

}  // namespace

bool Builder::exprToSql(const Expr* expr, std::string& out, const Scope& scope, bool isSubject) {
    return write_chain(expr, false, out, scope, isSubject);
}

// Works in two passes with a vector instead of recursion, so long chains do not use up the stack.
// For (a OR b) AND c the way down records AND, OR and a, writing "(" before a; the way up writes
// a, then " OR b" and ")", then " AND c".
bool Builder::write_chain(const Expr* expr, bool wrap, std::string& out, const Scope& scope, bool isSubject) {
    struct Link {
        const Expr* node;
        bool wrap;
        std::size_t start;
    };
    std::vector<Link> links;
    for (; expr && !expr->isType(EXPR_APPLIED_CONDITION); expr = expr->operand1.get()) {
        // The start lies before the parenthesis, so cutting back to it later removes that as well.
        links.push_back({expr, wrap, out.size()});
        if (wrap) out += '(';
        if (!has_left_operand(*expr)) break;
        wrap = wraps_left(*expr, expr->operand1.get());
    }

    bool written = false;
    for (auto link = links.rbegin(); link != links.rend(); ++link) {
        const Expr& node = *link->node;
        if (is_connective(node)) {
            const std::size_t end = out.size();
            // The connective is written only if something stands to its left, and is removed again
            // if nothing follows. With an applied condition on either side of c, AND therefore
            // leaves just c.
            if (written) out += infix_text(node);
            const bool hasRight = write_right(node, node.operand2.get(), out, scope);
            if (!hasRight) out.resize(end);
            written = written || hasRight;
        } else if (has_left_operand(node)) {
            write_after_left(node, out, scope);
            written = true;
        } else {
            // A term at the bottom of a longer chain is the left operand of some operator, such as
            // x in x = 1, and so counts as a subject. write_reference is stricter with those.
            write_term(node, out, scope, isSubject || links.size() > 1);
            written = true;
        }
        if (link->wrap) out += ')';
        // Both sides were applied conditions, so "()" may be all there is to take back.
        if (!written) out.resize(link->start);
    }
    return written;
}

bool Builder::write_right(const Expr& parent, const Expr* operand, std::string& out, const Scope& scope) {
    // The right side is not a subject, so the quoted name in a = "red" may still become a text.
    return write_chain(operand, wraps_right(parent, operand), out, scope, false);
}

void Builder::write_after_left(const Expr& expr, std::string& out, const Scope& scope) {
    if (expr.opKind == OP_IN) {
        out += " IN ";
        // write_subquery brings its own parentheses.
        if (expr.subquery) return write_subquery(expr, out, scope);
        out += '(';
        write_list(expr.list, out, scope);
        out += ')';
    } else if (expr.opKind == OP_BETWEEN) {
        const char* before = " BETWEEN ";
        for (const ExprPtr& bound : expr.list) {
            // Gives " BETWEEN " for the first bound and " AND " for the next. An AND within a
            // bound binds looser than BETWEEN, so write_right puts it in parentheses and the two
            // cannot be confused.
            out += std::exchange(before, " AND ");
            write_right(expr, bound.get(), out, scope);
        }
    } else {
        out += infix_text(expr);
        write_right(expr, expr.operand2.get(), out, scope);
    }
}

void Builder::write_term(const Expr& expr, std::string& out, const Scope& scope, bool isSubject) {
    switch (expr.kind) {
        case EXPR_LITERAL_FLOAT: out += float_text(expr.doubleValue); break;
        case EXPR_LITERAL_INT: out += std::to_string(expr.intValue); break;
        case EXPR_LITERAL_STRING: out += Utils::QuoteSqlText(expr.name); break;
        case EXPR_LITERAL_NULL: out += "NULL"; break;
        case EXPR_STAR: out += '*'; break;
        case EXPR_COLUMN_REF: write_reference(expr, out, scope, isSubject); break;
        case EXPR_FUNCTION_REF: write_call(expr, out, scope); break;
        case EXPR_OPERATOR: write_operator(expr, out, scope); break;
        case EXPR_SELECT: write_subquery(expr, out, scope); break;
        case EXPR_TYPE_NAME: out += word_text(expr.name); break;
        case EXPR_PLACEHOLDER: refuseStatement("a placeholder has no value");
        // write_chain stops before such a node, so the case just completes the switch.
        case EXPR_APPLIED_CONDITION: break;
    }
}

void Builder::write_reference(const Expr& reference, std::string& out, const Scope& scope, bool isSubject) const {
    // The scope comes first. A name it lacks is refused if it has a table, is a column of the view
    // used as a name, or is unquoted and not a known interval or type word. What remains becomes a
    // text: city = "Rome" compares with 'Rome' when no such column is known.
    if (const auto match = scope.Find(reference, isSubject)) {
        out += match->sql;
        return;
    }
    // A name of the view that is not available here is still meant as a name, and comparing it as a text would lie.
    const bool standsAsName = reference.quoting == Quoting::Double || isSubject;
    if (reference.hasTable() || (standsAsName && _view_names.contains(Utils::ToLower(reference.name)))) {
        refuse_column(reference);
    }
    const bool isKnownWord =
        isOneOf(reference.name, SQL_TIMESTAMP_INTERVALS) || isOneOf(reference.name, SQL_DATA_TYPES);
    if (reference.quoting == Quoting::None && !isKnownWord) refuse_column(reference);
    out += Utils::QuoteSqlText(reference.name);
}

void Builder::write_operator(const Expr& expr, std::string& out, const Scope& scope) {
    const auto part = [&](const char* keyword, const ExprPtr& operand) {
        // An absent operand drops its keyword too, so a CASE without ELSE gets none.
        if (!operand) return;
        out += keyword;
        exprToSql(operand.get(), out, scope);
    };
    if (is_prefix(expr)) {
        // The blank after the minus matters: two in a row give "- - a", whereas "--" would start a
        // comment.
        out += expr.opKind == OP_NOT ? "NOT " : "- ";
        write_right(expr, expr.operand1.get(), out, scope);
    } else if (expr.opKind == OP_EXISTS) {
        out += "EXISTS ";
        write_subquery(expr, out, scope);
    } else if (expr.opKind == OP_CASE) {
        out += "CASE";
        // operand2 is the value compared and operand1 the ELSE result. CASE x WHEN 1 THEN 'a' ELSE
        // 'b' END has x in operand2, 'b' in operand1 and one OP_NONE node in the list.
        part(" ", expr.operand2);
        for (const ExprPtr& when : expr.list) part("", when);
        part(" ELSE ", expr.operand1);
        out += " END";
    } else if (expr.opKind == OP_NONE) {
        part(" WHEN ", expr.operand1);
        part(" THEN ", expr.operand2);
    } else {
        // The side and the characters of a TRIM, as our three-argument function takes them.
        out += std::to_string(static_cast<int>(expr.opKind)) + ", " + Utils::QuoteSqlText(expr.name);
    }
}

namespace {

/// Whether it is a CAST to one of the ODBC date and time types, which SQLite would take for a number.
bool casts_to_odbc_date(const Expr& call) {
    const Expr* type = call.operand2.get();
    if (!type || !type->isType(EXPR_TYPE_NAME) || !EqualsIgnoringCase(call.name, "CAST")) return false;
    const DataType target = sqlTypeToDataType(type->name);
    return target == DataType::Date || target == DataType::DateTime;
}

}  // namespace

void Builder::write_call(const Expr& call, std::string& out, const Scope& scope) {
    // Runs before anything is appended, and covers each call whatever branch follows.
    check_converted_name(call, scope);
    if (casts_to_odbc_date(call)) {
        // CONVERT knows these types, and SQLite makes "2019" of "2019-03-04" for a name it does not know.
        out += "CONVERT(";
        exprToSql(call.operand1.get(), out, scope);
        out += ", " + Utils::QuoteSqlText(Utils::ToLower(call.operand2->name)) + ")";
        return;
    }
    out += word_text(call.name) + (call.distinct ? "(DISTINCT " : "(");
    write_list(call.list, out, scope);

    if (const Expr* second = call.operand2.get()) {
        const bool isCast = second->isType(EXPR_TYPE_NAME);
        // SQLite's CAST does not apply a scale, so rounding does it: CAST(x AS NUMERIC(10, 2))
        // becomes CAST(ROUND (x, 2) AS NUMERIC). A value of -1 means that the number was not
        // given.
        const bool rounds =
            isCast && second->intValue != -1 && second->intValue2 != -1 &&
            (EqualsIgnoringCase(second->name, "NUMERIC") || EqualsIgnoringCase(second->name, "DECIMAL"));
        if (rounds) out += "ROUND (";
        exprToSql(call.operand1.get(), out, scope);
        if (rounds) out += ", " + std::to_string(second->intValue2) + ")";
        // A second operand that is not a type is an ordinary further argument, or the side and
        // characters of a TRIM.
        out += isCast ? " AS " : ", ";
        exprToSql(second, out, scope);
    }
    out += ')';
}

void Builder::write_list(const ExprList& list, std::string& out, const Scope& scope) {
    const char* before = "";
    for (const ExprPtr& item : list) {
        out += std::exchange(before, ", ");
        exprToSql(item.get(), out, scope);
    }
}

void Builder::write_subquery(const Expr& expr, std::string& out, const Scope& scope) {
    // Passing the current scope as the outer one lets the subquery refer to columns of the query
    // around it.
    if (expr.subquery) out += "(" + queryToSql(*expr.subquery, &scope).sql + ")";
}

}  // namespace sql
