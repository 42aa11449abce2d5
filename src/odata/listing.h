#pragma once

#include <string>
#include <vector>

#include "foundation/json_fwd.h"
#include "odata/records.h"

// Readers of a reply's arrays. Entries without the members wanted are skipped, and anything but an array is empty.
namespace Vantrel::Qor::TM1API {

std::vector<std::string> read_names(Json::Node entries, bool includeControlObjects = true);

void append_scoped_names(ScopedNames& names, Json::Node entries, bool isPrivate);

AttributeList read_attributes(Json::Node entries);

std::vector<CubeListItem> read_cube_list(Json::Node cubes, const QueryFilters& filters);

std::vector<DimensionListItem> read_dimension_tree(Json::Node dimensions, bool includeControlObjects);

}  // namespace Vantrel::Qor::TM1API
