#include "host/sql_query/result_columns.h"

#include "foundation/strings.h"
#include "sql/text/result_types.h"

namespace Vantrel::Qor::Managed {
namespace {

using namespace sql;
using Utils::EqualsIgnoringCase;

/// SQLite's limit, which a list of stars could otherwise exceed by gigabytes.
constexpr std::size_t kMostColumns = 2000;

DataType cell_type_of(const std::string& text) {
    for (const DataType type : {DataType::Numeric, DataType::Date, DataType::DateTime, DataType::Boolean}) {
        if (EqualsIgnoringCase(text, NameOf(DataTypeNames, type))) return type;
    }
    return DataType::String;
}

/// What a column of a table or of a query's answer holds.
struct Holding {
    DataType type = DataType::Unknown;
    /// The view's own column, when that is what the column is.
    const PublishedView::Column* viewColumn = nullptr;
    /// Nothing but NULL, which fits any type.
    bool isNull = false;

    /// What a column holds that has rows of both: a column of one type stays, and one of two is texts.
    static Holding Both(const Holding& first, const Holding& second) {
        if (first.isNull) return second;
        if (second.isNull) return first;
        if (first.viewColumn && first.viewColumn == second.viewColumn) return first;
        return {first.type == second.type ? first.type : DataType::String};
    }
};

/// A column of a table in FROM, or of a query's answer.
struct SourceColumn {
    std::string name;
    /// The column that an alias renames, which outer queries may still go by.
    std::string original;
    Holding holding;
};

struct Source {
    /// The alias or the table's name; empty for a sub-select without an alias.
    std::string name;
    std::vector<SourceColumn> columns;
};

/// The tables that the expressions of one query can use, and those of the queries around it.
struct Scope {
    const Scope* outer = nullptr;
    std::vector<Source> sources;
};

/// Works out what each column holds by following its name through every alias and sub-select to a table. Only the
/// tree is read; nothing is run.
class Typer {
public:
    Typer(const PublishedView& view, const TableDescriber& describeTable)
        : _view(view), _describeTable(describeTable) {}

    Scope ScopeOf(const SelectStatement& query, const Scope* outer) const {
        Scope scope{outer};
        add_sources(query.from.get(), scope, outer);
        return scope;
    }

    Holding Of(const Expr& expr, const Scope& scope) const {
        if (expr.isType(EXPR_LITERAL_NULL)) return {.isNull = true};
        if (expr.isType(EXPR_COLUMN_REF)) return of_reference(expr, scope);
        if (expr.isType(EXPR_SELECT)) return of_subquery(*expr.subquery, scope);
        const DataType type = resolveReturnType(&expr, [&](const Expr& leaf) { return Of(leaf, scope).type; });
        // MAX(Units) and IFNULL(Units, 0) are no columns of the view, but hold what Units holds.
        return {type};
    }

    /// The columns of a query's answer, of both sides of a set operator.
    std::vector<SourceColumn> AnswerOf(const SelectStatement& query, const Scope* outer) const {
        const Scope scope = ScopeOf(query, outer);
        std::vector<SourceColumn> answer;
        for (const ExprPtr& item : query.selectList) {
            if (item->isType(EXPR_STAR)) {
                for (const Source& source : scope.sources) {
                    answer.insert(answer.end(), source.columns.begin(), source.columns.end());
                }
                if (answer.size() > kMostColumns) FailQuery("The result has too many columns.");
                continue;
            }
            const bool isColumn = item->isType(EXPR_COLUMN_REF);
            answer.push_back({item->alias.value_or(isColumn ? item->name : ""),
                              isColumn && item->alias ? item->name : "", Of(*item, scope)});
        }
        if (query.setQuery) {
            const std::vector<SourceColumn> other = AnswerOf(*query.setQuery, outer);
            for (std::size_t i = 0; i < answer.size() && i < other.size(); ++i) {
                answer[i].holding = Holding::Both(answer[i].holding, other[i].holding);
            }
        }
        return answer;
    }

private:
    void add_sources(const TableRef* table, Scope& scope, const Scope* outer) const {
        if (!table) return;
        if (table->join) {
            add_sources(table->join->left.get(), scope, outer);
            add_sources(table->join->right.get(), scope, outer);
        } else if (table->kind == TABLE_CROSS_PRODUCT) {
            for (const TableRef* listed : table->listInTextOrder()) add_sources(listed, scope, outer);
        } else if (table->subquery) {
            scope.sources.push_back({table->alias.value_or(""), AnswerOf(*table->subquery, outer)});
        } else if (_view.IsNamedBy(*table)) {
            Source& source = scope.sources.emplace_back(Source{table->getName()});
            for (const PublishedView::Column& column : _view.columns) {
                source.columns.push_back({column.name, "", {cell_type_of(column.type), &column}});
            }
        } else if (table->name != Constants::NO_TABLE_SPECIFIED) {
            Source& source = scope.sources.emplace_back(Source{table->getName()});
            for (const PublishedView::Column& column : _describeTable(table->name)) {
                source.columns.push_back({column.name, "", {cell_type_of(column.type)}});
            }
        }
    }

    Holding of_reference(const Expr& reference, const Scope& scope) const {
        for (const Scope* level = &scope; level; level = level->outer) {
            for (const bool byOriginal : {false, true}) {
                for (const Source& source : level->sources) {
                    if (reference.table && !EqualsIgnoringCase(*reference.table, source.name)) continue;
                    for (const SourceColumn& column : source.columns) {
                        const std::string& name = byOriginal ? column.original : column.name;
                        if (!name.empty() && (EqualsIgnoringCase(name, reference.name) ||
                                              EqualsIgnoringCase(name, reference.getCleanName()))) {
                            return column.holding;
                        }
                    }
                }
            }
        }
        // A quoted text that names no column is a text.
        return {reference.quoting == Quoting::None ? DataType::Unknown : DataType::String};
    }

    /// A sub-select in an expression gives its first column.
    Holding of_subquery(const SelectStatement& query, const Scope& scope) const {
        const std::vector<SourceColumn> answer = AnswerOf(query, &scope);
        return answer.empty() ? Holding{} : Holding{answer.front().holding.type};
    }

    const PublishedView& _view;
    const TableDescriber& _describeTable;
};

class Describer {
public:
    Describer(const PublishedView& view, const TableDescriber& describeTable)
        : _view(view), _describeTable(describeTable), _typer(view, describeTable) {}

    void AddQuery(const SelectStatement& query, const Scope* outer) {
        const Scope scope = _typer.ScopeOf(query, outer);
        const std::size_t first = columns.size();
        for (const ExprPtr& item : query.selectList) {
            if (item->isType(EXPR_STAR) && (_view.defn || query.selectList.size() == 1)) {
                add_table(*query.from, outer);
            } else {
                add_expression(*item, scope);
            }
            if (columns.size() > kMostColumns) FailQuery("The result has too many columns.");
        }
        if (!query.setQuery) return;
        // The other side's rows come under the same headings.
        const std::vector<SourceColumn> other = _typer.AnswerOf(*query.setQuery, outer);
        for (std::size_t i = first; i < columns.size() && i - first < other.size(); ++i) {
            const Holding& these = _holdings[i];
            const Holding both = Holding::Both(these, other[i - first].holding);
            if (!these.isNull && both.type == these.type) continue;
            columns[i].dataType = NameOf(DataTypeNames, both.type == DataType::Unknown ? DataType::String : both.type);
            columns[i].cellType = cell_type_of(columns[i].dataType);
        }
    }

    std::vector<ResultColumn> columns;

private:
    void add_table(const TableRef& table, const Scope* outer) {
        if (table.subquery) {
            AddQuery(*table.subquery, outer);
        } else if (table.join) {
            add_table(*table.join->left, outer);
            add_table(*table.join->right, outer);
        } else if (table.kind == TABLE_CROSS_PRODUCT) {
            for (const TableRef* listed : table.listInTextOrder()) add_table(*listed, outer);
        } else if (table.name != Constants::NO_TABLE_SPECIFIED) {
            const bool isView = _view.IsNamedBy(table);
            // The head goes out before the view is read, so it cannot wait for the columns that the read finds.
            if (isView && _view.columns.empty()) {
                FailQuery("View [" + _view.name + "] has no announced columns for * to stand for.");
            }
            for (const auto& column : isView ? _view.columns : _describeTable(table.name)) {
                // Under a star, the cells of a Boolean column are texts.
                const DataType type = cell_type_of(column.type);
                columns.push_back(
                    {column.name, column.type, "Column", type == DataType::Boolean ? DataType::String : type});
                _holdings.push_back({type});
            }
        }
    }

    void add_expression(const Expr& item, const Scope& scope) {
        ResultColumn& column = columns.emplace_back();
        const Holding holding = _typer.Of(item, scope);
        _holdings.push_back(holding);
        const auto name = [&](std::string unlessAliased) {
            column.name = item.alias.value_or(std::move(unlessAliased));
            column.columnType = item.hasAlias() ? "Alias" : "Column";
        };
        if (item.isType(EXPR_LITERAL_INT)) {
            name(std::to_string(item.intValue));
            column.dataType = NameOf(DataTypeNames, DataType::Numeric);
        } else if (item.isType(EXPR_COLUMN_REF)) {
            // Without a table, a text in single quotes can only be a constant, and that has no name.
            name(_view.name.empty() && item.quoting == Quoting::Single ? "" : item.getCleanName());
            // Only the view's own column is announced as the host announces it.
            if (holding.viewColumn) {
                column.dataType = holding.viewColumn->type;
            } else if (holding.type != DataType::Unknown) {
                column.dataType = NameOf(DataTypeNames, holding.type);
            }
        } else if (item.isType(EXPR_FUNCTION_REF) || item.isType(EXPR_OPERATOR) ||
                   (item.isType(EXPR_SELECT) && item.alias)) {
            column.name = item.alias ? *item.alias : "Expr " + std::to_string(++_unnamed);
            column.columnType = "Expression";
            column.dataType = NameOf(DataTypeNames, holding.type);
        }
        if (column.dataType.empty()) column.dataType = NameOf(DataTypeNames, DataType::String);
        column.cellType = cell_type_of(column.dataType);
    }

    const PublishedView& _view;
    const TableDescriber& _describeTable;
    Typer _typer;
    /// What each column holds, in the order of `columns`.
    std::vector<Holding> _holdings;
    int _unnamed = 0;
};

}  // namespace

std::vector<ResultColumn> DescribeColumns(const SelectStatement& statement, const PublishedView& view,
                                          const TableDescriber& describeTable) {
    Describer describer(view, describeTable);
    describer.AddQuery(statement, nullptr);
    return std::move(describer.columns);
}

}  // namespace Vantrel::Qor::Managed
