#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/sql_query/published_view.h"

namespace Vantrel::Qor::Managed {

/// Asks the server for the names of the members that a dimension definition selects.
using MemberReader = std::function<std::vector<std::string>(const QorObjects::QorDimensionDefn&)>;

/// Moves into the view's definition those conditions, and the limit, of a checked statement that the server can apply
/// without changing the answer, and marks the conditions as applied. Fails the query for a selection that can be
/// neither applied nor left to the database. A statement that runs on a page of the view keeps its limit.
void NarrowView(PublishedView& view, sql::SelectStatement& statement, const MemberReader& readMembers, bool isPaged);

}  // namespace Vantrel::Qor::Managed
