#include "host/sql_query/published_view.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "foundation/strings.h"
#include "host/boundary.h"
#include "qor/extensions.h"

namespace Vantrel::Qor::Managed {
namespace {

using namespace QorObjects;
using Utils::ToLower;

/// Gives each announced column the one that has its name, or failing that its name as the database has it. Returns
/// which columns were given away.
std::vector<bool> pair_by_name(std::vector<sql::ViewColumn>& announced, const std::vector<std::string>& read) {
    std::unordered_map<std::string, std::size_t> positions;
    for (std::size_t i = 0; i < read.size(); ++i) positions.emplace(ToLower(read[i]), i);

    std::vector<bool> claimed(read.size());
    for (const bool cleaned : {false, true}) {
        for (sql::ViewColumn& column : announced) {
            const auto match = positions.find(ToLower(cleaned ? Utils::clean_name(column.name) : column.name));
            if (column.source || match == positions.end() || claimed[match->second]) continue;
            column.source = read[match->second];
            claimed[match->second] = true;
        }
    }
    return claimed;
}

std::string name_key(const std::string& name) {
    return ToLower(Utils::clean_name(name));
}

std::unordered_set<std::string> dimension_keys(const QorViewDefn& defn) {
    std::unordered_set<std::string> keys;
    ForEach(defn.CubeDimensions(), [&](const QorDimensionDefn& dimension) { keys.insert(name_key(dimension.Name)); });
    return keys;
}

}  // namespace

PublishedView PublishedView::Find(const std::string& name, PublishedViewCallbacks& host) {
    const auto published = host.GetPublishedView(name);
    if (!published) FailQuery("View [" + name + "] not found.");

    PublishedView view{name};
    ForEach(host.GetViewColumns(published), [&](const QorDataColumnInfo& column) {
        view.columns.push_back({MarshalManagedString(column.Name), MarshalManagedString(column.DataType)});
    });
    view.defn = Extensions::Clone(host.GetViewDefn(published));
    return view;
}

const PublishedView::Column* PublishedView::FindColumn(const std::string& column) const {
    const auto found = std::find_if(columns.begin(), columns.end(),
                                    [&](const Column& other) { return Utils::EqualsIgnoringCase(other.name, column); });
    return found == columns.end() ? nullptr : &*found;
}

bool PublishedView::HasMappings() const {
    return defn && defn->EnableMappings && defn->Mappings && !defn->Mappings->empty();
}

bool PublishedView::IsNamedBy(const sql::TableRef& table) const {
    return table.kind == sql::TABLE_NAME && Utils::EqualsIgnoringCase(table.name, name);
}

std::vector<sql::ViewColumn> PublishedView::pair_columns(const std::vector<std::string>& read) const {
    std::vector<sql::ViewColumn> announced;
    announced.reserve(columns.size());
    for (const Column& column : columns) announced.push_back({column.name});
    const std::vector<bool> claimed = pair_by_name(announced, read);
    const auto unclaimed = std::find(claimed.begin(), claimed.end(), false);
    if (unclaimed == claimed.end()) return announced;

    // A host may have names of its own, such as captions. Those pair by position, unless positions may have moved.
    const bool mayHaveMoved =
        !HasMappings() && (columnsAreNarrowed || (defn->SuppressZerosOnColumns && read.size() != columns.size()));
    for (std::size_t i = 0; i < announced.size(); ++i) {
        if (announced[i].source) continue;
        if (mayHaveMoved || i >= read.size() || claimed[i]) {
            FailQuery("Column [" + read[unclaimed - claimed.begin()] + "] is not one of the columns of view [" + name +
                      "].");
        }
        announced[i].source = read[i];
    }
    return announced;
}

/// The server leaves out a column without values when it is told to, and all of them from a result without rows.
void PublishedView::mark_empty_columns(std::vector<sql::ViewColumn>& announced) const {
    const auto is_numeric = [&](std::size_t i) { return Utils::EqualsIgnoringCase(columns[i].type, "Numeric"); };
    bool hasValues = false;
    for (std::size_t i = 0; i < announced.size(); ++i) hasValues = hasValues || (announced[i].source && is_numeric(i));
    if (HasMappings() || columnsAreNarrowed || (hasValues && !defn->SuppressZerosOnColumns)) return;

    const auto dimensions = dimension_keys(*defn);
    for (sql::ViewColumn& column : announced) {
        column.isEmpty = !column.source && !dimensions.contains(name_key(column.name));
    }
}

/// Attributes are stored as text, whatever they hold. A dimension's column stays text: it holds names.
void PublishedView::mark_comparisons(std::vector<sql::ViewColumn>& announced) const {
    const auto dimensions = dimension_keys(*defn);
    for (std::size_t i = 0; i < announced.size(); ++i) {
        const bool isDimension = dimensions.contains(name_key(columns[i].name));
        const bool isNumeric = Utils::EqualsIgnoringCase(columns[i].type, "Numeric");
        announced[i].textsAreNumbers = announced[i].holdsNumbers = isNumeric && !isDimension;
        announced[i].holdsNames = isDimension && !isNumeric;
    }
}

std::vector<sql::ViewColumn> PublishedView::Present(const std::vector<std::string>& read) const {
    std::vector<sql::ViewColumn> shown = pair_columns(read);
    mark_empty_columns(shown);
    mark_comparisons(shown);
    std::unordered_set<std::string> names;
    for (sql::ViewColumn& column : shown) {
        while (!names.insert(ToLower(column.name)).second) column.name += "#" + std::to_string(names.size());
    }

    const auto add = [&](const std::string& other, std::optional<std::string> source, bool underStar) {
        if (names.insert(ToLower(other)).second) shown.push_back({other, std::move(source), underStar});
    };
    for (const std::string& column : read) add(column, column, columns.empty());
    ForEach(defn->CubeDimensions(), [&](const QorDimensionDefn& dimension) {
        const std::string clean = Utils::clean_name(dimension.Name);
        const auto column = std::find_if(read.begin(), read.end(), [&](const std::string& other) {
            return Utils::EqualsIgnoringCase(other, clean) || Utils::EqualsIgnoringCase(other, dimension.Name);
        });
        const auto source = column == read.end() ? std::nullopt : std::optional(*column);
        add(dimension.Name, source, false);
        add(clean, source, false);
    });
    return shown;
}

}  // namespace Vantrel::Qor::Managed
