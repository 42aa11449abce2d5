#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/names.h"
#include "host/sql_query/published_view.h"

namespace Vantrel::Qor::Managed {

/// A column of the answer, as the head of the document announces it.
struct ResultColumn {
    std::string name;
    std::string dataType;
    /// "Column", "Alias", "Expression" or empty.
    std::string columnType;
    /// How its cells are written.
    DataType cellType = DataType::String;
};

/// The columns of a table that a host created.
using TableDescriber = std::function<std::vector<PublishedView::Column>(const std::string& table)>;

std::vector<ResultColumn> DescribeColumns(const sql::SelectStatement& statement, const PublishedView& view,
                                          const TableDescriber& describeTable);

}  // namespace Vantrel::Qor::Managed
