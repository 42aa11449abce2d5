/*
 * Turns the names in an expression into quoted SQLite names. A query's tables and aliases are
 * added first, under lower-case keys. Find then tries the name as written and after that, unless
 * it is a text in single quotes, its cleaned form, searching from this query outwards. The names
 * that aliases have replaced are the last resort of each attempt.
 */
#include "sql/text/scope.h"

#include "foundation/error.h"
#include "foundation/escape.h"
#include "foundation/strings.h"

namespace sql {

using namespace Vantrel::Qor;
using Utils::QuoteSqlName;
using Utils::ToLower;

void refuseStatement(std::string message) {
    constexpr Source here{"SqlText", "sql"};
    throw Utils::MakeError(here("selectStatementToSql"), Section::SQL, "ERR_SQL_QUERY", std::move(message));
}

void Scope::AddTable(const std::string& table, const std::vector<Column>& columns) {
    // Of two columns of one table with the same name, the first counts.
    std::unordered_set<std::string> names;
    std::unordered_set<std::string> originals;
    for (const Column& column : columns) {
        if (column.name.empty() || !names.insert(ToLower(column.name)).second) continue;
        _columns[ToLower(column.name)].push_back({table, column.name});
        // The entry leads to the new name: after Units AS u, a search for units in _originals
        // yields u.
        if (column.original.empty() || !originals.insert(ToLower(column.original)).second) continue;
        _originals[ToLower(column.original)].push_back({table, column.name});
    }
}

void Scope::AddAlias(const std::string& alias) {
    if (!alias.empty()) _aliases.insert(ToLower(alias));
}

std::optional<Scope::Match> Scope::Find(const Expr& reference, bool isSubject) const {
    const bool isText = reference.quoting == Quoting::Single;
    auto match = find_key(ToLower(reference.name), reference, !reference.hasTable() && (isSubject || !isText));
    // The blanks of a text such as ' Units' are meant; around a name they are not.
    if (!match && !isText) match = find_key(ToLower(reference.getCleanName()), reference, false);
    return match;
}

std::optional<Scope::Match> Scope::find_key(const std::string& key, const Expr& reference, bool aliasesCount) const {
    // Within one query a column wins over an alias of the same name, and both win over anything in
    // an enclosing query.
    for (const Scope* scope = this; scope; scope = scope->_outer) {
        if (auto match = find_in(scope->_columns, key, reference)) return match;
        if (aliasesCount && scope->_aliases.contains(key)) return Match{reference.name, QuoteSqlName(reference.name)};
    }
    if (reference.quoting == Quoting::Single && !aliasesCount) return std::nullopt;
    // Only this query's own originals are searched, not those of the enclosing ones.
    return find_in(_originals, key, reference);
}

std::optional<Scope::Match> Scope::find_in(const Index& index, const std::string& key, const Expr& reference) {
    const auto entries = index.find(key);
    if (entries == index.end()) return std::nullopt;
    std::optional<Match> match;
    // With Units in tables A and B, a plain Units raises here, while A.Units skips B's entry and
    // resolves.
    for (const Entry& entry : entries->second) {
        if (reference.table && !Utils::EqualsIgnoringCase(*reference.table, entry.table)) continue;
        if (match) refuseStatement("ambiguous column name: " + reference.name);
        match = {entry.column, QuoteSqlName(entry.table) + "." + QuoteSqlName(entry.column)};
    }
    return match;
}

}  // namespace sql
