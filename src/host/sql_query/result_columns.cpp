#include "host/sql_query/result_columns.h"

#include "foundation/strings.h"
#include "sql/text/result_types.h"

namespace Vantrel::Qor::Managed {
namespace {

using namespace sql;

/// SQLite's limit, which a list of stars could otherwise exceed by gigabytes.
constexpr std::size_t kMostColumns = 2000;

DataType cell_type_of(const std::string& text) {
    for (const DataType type : {DataType::Numeric, DataType::Date, DataType::DateTime, DataType::Boolean}) {
        if (Utils::EqualsIgnoringCase(text, NameOf(DataTypeNames, type))) return type;
    }
    return DataType::String;
}

class Describer {
public:
    Describer(const PublishedView& view, const TableDescriber& describeTable)
        : _view(view), _describeTable(describeTable) {
        for (const auto& column : view.columns) _types.emplace_back(column.name, cell_type_of(column.type));
    }

    void AddQuery(const SelectStatement& query) {
        for (const ExprPtr& item : query.selectList) {
            if (item->isType(EXPR_STAR) && (_view.defn || query.selectList.size() == 1)) {
                add_table(*query.from);
            } else {
                add_expression(*item);
            }
            if (columns.size() > kMostColumns) FailQuery("The result has too many columns.");
        }
    }

    std::vector<ResultColumn> columns;

private:
    void add_table(const TableRef& table) {
        if (table.subquery) {
            AddQuery(*table.subquery);
        } else if (table.join) {
            add_table(*table.join->left);
            add_table(*table.join->right);
        } else if (table.kind == TABLE_CROSS_PRODUCT) {
            for (const TableRef* listed : table.listInTextOrder()) add_table(*listed);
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
            }
        }
    }

    void add_expression(const Expr& item) {
        ResultColumn& column = columns.emplace_back();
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
            if (const auto* known = _view.FindColumn(item.getCleanName())) column.dataType = known->type;
        } else if (item.isType(EXPR_FUNCTION_REF) || item.isType(EXPR_OPERATOR)) {
            column.name = item.alias ? *item.alias : "Expr " + std::to_string(++_unnamed);
            column.columnType = "Expression";
            column.dataType = NameOf(DataTypeNames, resolveReturnType(&item, _types));
        }
        if (column.dataType.empty()) column.dataType = NameOf(DataTypeNames, DataType::String);
        column.cellType = cell_type_of(column.dataType);
    }

    const PublishedView& _view;
    const TableDescriber& _describeTable;
    ColumnTypes _types;
    int _unnamed = 0;
};

}  // namespace

std::vector<ResultColumn> DescribeColumns(const SelectStatement& statement, const PublishedView& view,
                                          const TableDescriber& describeTable) {
    Describer describer(view, describeTable);
    describer.AddQuery(statement);
    return std::move(describer.columns);
}

}  // namespace Vantrel::Qor::Managed
