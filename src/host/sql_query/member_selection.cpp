/*
 * Builds the selection of a dimension's members that a query asks for, as a list of names, an MDX
 * set or a named subset, and puts it into a dimension's definition. The factory functions each
 * start from another source: a set text, a pattern, or names, with or without a check of their
 * spelling. AssignMemberSelection then replaces whatever the dimension selected before.
 */
#include "host/sql_query/member_selection.h"

#include <unordered_set>

#include "definitions/mdx.h"
#include "definitions/subset_defn.h"
#include "foundation/strings.h"
#include "host/copy_definitions.h"

namespace Vantrel::Qor {

using namespace QorObjects;
using Utils::replaceString;

namespace {

// A source that is not set counts the same as one that is empty; a single one with content makes
// the answer false.
bool selects_all_members(const QorDimensionDefn& dimension) {
    return (!dimension.Members || dimension.Members->empty()) && dimension.MDX.value_or("").empty() &&
           dimension.Subset.value_or("").empty() && dimension.LibraryToMDX().empty();
}

/// LIKE's wildcards as the server writes them: "%" is "*" and "_" is "?".
std::string server_pattern(const std::string& like) {
    return replaceString(replaceString(like, "%", "*"), "_", "?");
}

}  // namespace

// " Subset:Europe" gives the method Subset with the value "Europe", while "Europe" alone gives
// nothing. Blanks after the prefix stay in the value. A text shorter than a prefix cannot match
// it, since the comparison then sees the shorter text.
std::optional<MemberSelection> MemberSelection::OfSetText(std::string text) {
    Utils::trim(text);
    constexpr std::pair<std::string_view, MemberSelectionMethod> kPrefixes[] = {
        {"mdx:", MemberSelectionMethod::MDX}, {"subset:", MemberSelectionMethod::Subset}};
    for (const auto& [prefix, method] : kPrefixes) {
        if (Utils::EqualsIgnoringCase(std::string_view(text).substr(0, prefix.size()), prefix)) {
            return MemberSelection{method, text.substr(prefix.size())};
        }
    }
    return std::nullopt;
}

MemberSelection MemberSelection::OfPattern(const QorDimensionDefn& dimension, const std::string& pattern,
                                           bool withinPublished) {
    const std::string hierarchy = Definitions::ShortHierarchyMdx(dimension.Name, dimension.HierarchyName);
    // Members lists an element once under each of its parents, which is right only if the published view does so too.
    std::string set = selects_all_members(dimension) ? hierarchy + ".Members" : "";
    // A restricted dimension is searched within its own set only if the caller wants that. If it
    // does not, or if the set has no MDX, the search goes over the whole hierarchy, where
    // TM1SubsetAll takes the place of Members.
    if (set.empty() && withinPublished) set = Managed::CopyDimensionDefn(dimension).GetMDX();
    if (set.empty()) set = "TM1SubsetAll(" + hierarchy + ")";
    return {.method = MemberSelectionMethod::MDX,
            .value = "TM1FILTERBYPATTERN(" + set + ", " + Definitions::TextMdx(server_pattern(pattern)) + ")",
            .isPattern = true,
            // The server's own wildcards cannot be escaped, and it compares ignoring letter case: the database checks
            // what the server found for a pattern that has a wildcard.
            .isExact = pattern.find_first_of("*?_") == std::string::npos};
}

// Keeps the first spelling of each name, trimmed, in the order given: "North America" followed by
// "northamerica" leaves only the first. Blank names are dropped. The key is made before the name
// is moved away.
MemberSelection MemberSelection::OfMembers(std::vector<std::string> names) {
    MemberSelection selection;
    std::unordered_set<std::string> seen;
    for (std::string& name : names) {
        // To the server, names that differ in blanks and letter case are one member.
        if (Utils::trim(name).empty() || !seen.insert(Utils::ServerKey(name)).second) continue;
        selection.members.push_back(std::move(name));
    }
    return selection;
}

// Each name becomes a filter over all elements instead of a direct reference to a member. Distinct
// merges the filters' results, so an element found by two of them appears once.
MemberSelection MemberSelection::OfNames(const QorDimensionDefn& dimension, const std::vector<std::string>& names) {
    const std::string all = OfAll(dimension).value;
    std::vector<std::string> sets;
    sets.reserve(names.size());
    for (const std::string& name : names) {
        sets.push_back("TM1FILTERBYPATTERN(" + all + ", " + Definitions::TextMdx(name) + ")");
    }
    return {.method = MemberSelectionMethod::MDX, .value = "Distinct({" + Utils::Join(sets, ",") + "})"};
}

MemberSelection MemberSelection::OfAll(const QorDimensionDefn& dimension) {
    return {.method = MemberSelectionMethod::MDX,
            .value = "TM1SubsetAll(" + Definitions::ShortHierarchyMdx(dimension.Name, dimension.HierarchyName) + ")"};
}

// Fewer than two names cannot repeat, so the selection is returned as it is, which also covers one
// that holds MDX or a subset and no names. Otherwise the names become member references, and the
// server decides which of them are the same member.
MemberSelection MemberSelection::WithoutRepeats(const QorDimensionDefn& dimension) const {
    if (members.size() < 2) return *this;
    const std::string hierarchy = Definitions::HierarchyMdx(dimension.Name, dimension.HierarchyName);
    std::vector<std::string> items;
    items.reserve(members.size());
    for (const std::string& name : members) items.push_back(Definitions::MemberMdx(hierarchy, name));
    return {.method = MemberSelectionMethod::MDX, .value = "Distinct({" + Utils::Join(items, ",") + "})"};
}

// All the sources are overwritten together, because a leftover library, subset or MDX would
// compete with the new selection. The names go into a new list, so a list shared with another
// definition stays unchanged.
void Utility::Dimension::AssignMemberSelection(QorDimensionDefn& dimension, const MemberSelection& selection) {
    dimension.Library = nullptr;
    dimension.Members = std::make_shared<QorDimensionMemberList>(selection.members);
    dimension.MDX = selection.method == MemberSelectionMethod::MDX ? selection.value : "";
    dimension.Subset = selection.method == MemberSelectionMethod::Subset ? selection.value : "";
}

}  // namespace Vantrel::Qor
