#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sql/syntax/expr.h"

namespace sql {

/// Raises "ERR_SQL_QUERY" for a statement that cannot be carried over to SQLite.
[[noreturn]] void refuseStatement(std::string message);

/// A column of a table or of a query's answer.
struct Column {
    std::string name;      ///< Empty for an expression without an alias.
    std::string original;  ///< The column that an alias renames, which outer queries may still go by.
    bool isAlias = false;
};

/// The names that the expressions of one query can use. Names match ignoring case.
class Scope {
public:
    explicit Scope(const Scope* outer) : _outer(outer) {}

    const Scope* Outer() const { return _outer; }

    void AddTable(const std::string& table, const std::vector<Column>& columns);
    void AddAlias(const std::string& alias);

    struct Match {
        std::string name;
        std::string sql;
    };

    /// The column or alias that a reference means, here or in an enclosing query. A text in single quotes means an
    /// alias only as the subject of a condition or a grouping. Raises when the name is ambiguous.
    std::optional<Match> Find(const Expr& reference, bool isSubject) const;

private:
    struct Entry {
        std::string table;
        std::string column;
    };
    using Index = std::unordered_map<std::string, std::vector<Entry>>;

    static std::optional<Match> find_in(const Index& index, const std::string& key, const Expr& reference);
    std::optional<Match> find_key(const std::string& key, const Expr& reference, bool aliasesCount) const;

    const Scope* _outer;
    Index _columns;
    Index _originals;
    std::unordered_set<std::string> _aliases;
};

}  // namespace sql
