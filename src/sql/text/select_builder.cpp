/*
 * Writes a parsed SELECT as SQLite text, with one Builder for the whole statement. For each query
 * the FROM tables are resolved first, which renders their SQL and fills the scope; then the select
 * list is written, its aliases join the scope, and the other clauses follow. Sub-queries in FROM
 * and the right sides of set operators go through the same method again. Query::columns records
 * the columns of the answer in order, and GROUP BY, ORDER BY and the scope of an enclosing query
 * depend on it.
 */
#include "sql/text/select_builder.h"

#include <array>
#include <utility>

#include "foundation/escape.h"
#include "sql/text/builder.h"
#include "sql/text/pieces.h"

namespace sql {
namespace {

namespace Utils = Vantrel::Qor::Utils;
using Utils::EqualsIgnoringCase;
using Utils::QuoteSqlName;

// SQLite's limits, checked early because the text would grow with their square.
constexpr std::size_t kMostTables = 64;
// Also the bound for the terms of GROUP BY and ORDER BY.
constexpr std::size_t kMostColumns = 2000;

// Indexed by the numeric value of the statement's set operator, so the order here must follow that
// enum. The same holds for kJoins and the kind of a join.
constexpr std::array kSetOperators{" UNION ", " INTERSECT ", " EXCEPT "};
constexpr std::array kJoins{" INNER JOIN ",      " FULL OUTER JOIN ",  " LEFT JOIN ",  " RIGHT JOIN ",
                            " LEFT OUTER JOIN ", " RIGHT OUTER JOIN ", " CROSS JOIN ", " NATURAL JOIN "};

// The result points into `map`, so it is valid only while the map lives unchanged. Null means that
// there is no replacement.
const std::string* find_mapping(const std::string& name, const NameMap& map) {
    for (const auto& [from, to] : map) {
        if (EqualsIgnoringCase(from, name)) return &to;
    }
    return nullptr;
}

std::vector<Column> as_columns(const std::vector<std::string>& names) {
    std::vector<Column> columns;
    columns.reserve(names.size());
    for (const std::string& name : names) columns.push_back({name, ""});
    return columns;
}

/// A formula with parentheses is an expression, and so is one whose words are columns and numbers. Any other is text.
std::string formula_to_sql(const std::string& formula, const std::vector<std::string>& columns) {
    // The whole text is tried as a column first, so that a name with blanks or operators in it is
    // not taken apart.
    if (isOneOf(formula, columns)) return QuoteSqlName(formula);
    bool hasColumn = false;
    bool hasOtherWord = false;
    for (const Piece& piece : piecesOf(formula)) {
        // Numbers are neither columns nor other words. With the columns Units and Price, "Units *
        // 2" becomes an expression, "Units sold" a text because of the word sold, and "2019" a
        // text because it has no column.
        if (piece.kind != Piece::Kind::Word || Utils::IsDigit(piece.text.front())) continue;
        (isOneOf(piece.text, columns) ? hasColumn : hasOtherWord) = true;
    }
    // Parentheses alone are enough, which lets function calls through: in "round(Units)" the word
    // round is no column, yet the formula stays an expression.
    const bool hasParentheses = formula.find('(') != std::string::npos && formula.find(')') != std::string::npos;
    return hasParentheses || (hasColumn && !hasOtherWord) ? "(" + formula + ")" : Utils::QuoteSqlText(formula);
}

/// Arithmetic answers a number or NULL, whatever its columns hold, but has no affinity of its own in SQLite.
bool is_arithmetic(const std::string& formula, const std::vector<std::string>& columns) {
    bool hasColumn = false;
    bool hasOperator = false;
    for (const Piece& piece : piecesOf(formula)) {
        if (piece.kind == Piece::Kind::Space) continue;
        if (piece.kind == Piece::Kind::Word) {
            if (Utils::IsDigit(piece.text.front())) continue;
            if (!isOneOf(piece.text, columns)) return false;
            // A column alone is not arithmetic. "Units * 1.5" passes, "(Units)" fails for want of
            // an operator, and a quoted piece or a word that is no column ends the check at once.
            hasColumn = true;
        } else if (piece.kind != Piece::Kind::Other || piece.text.find_first_of("+-*/%().") != 0) {
            return false;
        } else {
            hasOperator = hasOperator || piece.text.find_first_of("+-*/%") == 0;
        }
    }
    return hasColumn && hasOperator;
}

// A negative offset means that none was given; an offset of 0 is written out.
std::string limit_to_sql(const LimitDescription& limit) {
    return " LIMIT " + std::to_string(limit.limit) +
           (limit.offset >= 0 ? " OFFSET " + std::to_string(limit.offset) : "");
}

/// The position, from 1, of the column of the answer that an ORDER BY term names; 0 when it names none.
std::size_t position_of(const Expr& term, const std::vector<Column>& columns) {
    if (!term.isType(EXPR_COLUMN_REF) || term.hasTable() || term.name.empty()) return 0;
    // Aliases are tried before plain columns. For SELECT Price, Units AS Price the term Price
    // therefore means position 2, not 1.
    for (const bool renamed : {true, false}) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].isAlias == renamed && EqualsIgnoringCase(columns[i].name, term.name)) return i + 1;
        }
    }
    return 0;
}

}  // namespace

std::string selectStatementToSql(const SelectStatement& statement, const Bindings& bindings) {
    // The extra columns are handed to the outermost query only; the nested calls for sub-queries
    // and set operators leave them out.
    return Builder(bindings).queryToSql(statement, nullptr, bindings.extraColumns).sql;
}

std::string mapColumnName(const std::string& name, const NameMap& map) {
    const std::string* mapped = find_mapping(name, map);
    return mapped ? *mapped : name;
}

std::int32_t findIntLiteralIndex(std::int64_t value, const ExprList& selectList) {
    const auto found = std::find_if(selectList.begin(), selectList.end(), [value](const ExprPtr& item) {
        // Null items never match but still count towards the index.
        return item && item->isType(EXPR_LITERAL_INT) && item->intValue == value;
    });
    return found == selectList.end() ? -1 : static_cast<std::int32_t>(found - selectList.begin());
}

Builder::Query Builder::queryToSql(const SelectStatement& statement, const Scope* outer,
                                   const std::vector<std::string>& extraColumns) {
    From from{Scope(outer)};
    add_tables(statement.from.get(), from);

    Query query{statement.distinct ? "SELECT DISTINCT " : "SELECT "};
    std::string& out = query.sql;
    write_select_list(statement, from, query);
    // These go last and are not entered in query.columns, so the positions of the statement's own
    // columns stay as they were.
    for (const std::string& column : extraColumns) out += ", " + QuoteSqlName(column);

    // The aliases enter the scope only after the select list is written, so that no item of the
    // list can resolve to the alias of another. The clauses below may use them.
    for (const ExprPtr& item : statement.selectList) {
        if (item && item->alias) from.scope.AddAlias(*item->alias);
    }
    if (!from.tables.empty()) out += " FROM " + tableRefToSql(statement.from.get(), from);
    write_condition(" WHERE ", statement.where.get(), out, from.scope);
    write_group_by(statement, from.scope, query);

    // In SQLite a side of a set operator can have an order or a limit of its own only as a sub-select.
    const SelectStatement* right = statement.setQuery.get();
    // A TOP belongs to the left side alone, so "SELECT TOP 5 ... UNION ..." becomes "SELECT * FROM
    // (SELECT ... LIMIT 5) UNION ...". Any other limit is written at the very end and applies to
    // the combined rows.
    const bool limitsLeftSide = right && statement.limit && statement.limit->isTop;
    if (limitsLeftSide) out = "SELECT * FROM (" + out + limit_to_sql(*statement.limit) + ")";
    if (right) {
        const std::string side = queryToSql(*right, outer).sql;
        out += kSetOperators[static_cast<std::size_t>(statement.setOperator)];
        // SQLite groups set operators from left to right. A right side that has a set operator
        // itself must be wrapped, or "a EXCEPT (b UNION c)" would turn into "(a EXCEPT b) UNION
        // c".
        out += right->setQuery || right->limit || !right->orderBy.empty() ? "SELECT * FROM (" + side + ")" : side;
    }

    write_order_by(statement, from.scope, query);
    if (statement.limit && !limitsLeftSide) out += limit_to_sql(*statement.limit);
    return query;
}

// Visits the tables from left to right, because their order in from.tables is the order in which
// `*` lists their columns. Each table's SQL is made here and found again by the address of its
// TableRef.
void Builder::add_tables(const TableRef* item, From& from) {
    if (!item) return;
    if (item->join) {
        add_tables(item->join->left.get(), from);
        add_tables(item->join->right.get(), from);
    }
    for (const TableRef* listed : item->listInTextOrder()) add_tables(listed, from);

    // The placeholder for a missing FROM is not entered. If it is the only item, from.tables stays
    // empty and no FROM is written.
    const bool isNamed = item->kind == TABLE_NAME && item->name != Constants::NO_TABLE_SPECIFIED;
    if (!isNamed && !item->subquery) return;
    if (from.tables.size() == kMostTables) refuseStatement("at most 64 tables in a join");
    from.positions[item] = from.tables.size();
    from.tables.push_back(isNamed ? named_table(*item, from.scope) : derived_table(*item, from.scope));
}

Builder::Table Builder::derived_table(const TableRef& item, Scope& scope) {
    // The sub-query gets the outer scope and not `scope`, since a query in FROM cannot see the
    // tables beside it. The counter belongs to the Builder, so generated names do not repeat at
    // any depth.
    Query query = queryToSql(*item.subquery, scope.Outer());
    const std::string name = item.alias.value_or("(query " + std::to_string(++_unnamed_queries) + ")");
    scope.AddTable(name, query.columns);
    return {name, "(" + query.sql + ") AS " + QuoteSqlName(name), std::move(query.columns), true};
}

Builder::Table Builder::named_table(const TableRef& item, Scope& scope) {
    const std::string* viewTable = find_mapping(item.name, _bindings.tableMap);
    const std::string& stored = viewTable ? *viewTable : item.name;
    // Without formulas, presenter or star columns the view is just its table under another name,
    // and the sub-select is not needed.
    if (viewTable && (_bindings.present || !_bindings.columnMap.empty() || !_bindings.starColumns.empty())) {
        return view_table(item.getName(), stored, scope);
    }
    const std::vector<Column> columns = as_columns(columns_of(stored));
    // An empty column list is how columnsOf reports an unknown table.
    if (columns.empty()) refuseStatement("no such table: " + item.name);
    scope.AddTable(item.getName(), columns);
    return {item.getName(), QuoteSqlName(stored) + " AS " + QuoteSqlName(item.getName()), columns};
}

/// Formulas are worked out in a sub-select, where no other table or alias can capture their names. SQLite flattens it.
Builder::Table Builder::view_table(const std::string& name, const std::string& stored, Scope& scope) {
    // Three lists are filled with different rules: starColumns is what `*` shows, `usable` is what
    // the statement may name, and `items` is what the sub-select delivers. A column under `*` with
    // neither a source nor isEmpty is delivered as NULL but kept out of the scope, so naming it
    // does not resolve to it.
    Table table{name};
    std::vector<Column> usable;
    std::vector<std::string> items;
    for (const ViewColumn& column : view_columns(stored)) {
        _view_names.insert(Utils::ToLower(column.name));
        if (column.underStar) table.starColumns.push_back({column.name});
        if (column.source || column.isEmpty) usable.push_back({column.name});
        if (!column.source && !column.underStar) continue;
        const std::string formula = column.source ? mapColumnName(*column.source, _bindings.columnMap) : "";
        std::string value = column.source ? formula_to_sql(formula, columns_of(stored)) : "NULL";
        const bool isArithmetic = column.holdsNumbers && is_arithmetic(formula, columns_of(stored));
        // The cast gives the value REAL affinity, so that SQLite turns the text in `Revenue >
        // '100'` into a number. Without it, any number would sort below any text. A formula "Units
        // * Price" becomes CAST((Units * Price) AS REAL).
        if (column.textsAreNumbers || isArithmetic) value = "CAST(" + value + " AS REAL)";
        // Only a parenthesized expression is cast. A value that was just cast to REAL starts with
        // CAST and so stays a number.
        if (column.holdsNames && value.starts_with('(')) value = "CAST(" + value + " AS TEXT)";
        items.push_back(value + " AS " + QuoteSqlName(column.name));
    }
    // The sub-select hides the stored table, so the extra columns must be passed through for the
    // outermost query to find them. They are not added to the scope.
    for (const std::string& column : _bindings.extraColumns) items.push_back(QuoteSqlName(column));
    scope.AddTable(name, usable);
    table.sql = "(SELECT " + Utils::Join(items, ", ") + " FROM " + QuoteSqlName(stored) + ") AS " + QuoteSqlName(name);
    return table;
}

std::vector<ViewColumn> Builder::view_columns(const std::string& stored) {
    const std::vector<std::string>& names = _bindings.starColumns.empty() ? columns_of(stored) : _bindings.starColumns;
    std::vector<ViewColumn> columns;
    if (_bindings.present) {
        columns = _bindings.present(names);
    } else {
        for (const std::string& name : names) columns.push_back({name, name});
    }
    // Formulas for names outside the list can be used by name but do not show up under `*`.
    for (const auto& mapping : _bindings.columnMap) {
        if (!isOneOf(mapping.first, names)) columns.push_back({mapping.first, mapping.first, false});
    }
    return columns;
}

const std::vector<std::string>& Builder::columns_of(const std::string& table) {
    const auto [known, isNew] = _known_columns.try_emplace(Utils::ToLower(table));
    // Each table is asked for once per Builder, whatever the case of its name; an empty answer is
    // remembered too.
    if (isNew && _bindings.columnsOf) known->second = _bindings.columnsOf(table);
    return known->second;
}

std::string Builder::tableRefToSql(const TableRef* item, const From& from) {
    // Must come first: tables and sub-queries were rendered by add_tables, and only joins and
    // lists are put together below.
    if (const auto position = from.positions.find(item); position != from.positions.end()) {
        return from.tables[position->second].sql;
    }
    if (!item) return "";
    if (const JoinDefinition* join = item->join.get()) {
        std::string out = tableRefToSql(join->left.get(), from) + kJoins[static_cast<std::size_t>(join->kind)];
        out += tableRefToSql(join->right.get(), from);
        // The scope already holds every table of this FROM, so the condition may name any of them.
        write_condition(" ON ", join->condition.get(), out, from.scope);
        return out;
    }
    std::vector<std::string> items;
    for (const TableRef* listed : item->listInTextOrder()) items.push_back(tableRefToSql(listed, from));
    return Utils::Join(items, ", ");
}

void Builder::write_select_list(const SelectStatement& statement, const From& from, Query& query) {
    std::vector<std::string> items;
    for (const ExprPtr& item : statement.selectList) {
        if (!item) continue;
        if (query.columns.size() > kMostColumns) refuseStatement("too many columns in result set");
        if (item->isType(EXPR_STAR)) {
            if (from.tables.empty()) refuseStatement("no tables specified");
            for (const Table& table : from.tables) expand_star(table, items, query.columns);
            continue;
        }
        exprToSql(item.get(), items.emplace_back(), from.scope);
        // Naming the item after the resolved column gives the answer the column's own spelling. An
        // expression without an alias gets an empty name but still takes its place in
        // query.columns, which keeps positions right.
        const auto match = item->isType(EXPR_COLUMN_REF) ? from.scope.Find(*item, false) : std::nullopt;
        Column column{match ? match->name : ""};
        // For Units AS u this records u with the original Units, so that an enclosing query can
        // still ask for Units.
        if (item->alias) column = {*item->alias, column.name, true};
        if (!column.name.empty()) items.back() += " AS " + QuoteSqlName(column.name);
        query.columns.push_back(std::move(column));
    }
    query.sql += Utils::Join(items, ", ");
}

/// A table's columns are spelled out, which keeps its batch number column out of the answer.
void Builder::expand_star(const Table& table, std::vector<std::string>& items, std::vector<Column>& columns) {
    const std::string qualifier = QuoteSqlName(table.name) + ".";
    // A sub-query may have columns without a name that could not be spelled out, so it is written
    // as one `*`, while its columns are still entered one by one below.
    if (table.isQuery) items.push_back(qualifier + "*");
    for (const Column& column : table.starColumns) {
        if (!table.isQuery) items.push_back(qualifier + QuoteSqlName(column.name));
        columns.push_back({column.name, column.original});
    }
}

void Builder::write_group_by(const SelectStatement& statement, const Scope& scope, Query& query) {
    if (!statement.groupBy) return;
    if (statement.groupBy->columns.size() > kMostColumns) refuseStatement("too many terms in GROUP BY clause");
    const char* before = " GROUP BY ";
    for (const ExprPtr& column : statement.groupBy->columns) {
        query.sql += std::exchange(before, ", ");
        // A number that cannot be a position may repeat a constant of the select list: group by that constant.
        const bool isNoPosition = column && column->isType(EXPR_LITERAL_INT) &&
                                  (column->intValue < 1 || std::cmp_greater(column->intValue, query.columns.size()));
        if (isNoPosition && findIntLiteralIndex(column->intValue, statement.selectList) >= 0) {
            query.sql += "NULL";
        } else {
            exprToSql(column.get(), query.sql, scope, true);
        }
    }
    write_condition(" HAVING ", statement.groupBy->having.get(), query.sql, scope);
}

void Builder::write_order_by(const SelectStatement& statement, const Scope& scope, Query& query) {
    if (statement.orderBy.size() > kMostColumns) refuseStatement("too many terms in ORDER BY clause");
    const char* before = " ORDER BY ";
    for (const OrderDescription& term : statement.orderBy) {
        if (!term.expr) continue;
        query.sql += std::exchange(before, ", ");
        // A position is preferred because, after a set operator, SQLite accepts only terms that
        // match a column of the answer.
        if (const std::size_t position = position_of(*term.expr, query.columns)) {
            query.sql += std::to_string(position);
        } else {
            exprToSql(term.expr.get(), query.sql, scope, true);
        }
        query.sql += term.kind == ORDER_DESC ? " DESC" : " ASC";
    }
}

// The keyword is written first and cut off again when exprToSql reports that nothing is left of
// the condition. Callers pass null for a clause that the statement lacks.
void Builder::write_condition(const char* keyword, const Expr* condition, std::string& out, const Scope& scope) {
    const std::size_t start = out.size();
    out += keyword;
    if (!exprToSql(condition, out, scope)) out.resize(start);
}

}  // namespace sql
