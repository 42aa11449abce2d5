#include "definitions/view_defn.h"

#include <algorithm>
#include <limits>

#include "foundation/json.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Definitions {
namespace {

bool is_given(Json::Node node) {
    return node.Exists() && !node.IsNull();
}

void parse_hierarchy(Json::Node hierarchy, SubsetDefn& axis) {
    axis.DimName = hierarchy["Dimension"]["Name"].String();
    axis.HierarchyName = hierarchy["Name"].String();
}

/// The expression, else the name of the stored subset, else the elements.
void parse_subset(Json::Node subset, std::int64_t threshold, ViewSubsetDefn& axis) {
    parse_hierarchy(subset["Hierarchy"], axis);
    axis.Alias = subset["Alias"].String();
    axis.MDX = subset["Expression"].String(axis.MDX);
    if (!axis.MDX.empty()) return;

    if (subset.Has("Name")) axis.Subset = subset["Name"].String();
    const Json::Node elements = subset["Elements"];
    if (!axis.Subset.empty() || !elements.IsArray()) return;

    axis.MemberCount = static_cast<std::int64_t>(elements.Size());
    if (threshold > 0 && axis.MemberCount > threshold) axis.IsAboveThreshold = axis.UseOriginalViewSubset = true;
    for (const Json::Node element : elements.Items()) axis.Members.emplace_back(element["Name"].String());
}

void parse_titles(Json::Node axis, ViewDefn& defn) {
    for (const Json::Node entry : axis.Items()) {
        const Json::Node selected = entry["Selected"];
        if (!is_given(selected)) continue;
        ViewTitleDefn& title = defn.Titles.emplace_back();
        parse_hierarchy(selected["Hierarchy"], title);
        if (is_given(selected["Name"])) title.Members.emplace_back(selected["Name"].String());
    }
}

void parse_rows(Json::Node axis, ViewDefn& defn) {
    for (const Json::Node entry : axis.Items()) {
        const Json::Node subset = entry["Subset"];
        if (!is_given(subset)) continue;

        // A hierarchy that is listed again goes on from its earlier entry, and moves to the later place.
        ViewSubsetDefn row;
        parse_hierarchy(subset["Hierarchy"], row);
        const auto earlier = std::find_if(defn.Rows.begin(), defn.Rows.end(), [&](const ViewRowDefn& other) {
            return other.DimName == row.DimName && other.HierarchyName == row.HierarchyName;
        });
        if (earlier != defn.Rows.end()) {
            row = static_cast<const ViewSubsetDefn&>(*earlier);
            defn.Rows.erase(earlier);
        }
        // The server lists one element beyond the threshold of a list that it cuts short: that one goes, and only
        // from this entry's own elements, which follow those of the earlier entry.
        const std::size_t earlierMembers = row.Members.size();
        parse_subset(subset, defn.LargeSubsetThreshold, row);
        const auto threshold = static_cast<std::uint64_t>(std::max<std::int64_t>(defn.LargeSubsetThreshold, 0));
        if (threshold > 0 && row.Members.size() - earlierMembers > threshold) {
            row.Members.resize(earlierMembers + threshold);
        }
        defn.Rows.emplace_back(row);
    }
}

void parse_columns(Json::Node axis, ViewDefn& defn) {
    for (const Json::Node entry : axis.Items()) {
        const Json::Node subset = entry["Subset"];
        if (is_given(subset)) parse_subset(subset, defn.LargeSubsetThreshold, defn.Columns.emplace_back());
    }
}

}  // namespace

void ViewDefn::Get(const std::string& cube, const std::string& view) {
    Json::Document reply;
    // Only an element beyond the threshold tells a list that the server has cut short from one that is whole. A
    // negative threshold goes to the server as it is, for the server to refuse.
    const std::int64_t threshold = LargeSubsetThreshold;
    const std::int64_t top =
        threshold > 0 && threshold < std::numeric_limits<std::int64_t>::max() ? threshold + 1 : threshold;
    API->ViewGet(reply, cube, view, IsPrivate, top);

    CubeName = cube;
    ViewName = view;
    parse_titles(reply["Titles"], *this);
    parse_rows(reply["Rows"], *this);
    parse_columns(reply["Columns"], *this);
    SuppressZerosOnColumns = reply["SuppressEmptyColumns"].Bool(SuppressZerosOnColumns);
    SuppressZerosOnRows = reply["SuppressEmptyRows"].Bool(SuppressZerosOnRows);
    MDX = reply["MDX"].String(MDX);
}

}  // namespace Vantrel::Qor::Definitions
