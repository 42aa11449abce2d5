/*
 * Declares the writer that turns a syntax tree into SQLite text. Queries and expressions call each
 * other: a subquery inside an expression goes back through queryToSql with the current scope as
 * its outer one. Expression writers append to a string passed along, and the scope passed with it
 * resolves the column names. The remembered columns and view names belong to the builder and are
 * shared by the nested queries it writes.
 */
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sql/text/scope.h"
#include "sql/text/select_builder.h"

namespace sql {

/// Writes one statement as SQLite text; see selectStatementToSql.
class Builder {
public:
    // Keeps a reference, so the bindings must outlive the builder.
    explicit Builder(const Bindings& bindings) : _bindings(bindings) {}

    struct Query {
        std::string sql;
        std::vector<Column> columns;
    };

    Query queryToSql(const SelectStatement& statement, const Scope* outer,
                     const std::vector<std::string>& extraColumns = {});

    /// Appends the expression. False, with nothing appended, when it is absent or only conditions already applied.
    bool exprToSql(const Expr* expr, std::string& out, const Scope& scope, bool isSubject = false);

private:
    /// A table of a FROM clause.
    struct Table {
        std::string name;
        std::string sql;
        std::vector<Column> starColumns;
        bool isQuery = false;
    };
    /// The tables of one FROM clause, in text order.
    struct From {
        Scope scope;
        // The keys are addresses of tree nodes, so the map holds only while the statement stays
        // where it is.
        std::unordered_map<const TableRef*, std::size_t> positions;
        std::vector<Table> tables;
    };

    void add_tables(const TableRef* item, From& from);
    Table derived_table(const TableRef& item, Scope& scope);
    Table named_table(const TableRef& item, Scope& scope);
    Table view_table(const std::string& name, const std::string& stored, Scope& scope);
    std::vector<ViewColumn> view_columns(const std::string& stored);
    const std::vector<std::string>& columns_of(const std::string& table);
    std::string tableRefToSql(const TableRef* item, const From& from);

    void write_select_list(const SelectStatement& statement, const From& from, Query& query);
    static void expand_star(const Table& table, std::vector<std::string>& items, std::vector<Column>& columns);
    void write_group_by(const SelectStatement& statement, const Scope& scope, Query& query);
    void write_order_by(const SelectStatement& statement, const Scope& scope, Query& query);
    void write_condition(const char* keyword, const Expr* condition, std::string& out, const Scope& scope);

    // Writes an expression along its left operands; `wrap` asks for parentheses around the whole.
    // write_right decides on them for a right operand, and write_term handles what has no left
    // operand.
    bool write_chain(const Expr* expr, bool wrap, std::string& out, const Scope& scope, bool isSubject);
    bool write_right(const Expr& parent, const Expr* operand, std::string& out, const Scope& scope);
    void write_after_left(const Expr& expr, std::string& out, const Scope& scope);
    void write_term(const Expr& expr, std::string& out, const Scope& scope, bool isSubject);
    void write_reference(const Expr& reference, std::string& out, const Scope& scope, bool isSubject) const;
    void write_operator(const Expr& expr, std::string& out, const Scope& scope);
    void write_call(const Expr& call, std::string& out, const Scope& scope);
    void write_list(const ExprList& list, std::string& out, const Scope& scope);
    void write_subquery(const Expr& expr, std::string& out, const Scope& scope);

    const Bindings& _bindings;
    std::unordered_map<std::string, std::vector<std::string>> _known_columns;
    // write_reference refuses a name that is listed here but cannot be found in the scope, where
    // it might otherwise write it as a text.
    std::unordered_set<std::string> _view_names;  ///< In lower case.
    int _unnamed_queries = 0;
};

}  // namespace sql
