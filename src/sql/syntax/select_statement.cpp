/*
 * Follows a SELECT inward through the subqueries of its FROM clauses and derives from that path
 * the table, condition and limit that the whole query comes down to. Parse and innermostQuery take
 * each step through inner_query, so both end at the same query; the copy constructor depends on
 * this.
 */
#include "sql/syntax/select_statement.h"

#include <algorithm>

#include "foundation/format.h"
#include "foundation/language.h"

namespace sql {
namespace {

namespace Utils = Vantrel::Qor::Utils;

/// The FROM item that the search for the view follows: of a join its left side, of a comma list its second table.
TableRef* leading_item(SelectStatement& query) {
    TableRef* from = query.from.get();
    if (from && from->kind == TABLE_JOIN && from->join) return from->join->left.get();
    // FROM a, (SELECT ...) stores the subquery in front, so it is followed. For FROM a, b the list
    // item itself is returned, and no table is singled out.
    if (from && from->kind == TABLE_CROSS_PRODUCT && !from->list.empty() && from->list.front()->subquery) {
        return from->list.front().get();
    }
    return from;
}

// A subquery without FROM ends the search one level further out: in SELECT * FROM (SELECT 1) the
// outer query counts as the innermost.
SelectStatement* inner_query(SelectStatement& query) {
    TableRef* item = leading_item(query);
    return item && item->subquery && item->subquery->from ? item->subquery.get() : nullptr;
}

}  // namespace

std::vector<const TableRef*> TableRef::listInTextOrder() const {
    std::vector<const TableRef*> items;
    items.reserve(list.size());
    for (const auto& item : list) items.push_back(item.get());
    // Moves the last entry to the front: stored b, c, a becomes a, b, c. An empty list has no
    // end() - 1, hence the test.
    if (!items.empty()) std::rotate(items.begin(), items.end() - 1, items.end());
    return items;
}

SelectStatement::SelectStatement() = default;
SelectStatement::SelectStatement(SelectStatement&& other) noexcept = default;
SelectStatement::~SelectStatement() = default;

SelectStatement::SelectStatement(const SelectStatement& other)
    : SQLStatement(other),
      from(other.from),
      distinct(other.distinct),
      selectList(other.selectList),
      where(other.where),
      groupBy(other.groupBy),
      setQuery(other.setQuery),
      setOperator(other.setOperator),
      orderBy(other.orderBy),
      limit(other.limit),
      tableName(other.tableName),
      rowLimit(other.rowLimit),
      errorMessage(other.errorMessage) {
    // The copied pointer would lead into the other statement's tree, so it is looked up again in
    // the copy, whose from is already filled.
    if (other.innerWhere) innerWhere = innermostQuery().where.get();
}

SelectStatement& SelectStatement::innermostQuery() {
    SelectStatement* query = this;
    while (SelectStatement* inner = inner_query(*query)) query = inner;
    return *query;
}

bool SelectStatement::Parse(const Utils::Language* language) {
    // Each level overwrites the results of the one outside it. SELECT * FROM (SELECT * FROM t
    // LIMIT 5) LIMIT 3 first sets rowLimit to 3, then to 5 with tableName "t".
    for (SelectStatement* query = this; query; query = inner_query(*query)) {
        const TableRef* item = leading_item(*query);
        tableName = item ? item->name : "";
        innerWhere = query->where.get();
        rowLimit = query->limit ? query->limit->limit : 0;
        if (!validateGroupBy(query->groupBy, query->selectList, language, errorMessage)) return false;
    }
    return true;
}

bool SelectStatement::validateGroupBy(const std::optional<GroupByDescription>& grouping, const ExprList& items,
                                      const Utils::Language* language, std::string& error) {
    if (!grouping || validateColumnIndex(grouping->columns, static_cast<std::int32_t>(items.size()))) return true;
    error = "ERR_SQL_GROUPBY_INDEX";
    // Without a language the error stays the bare key.
    if (language) error = Utils::format(language->GetErrorText(error), std::to_string(items.size()));
    return false;
}

bool SelectStatement::validateColumnIndex(const ExprList& columns, std::int32_t size) {
    return std::none_of(columns.begin(), columns.end(), [size](const ExprPtr& column) {
        // Positions count from 1, so with two items GROUP BY 2 passes and GROUP BY 3 fails.
        return column && column->isType(EXPR_LITERAL_INT) && column->intValue > size;
    });
}

}  // namespace sql
