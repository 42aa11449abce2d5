/*
 * Stores parse errors and numbers the placeholders of a PREPARE.
 */
#include "sql/syntax/statements.h"

#include <algorithm>
#include <iterator>

namespace sql {

void SQLParserResult::setErrorDetails(std::string message, std::int32_t line, std::int32_t column) {
    _errorMessage = std::move(message);
    _errorLine = line;
    _errorColumn = column;
}

void PrepareStatement::setPlaceholders(const std::vector<Expr*>& nodes) {
    std::copy_if(nodes.begin(), nodes.end(), std::back_inserter(placeholders), [](Expr* node) { return node; });
    // Until here intValue holds a place in the text, afterwards an ordinal: nodes at 40 and 12
    // become 1 and 0. Nulls were dropped above because the comparison dereferences.
    std::stable_sort(placeholders.begin(), placeholders.end(),
                     [](const Expr* a, const Expr* b) { return a->intValue < b->intValue; });
    std::int64_t number = 0;
    for (Expr* node : placeholders) node->intValue = number++;
}

}  // namespace sql
