#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sql/syntax/owned.h"

namespace sql {

struct Expr;
struct SelectStatement;

using ExprPtr = Owned<Expr>;
using ExprList = std::vector<ExprPtr>;

enum class ExprType : std::int32_t {
    EXPR_LITERAL_FLOAT,
    EXPR_LITERAL_STRING,
    EXPR_LITERAL_INT,
    EXPR_STAR,
    EXPR_PLACEHOLDER,
    EXPR_COLUMN_REF,  ///< A name or a quoted text: only the tables in scope tell a column from a text constant.
    EXPR_FUNCTION_REF,
    EXPR_OPERATOR,
    EXPR_SELECT,
    EXPR_APPLIED_CONDITION,  ///< A condition that the view itself already meets; never made by the parser.
    EXPR_TYPE_NAME,          ///< The target of a CAST: name, length in intValue, scale in intValue2 (-1: none).
    EXPR_LITERAL_NULL,
};
using enum ExprType;

enum class OperatorType : std::int32_t {
    OP_NONE,     ///< WHEN operand1 THEN operand2
    OP_BETWEEN,  ///< operand1 BETWEEN list[0] AND list[1]
    OP_CASE,     ///< CASE [operand2] list ELSE operand1 END
    OP_CHAR,     ///< operand1 opChar operand2
    OP_NOTEQUALS,
    OP_LESSEQ,
    OP_GREATEREQ,
    OP_LIKE,
    OP_NOT_LIKE,
    OP_AND,
    OP_OR,
    OP_IN,  ///< operand1 IN (list) or (subquery)
    OP_NOT,
    OP_UMINUS,
    OP_IS_NULL,
    OP_IS_NOT_NULL,
    OP_EXISTS,
    OP_TRIM_BOTH,
    OP_TRIM_TRAILING,
    OP_TRIM_LEADING,
};
using enum OperatorType;

/// How the name of a column reference was written.
enum class Quoting { None, Double, Single };

/// One node of an expression. Copies are deep.
///
/// A chain such as `a OR b OR c ...` grows along operand1 without bound, so nothing may recurse along that link. Every
/// other link is only as deep as the parser's stack.
struct Expr {
    using OperatorType = sql::OperatorType;

    explicit Expr(ExprType type);
    Expr(const Expr& other);
    Expr(Expr&& other) noexcept;
    Expr& operator=(const Expr& other) = delete;
    ~Expr();

    ExprType kind;
    ExprPtr operand1;
    ExprPtr operand2;
    ExprList list;
    Owned<SelectStatement> subquery;
    std::string name;
    std::optional<std::string> table;
    std::optional<std::string> alias;
    float floatValue = 0;
    double doubleValue = 0;
    std::int64_t intValue = 0;
    std::int64_t intValue2 = 0;
    OperatorType opKind = OP_NONE;
    char opChar = 0;
    bool distinct = false;
    bool parenthesized = false;  ///< The text had parentheses around this node.
    Quoting quoting = Quoting::None;

    bool isType(ExprType type) const { return kind == type; }
    /// A number, a string literal or a placeholder; not NULL.
    bool isLiteral() const;
    bool isOperator(OperatorType op) const { return kind == EXPR_OPERATOR && opKind == op; }
    bool isCharOp() const { return opKind == OP_CHAR; }
    bool isCharOp(char op) const { return isCharOp() && opChar == op; }
    bool hasAlias() const { return alias.has_value(); }
    bool hasTable() const { return table.has_value(); }
    /// The alias when there is one, else the name.
    const std::string& getName() const { return alias ? *alias : name; }
    /// The name without surrounding blanks.
    std::string getCleanName() const;
    std::string getCleanAlias() const { return alias.value_or(""); }
    std::string getCleanTable() const { return table.value_or(""); }

    static ExprPtr makeLiteral(double value);
    static ExprPtr makeLiteral(std::int64_t value);
    static ExprPtr makeLiteral(std::string text);
    static ExprPtr makeNullLiteral();
    static ExprPtr makePlaceholder(std::int32_t number);
    static ExprPtr makeColumnRef(std::string column, Quoting written = Quoting::None);
    static ExprPtr makeColumnRef(std::string qualifier, std::string column);
    static ExprPtr makeFunctionRef(std::string function, ExprList arguments, bool isDistinct);
    static ExprPtr makeSelect(Owned<SelectStatement> query);
    static ExprPtr makeOpUnary(OperatorType op, ExprPtr operand);
    static ExprPtr makeOpBinary(ExprPtr left, char op, ExprPtr right);
    static ExprPtr makeOpBinary(ExprPtr left, OperatorType op, ExprPtr right);
    static ExprPtr makeBetween(ExprPtr value, ExprPtr low, ExprPtr high);
    static ExprPtr makeCase(ExprList whenItems, ExprPtr elseResult, ExprPtr subject = {});
    static ExprPtr makeWhen(ExprPtr condition, ExprPtr result);
    static ExprPtr makeInOperator(ExprPtr value, ExprList items);
    static ExprPtr makeInOperator(ExprPtr value, Owned<SelectStatement> query);
    static ExprPtr makeExists(Owned<SelectStatement> query);
    /// A call of "CAST": operand1 is the value, operand2 the type name.
    static ExprPtr makeCast(ExprPtr value, std::string type, std::int32_t length, std::int32_t scale);
    /// A call of "TRIM": operand1 is an operator node with the side and the characters, operand2 the value.
    static ExprPtr makeTrim(OperatorType side, std::string characters, ExprPtr value);
    /// A call of "EXTRACT" with the arguments (part, value).
    static ExprPtr makeExtract(ExprPtr part, ExprPtr value);
};

}  // namespace sql
