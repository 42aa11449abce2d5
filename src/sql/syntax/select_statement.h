#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sql/syntax/expr.h"

namespace Vantrel::Qor::Utils {
class Language;
}

namespace sql {

namespace Constants {
/// The table that the rewriting gives a SELECT without FROM.
inline constexpr const char* NO_TABLE_SPECIFIED = "NO_TABLE_SPECIFIED__";
}  // namespace Constants

enum class StatementType : std::int32_t {
    STMT_NONE,
    STMT_SELECT,
    STMT_IMPORT,
    STMT_INSERT,
    STMT_UPDATE,
    STMT_DELETE,
    STMT_CREATE,
    STMT_DROP,
    STMT_PREPARE,
    STMT_EXECUTE,
};
using enum StatementType;

/// Base of every statement; type() tells which record it is.
struct SQLStatement {
    virtual ~SQLStatement() = default;
    virtual StatementType type() const = 0;
};

enum class TableRefType : std::int32_t { TABLE_NAME, TABLE_SELECT, TABLE_JOIN, TABLE_CROSS_PRODUCT };
using enum TableRefType;

enum class JoinType : std::int32_t {
    JOIN_INNER,
    JOIN_OUTER,
    JOIN_LEFT,
    JOIN_RIGHT,
    JOIN_LEFT_OUTER,
    JOIN_RIGHT_OUTER,
    JOIN_CROSS,
    JOIN_NATURAL,
};
using enum JoinType;

enum class OrderType : std::int32_t { ORDER_ASC, ORDER_DESC };
using enum OrderType;

enum class SetOperator { Union, Intersect, Except };

struct JoinDefinition;

/// One item of a FROM clause.
struct TableRef {
    TableRefType kind = TABLE_NAME;
    std::optional<std::string> schema;
    std::string name;
    std::optional<std::string> alias;
    Owned<SelectStatement> subquery;
    std::vector<Owned<TableRef>> list;  ///< A comma list: the second to last tables in text order, then the first.
    Owned<JoinDefinition> join;

    /// The alias when there is one, else the name.
    const std::string& getName() const { return alias ? *alias : name; }
    bool hasSchema() const { return schema.has_value(); }
    std::vector<const TableRef*> listInTextOrder() const;
};

struct JoinDefinition {
    Owned<TableRef> left;
    Owned<TableRef> right;
    ExprPtr condition;
    JoinType kind = JOIN_INNER;
};

struct OrderDescription {
    OrderType kind = ORDER_ASC;
    ExprPtr expr;
};

struct LimitDescription {
    std::int64_t limit = 0;
    std::int64_t offset = -1;  ///< -1: no OFFSET.
    bool isTop = false;        ///< Written as TOP, which limits only the left side of a set operator.
};

struct GroupByDescription {
    ExprList columns;
    ExprPtr having;
};

/// A SELECT. A copy is deep and stays valid by itself.
struct SelectStatement : SQLStatement {
    SelectStatement();
    SelectStatement(const SelectStatement& other);
    SelectStatement(SelectStatement&& other) noexcept;
    SelectStatement& operator=(const SelectStatement& other) = delete;
    ~SelectStatement() override;

    StatementType type() const override { return STMT_SELECT; }

    Owned<TableRef> from;
    bool distinct = false;
    ExprList selectList;
    ExprPtr where;
    Expr* innerWhere = nullptr;  ///< Set by Parse: the WHERE of the innermost query. Not owned.
    std::optional<GroupByDescription> groupBy;
    Owned<SelectStatement> setQuery;  ///< The right side of setOperator; orderBy and LIMIT then apply to the whole.
    SetOperator setOperator = SetOperator::Union;
    std::vector<OrderDescription> orderBy;
    std::optional<LimitDescription> limit;
    std::string tableName;      ///< Set by Parse: the table that the query reads; empty when it names no single one.
    std::int64_t rowLimit = 0;  ///< Set by Parse: the limit of the innermost query, 0 when it has none.
    std::string errorMessage;   ///< Set by Parse when it fails.

    /// Checks the GROUP BY positions and works out tableName, innerWhere and rowLimit. `language` may be null.
    bool Parse(const Vantrel::Qor::Utils::Language* language);

    /// The query that Parse takes its results from: this one, or the innermost that FROM clauses lead to.
    SelectStatement& innermostQuery();

    static bool validateGroupBy(const std::optional<GroupByDescription>& grouping, const ExprList& items,
                                const Vantrel::Qor::Utils::Language* language, std::string& error);
    /// False when an integer literal of the list is greater than `size`.
    static bool validateColumnIndex(const ExprList& columns, std::int32_t size);
};

}  // namespace sql
