#pragma once

#include <string>
#include <vector>

#include "foundation/json_fwd.h"
#include "foundation/reporter.h"
#include "odata/records.h"

// Readers of a reply's arrays; anything but an array is empty. An entry without the members that its item needs, or an
// expansion that the request asked for and the reply lacks, raises "ERR_PARSE_TOKENNOTFOUND" or
// "ERR_PARSE_UNEXPECTEDTOKENTYPE" through the reporter.
namespace Vantrel::Qor::TM1API {

std::vector<std::string> read_names(const Reporter& reporter, Json::Node entries, bool includeControlObjects = true);

void append_scoped_names(const Reporter& reporter, ScopedNames& names, Json::Node entries, bool isPrivate);

AttributeList read_attributes(const Reporter& reporter, Json::Node entries);

std::vector<CubeListItem> read_cube_list(const Reporter& reporter, Json::Node cubes, const QueryFilters& filters);

std::vector<DimensionListItem> read_dimension_tree(const Reporter& reporter, Json::Node dimensions,
                                                   bool includeControlObjects);

}  // namespace Vantrel::Qor::TM1API
