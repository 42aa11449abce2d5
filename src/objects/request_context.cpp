/*
 * Answers whether a statement needs its whole view by asking sql::needsWholeView.
 */
#include "objects/request_context.h"

#include "sql/syntax/walk.h"

namespace Vantrel::Qor::Objects {

bool HasGroupingOrOrdering(const sql::SelectStatement& statement) {
    return sql::needsWholeView(statement);
}

}  // namespace Vantrel::Qor::Objects
