#include "sql/text/result_types.h"

#include <array>
#include <initializer_list>
#include <optional>

#include "sql/text/pieces.h"

namespace sql {
namespace {

namespace Utils = Vantrel::Qor::Utils;
using Utils::EqualsIgnoringCase;

constexpr std::array kDateTimeTypes{"sql_timestamp", "sql_time", "sql_type_timestamp", "sql_type_time",
                                    "sql_type_times"};
constexpr std::array kNumericTypes{"sql_bigint",
                                   "sql_binary",
                                   "sql_varbinary",
                                   "sql_longvarbinary",
                                   "sql_bit",
                                   "sql_decimal",
                                   "sql_numeric",
                                   "sql_double",
                                   "sql_integer",
                                   "sql_real",
                                   "sql_smallint",
                                   "sql_tinyint",
                                   "sql_interval_month",
                                   "sql_interval_year_to_month",
                                   "sql_interval_year",
                                   "float",
                                   "integer",
                                   "numeric"};

std::vector<FunctionType> make_function_table() {
    std::vector<FunctionType> table;
    const auto add = [&](DataType result, bool isAggregate, std::initializer_list<std::string_view> names) {
        for (const std::string_view name : names) table.push_back({name, result, isAggregate});
    };
    add(DataType::String, false,
        {"CHAR", "CONCAT", "INSERT", "LCASE", "LEFT", "LTRIM", "REPEAT", "REPLACE", "RIGHT", "RTRIM", "SOUNDEX",
         "SPACE", "SUBSTRING", "TRIM", "DAYNAME", "MONTHNAME", "DATABASE", "IFNULL", "USER"});
    add(DataType::Numeric, false, {"ASCII",      "BIT_LENGTH", "CHAR_LENGTH",   "CHARACTER_LENGTH",
                                   "DIFFERENCE", "LENGTH",     "LOCATE",        "OCTET_LENGTH",
                                   "POSITION",   "ABS",        "ACOS",          "ASIN",
                                   "ATAN",       "ATAN2",      "CEILING",       "COS",
                                   "COT",        "DEGREES",    "EXP",           "FLOOR",
                                   "LOG",        "LOG10",      "MOD",           "PI",
                                   "POWER",      "RADIANS",    "RAND",          "ROUND",
                                   "SIGN",       "SIN",        "SQRT",          "TAN",
                                   "TRUNCATE",   "DAYOFMONTH", "DAYOFWEEK",     "DAYOFYEAR",
                                   "EXTRACT",    "HOUR",       "MINUTE",        "MONTH",
                                   "QUARTER",    "SECOND",     "TIMESTAMPDIFF", "WEEK",
                                   "YEAR"});
    add(DataType::Numeric, true, {"AVG", "COUNT", "MAX", "MIN", "SUM"});
    add(DataType::DateTime, false,
        {"CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURDATE", "CURTIME", "NOW", "TIMESTAMPADD"});
    add(DataType::Unknown, false, {"CONVERT", "CAST"});
    return table;
}

/// SQLite's own rule for whether a CAST makes a text.
DataType type_in_sqlite(std::string_view name) {
    const std::string type = Utils::ToLower(name);
    const auto holds = [&](const char* part) { return type.find(part) != std::string::npos; };
    return !holds("int") && (holds("char") || holds("clob") || holds("text")) ? DataType::String : DataType::Numeric;
}

/// The type that the columns of a table are compared with, by name.
DataType of_column(const ColumnTypes& columns, const std::string& name) {
    const std::string unquoted = Utils::replaceString(name, "'", "");
    for (const auto& [column, type] : columns) {
        if (EqualsIgnoringCase(column, name) || EqualsIgnoringCase(column, unquoted)) return type;
    }
    return DataType::Unknown;
}

struct Resolver {
    const LeafType& leafType;
    DataType (*castType)(std::string_view);
    /// The type of a CASE whose results differ in type.
    DataType mixed;

    DataType of(const Expr* expr) const {
        if (!expr) return DataType::Unknown;
        switch (expr->kind) {
            case EXPR_COLUMN_REF:
            case EXPR_SELECT: return leafType ? leafType(*expr) : DataType::Unknown;
            case EXPR_FUNCTION_REF: return of_call(*expr);
            case EXPR_OPERATOR: return expr->opKind == OP_CASE ? of_case(*expr) : DataType::Unknown;
            case EXPR_LITERAL_INT:
            case EXPR_LITERAL_FLOAT: return DataType::Numeric;
            case EXPR_LITERAL_STRING: return DataType::String;
            default: return DataType::Unknown;
        }
    }

    DataType of_call(const Expr& call) const {
        const std::string name = Utils::ToUpper(call.getCleanName());
        const ExprList& arguments = call.list;
        if (name == "CONVERT" && arguments.size() == 2 && arguments[1] && arguments[1]->isType(EXPR_COLUMN_REF)) {
            return sqlTypeToDataType(arguments[1]->getCleanName());
        }
        if (name == "CAST" && call.operand2 && call.operand2->isType(EXPR_TYPE_NAME))
            return castType(call.operand2->name);
        if (name == "IFNULL") return of(arguments.empty() ? nullptr : arguments[0].get());
        if (name == "MAX" || name == "MIN") return of(arguments.size() == 1 ? arguments[0].get() : nullptr);
        // The rewriting gives TRUNCATE another name, which SQLite can call.
        const std::string listed = name == "SCALAR_TRUNCATE" ? "TRUNCATE" : name;
        for (const FunctionType& function : scalarFunctionTypes()) {
            if (function.name == listed) return function.result;
        }
        return DataType::Unknown;
    }

    /// A result in another type than the others would be written as that type: a text as a number, for one.
    DataType of_case(const Expr& expr) const {
        if (expr.list.empty()) return DataType::Unknown;
        std::optional<DataType> common;
        const auto add = [&](const Expr* result) {
            if (!result || result->isType(EXPR_LITERAL_NULL)) return;
            const DataType type = of(result);
            common = !common || *common == type ? type : mixed;
        };
        for (const ExprPtr& when : expr.list) add(when ? when->operand2.get() : nullptr);
        add(expr.operand1.get());
        return common.value_or(DataType::Unknown);
    }
};

}  // namespace

std::span<const FunctionType> scalarFunctionTypes() {
    static const std::vector<FunctionType> table = make_function_table();
    return table;
}

DataType sqlTypeToDataType(std::string_view name) {
    if (EqualsIgnoringCase(name, "sql_date")) return DataType::Date;
    if (isOneOf(name, kDateTimeTypes)) return DataType::DateTime;
    return isOneOf(name, kNumericTypes) ? DataType::Numeric : DataType::String;
}

DataType resolveReturnType(const Expr* expr, const LeafType& leafType) {
    return Resolver{leafType, sqlTypeToDataType, DataType::String}.of(expr);
}

DataType resolveReturnType(const Expr* expr, const ColumnTypes& columns) {
    return resolveReturnType(expr, [&](const Expr& leaf) {
        return leaf.isType(EXPR_COLUMN_REF) ? of_column(columns, leaf.name) : DataType::Unknown;
    });
}

bool yieldsText(const Expr* expr) {
    // A CASE whose results differ may give a number.
    return Resolver{{}, type_in_sqlite, DataType::Unknown}.of(expr) == DataType::String;
}

}  // namespace sql
