#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/names.h"
#include "sql/syntax/expr.h"

namespace sql {

using Vantrel::Qor::DataType;

/// The columns of a view: name and type.
using ColumnTypes = std::vector<std::pair<std::string, DataType>>;

struct FunctionType {
    std::string_view name;
    DataType result;
    bool isAggregate;
};

/// The ODBC scalar and aggregate functions.
std::span<const FunctionType> scalarFunctionTypes();

/// The type that a target of CONVERT or CAST stands for; String for a name that is not known.
DataType sqlTypeToDataType(std::string_view name);

/// The type of a column reference or a sub-select, which only the tables in scope can tell.
using LeafType = std::function<DataType(const Expr& leaf)>;

/// The type of an expression as far as the tree tells it, else Unknown. `expr` may be null. The branches of a CASE
/// that differ in type make it String; NULL fits any.
DataType resolveReturnType(const Expr* expr, const LeafType& leafType);
/// With the view's columns by name; a sub-select is Unknown.
DataType resolveReturnType(const Expr* expr, const ColumnTypes& columns = {});

/// Whether the expression yields a text whatever the columns are, so that a "+" before it joins texts.
bool yieldsText(const Expr* expr);

}  // namespace sql
