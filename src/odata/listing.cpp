#include "odata/listing.h"

#include "foundation/json_needs.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"TM1ODataAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

/// An entry without its name would go missing from the list without a word.
bool is_listed(const Reporter& reporter, Json::Node entry, bool includeControlObjects) {
    Json::Require(reporter, here("read_listing"), Section::ServerResponses, entry, {{"Name", Json::Kind::String}});
    return includeControlObjects || !entry["Name"].View().starts_with('}');
}

/// One item for each listed entry; `complete` adds what is particular to its kind.
template <class Item, class Complete>
std::vector<Item> read_items(const Reporter& reporter, Json::Node entries, bool includeControlObjects,
                             Complete complete) {
    std::vector<Item> items;
    for (const Json::Node entry : entries.Items()) {
        if (!is_listed(reporter, entry, includeControlObjects)) continue;
        Item& item = items.emplace_back();
        item.Name = item.ID = entry["Name"].View();
        complete(item, entry);
    }
    return items;
}

/// The entries of a member that the request expanded, so that the server always sends it.
Json::Node expanded(const Reporter& reporter, Json::Node entry, std::string_view name) {
    Json::Require(reporter, here("read_listing"), Section::ServerResponses, entry, {{name, Json::Kind::Array}});
    return entry[name];
}

std::vector<SubsetListItem> read_subset_list(const Reporter& reporter, Json::Node subsets) {
    return read_items<SubsetListItem>(reporter, subsets, true, [](SubsetListItem& subset, Json::Node entry) {
        subset.Expression = entry["Expression"].View();
    });
}

std::vector<ViewListItem> read_view_list(const Reporter& reporter, Json::Node cube, bool includeControlObjects,
                                         bool isPrivate) {
    return read_items<ViewListItem>(reporter, expanded(reporter, cube, isPrivate ? "PrivateViews" : "Views"),
                                    includeControlObjects, [](ViewListItem&, Json::Node) {});
}

}  // namespace

std::vector<std::string> read_names(const Reporter& reporter, Json::Node entries, bool includeControlObjects) {
    std::vector<std::string> names;
    for (const Json::Node entry : entries.Items()) {
        if (is_listed(reporter, entry, includeControlObjects)) names.push_back(entry["Name"].String());
    }
    return names;
}

void append_scoped_names(const Reporter& reporter, ScopedNames& names, Json::Node entries, bool isPrivate) {
    for (std::string& name : read_names(reporter, entries)) names.emplace_back(std::move(name), isPrivate);
}

AttributeList read_attributes(const Reporter& reporter, Json::Node entries) {
    AttributeList attributes;
    for (const Json::Node entry : entries.Items()) {
        Json::Require(reporter, here("read_attributes"), Section::ServerResponses, entry,
                      {{"Name", Json::Kind::String}, {"Type", Json::Kind::String}});
        attributes.emplace_back(entry["Name"].View(), entry["Type"].View());
    }
    return attributes;
}

std::vector<CubeListItem> read_cube_list(const Reporter& reporter, Json::Node cubes, const QueryFilters& filters) {
    return read_items<CubeListItem>(
        reporter, cubes, filters.IncludeControlObjects, [&](CubeListItem& cube, Json::Node entry) {
            if (filters.IncludeViews) {
                cube.Views = read_view_list(reporter, entry, filters.IncludeControlObjects, false);
                cube.PrivateViews = read_view_list(reporter, entry, filters.IncludeControlObjects, true);
            } else {
                cube.HasChildren = Utils::JsonToInt(entry["Views@odata.count"]) >= 1 ||
                                   Utils::JsonToInt(entry["PrivateViews@odata.count"]) >= 1;
            }
            if (filters.IncludeDimensions) {
                cube.Dimensions = read_dimension_tree(reporter, expanded(reporter, entry, "Dimensions"), true);
            }
        });
}

std::vector<DimensionListItem> read_dimension_tree(const Reporter& reporter, Json::Node dimensions,
                                                   bool includeControlObjects) {
    const auto read_hierarchy = [&](HierarchyListItem& hierarchy, Json::Node entry) {
        hierarchy.Subsets = read_subset_list(reporter, expanded(reporter, entry, "Subsets"));
        hierarchy.PrivateSubsets = read_subset_list(reporter, expanded(reporter, entry, "PrivateSubsets"));
        hierarchy.HasChildren = !hierarchy.Subsets.empty() || !hierarchy.PrivateSubsets.empty();
        for (const auto& [name, type] : read_attributes(reporter, expanded(reporter, entry, "ElementAttributes"))) {
            hierarchy.Attributes.push_back({{name, "", false}, type});
        }
    };
    return read_items<DimensionListItem>(
        reporter, dimensions, includeControlObjects, [&](DimensionListItem& dimension, Json::Node entry) {
            dimension.Hierarchies =
                read_items<HierarchyListItem>(reporter, expanded(reporter, entry, "Hierarchies"), true, read_hierarchy);
            dimension.HasChildren = !dimension.Hierarchies.empty();
        });
}

}  // namespace Vantrel::Qor::TM1API
