#include "odata/listing.h"

#include "foundation/json.h"

namespace Vantrel::Qor::TM1API {
namespace {

bool is_listed(Json::Node entry, bool includeControlObjects) {
    const Json::Node name = entry["Name"];
    return name.IsString() && (includeControlObjects || !name.View().starts_with('}'));
}

/// One item for each listed entry; `complete` adds what is particular to its kind.
template <class Item, class Complete>
std::vector<Item> read_items(Json::Node entries, bool includeControlObjects, Complete complete) {
    std::vector<Item> items;
    for (const Json::Node entry : entries.Items()) {
        if (!is_listed(entry, includeControlObjects)) continue;
        Item& item = items.emplace_back();
        item.Name = item.ID = entry["Name"].View();
        complete(item, entry);
    }
    return items;
}

std::vector<SubsetListItem> read_subset_list(Json::Node subsets) {
    return read_items<SubsetListItem>(subsets, true, [](SubsetListItem& subset, Json::Node entry) {
        subset.Expression = entry["Expression"].View();
    });
}

void read_hierarchy(HierarchyListItem& hierarchy, Json::Node entry) {
    hierarchy.Subsets = read_subset_list(entry["Subsets"]);
    hierarchy.PrivateSubsets = read_subset_list(entry["PrivateSubsets"]);
    hierarchy.HasChildren = !hierarchy.Subsets.empty() || !hierarchy.PrivateSubsets.empty();
    for (const auto& [name, type] : read_attributes(entry["ElementAttributes"])) {
        hierarchy.Attributes.push_back({{name, "", false}, type});
    }
}

std::vector<ViewListItem> read_view_list(Json::Node cube, bool includeControlObjects, bool isPrivate) {
    return read_items<ViewListItem>(cube[isPrivate ? "PrivateViews" : "Views"], includeControlObjects,
                                    [](ViewListItem&, Json::Node) {});
}

}  // namespace

std::vector<std::string> read_names(Json::Node entries, bool includeControlObjects) {
    std::vector<std::string> names;
    for (const Json::Node entry : entries.Items()) {
        if (is_listed(entry, includeControlObjects)) names.push_back(entry["Name"].String());
    }
    return names;
}

void append_scoped_names(ScopedNames& names, Json::Node entries, bool isPrivate) {
    for (std::string& name : read_names(entries)) names.emplace_back(std::move(name), isPrivate);
}

AttributeList read_attributes(Json::Node entries) {
    AttributeList attributes;
    for (const Json::Node entry : entries.Items()) {
        if (entry["Name"].IsString() && entry["Type"].IsString()) {
            attributes.emplace_back(entry["Name"].View(), entry["Type"].View());
        }
    }
    return attributes;
}

std::vector<CubeListItem> read_cube_list(Json::Node cubes, const QueryFilters& filters) {
    return read_items<CubeListItem>(cubes, filters.IncludeControlObjects, [&](CubeListItem& cube, Json::Node entry) {
        if (filters.IncludeViews) {
            cube.Views = read_view_list(entry, filters.IncludeControlObjects, false);
            cube.PrivateViews = read_view_list(entry, filters.IncludeControlObjects, true);
        } else {
            cube.HasChildren = Utils::JsonToInt(entry["Views@odata.count"]) >= 1 ||
                               Utils::JsonToInt(entry["PrivateViews@odata.count"]) >= 1;
        }
        cube.Dimensions = read_dimension_tree(entry["Dimensions"], true);
    });
}

std::vector<DimensionListItem> read_dimension_tree(Json::Node dimensions, bool includeControlObjects) {
    return read_items<DimensionListItem>(
        dimensions, includeControlObjects, [](DimensionListItem& dimension, Json::Node entry) {
            dimension.Hierarchies = read_items<HierarchyListItem>(entry["Hierarchies"], true, read_hierarchy);
            dimension.HasChildren = !dimension.Hierarchies.empty();
        });
}

}  // namespace Vantrel::Qor::TM1API
