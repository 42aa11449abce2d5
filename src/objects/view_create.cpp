/*
 * Turns a view definition into the JSON body of a server view and posts it under the definition's
 * cube. CreateView hands the definition to view_json, which writes either the MDX text or a native
 * view; the axes of the latter pass through axis_json, BuildSubsetJson and subset_member. A title
 * also gets a selected element. The body is complete before the post starts, so an error while
 * building it leaves nothing on the server.
 */
#include <stdexcept>

#include "definitions/mdx.h"
#include "foundation/escape.h"
#include "objects/view_requests.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Objects {
namespace {

using Definitions::SubsetDefn;
using Definitions::ViewDefn;
using Utils::EscapeJson;
using Utils::format;

/// What a native view must carry, as clients send it when the user chose none.
constexpr const char* kDefaultFormatString = "0.#########";

// A listed member wins without any set being looked at. Otherwise the result is the first member
// of the title's set, or an empty name when that set yields none.
std::string selected_element(const View& view, const SubsetDefn& title) {
    if (!title.Members.empty()) return title.Members.front().Name;

    // The set of all members stays in force for a plain dimension, and also for a member list that
    // lists nobody.
    std::string set = "{ " + Definitions::HierarchyMdx(title.DimName, title.HierarchyName) + ".Members }";
    if (title.Type == SubsetType::MDX) set = title.MDX;
    if (title.Type == SubsetType::ServerSubset) {
        set = Definitions::StoredSubsetMdx(Definitions::ShortHierarchyMdx(title.DimName, title.HierarchyName),
                                           title.Subset);
    }
    return first_member(view, title, "head(" + set + ")").value_or("");
}

// The result carries its own quotation marks, so callers must insert it bare.
std::string element_bind(const SubsetDefn& axis, std::string_view element) {
    return '"' + TM1API::element_bind_path(axis.DimName, hierarchy_of(axis), element) + '"';
}

/// The member of an axis entry that binds or holds its subset.
std::string subset_member(const SubsetDefn& axis) {
    const std::string hierarchy =
        TM1API::bind_path("Dimensions('%s')/Hierarchies('%s')", axis.DimName, hierarchy_of(axis));
    const auto inline_subset = [&](const std::string& content) {
        const std::string alias = axis.Alias.empty() ? "" : format(R"("Alias": "%s", )", EscapeJson(axis.Alias));
        return format(R"("Subset" : {%s%s"Hierarchy@odata.bind" : "%s" })", alias, content, hierarchy);
    };

    switch (axis.Type) {
        case SubsetType::Dimension: {
            // An inline subset without an expression or elements is an empty one.
            const std::string all = "{" + Definitions::HierarchyMdx(axis.DimName, hierarchy_of(axis)) + ".Members}";
            return inline_subset(format(R"("Expression": "%s", )", EscapeJson(all)));
        }
        case SubsetType::MDX: return inline_subset(format(R"("Expression": "%s", )", EscapeJson(axis.MDX)));
        case SubsetType::MemberList: {
            std::vector<std::string> binds;
            binds.reserve(axis.Members.size());
            for (const auto& member : axis.Members) binds.push_back(element_bind(axis, member.Name));
            return inline_subset(format(R"("Elements@odata.bind": [%s ], )", Utils::Join(binds, ",")));
        }
        // A stored subset is bound by reference, so neither its members nor the entry's alias are
        // sent.
        case SubsetType::ServerSubset:
            return format(R"("Subset@odata.bind" : "%s%s")", hierarchy,
                          TM1API::bind_path("/Subsets('%s')", axis.Subset));
        default: ProcessReporter().Raise(kViewSource("BuildSubsetJson"), Section::Views, "ERR_NOTIMPLEMENTED");
    }
}

std::string BuildSubsetJson(const View& view, const SubsetDefn& axis, bool isTitle) {
    std::string json = "{ " + subset_member(axis);
    if (isTitle) json += R"(, "Selected@odata.bind" : )" + element_bind(axis, selected_element(view, axis));
    return json + " }";
}

// The loop variable takes the entries as SubsetDefn, which lets one template serve the columns,
// rows and titles.
template <class Entry>
std::string axis_json(const View& view, const std::vector<Entry>& axis, bool isTitle) {
    std::vector<std::string> entries;
    entries.reserve(axis.size());
    for (const SubsetDefn& entry : axis) entries.push_back(BuildSubsetJson(view, entry, isTitle));
    return "[  " + Utils::Join(entries, ",") + " ]";
}

std::string view_json(const View& view, const ViewDefn& defn) {
    const std::string name = format(R"("Name":"%s", )", EscapeJson(defn.ViewName));
    // MDX text takes precedence: the axes and the suppression flags of such a definition are not
    // sent.
    if (!defn.MDX.empty()) {
        return format(R"({ "@odata.type":"ibm.tm1.api.v1.MDXView",%s"MDX":"%s" })", name, EscapeJson(defn.MDX));
    }

    std::string json = R"({ "@odata.type":"ibm.tm1.api.v1.NativeView",)";
    json += format(R"("SuppressEmptyColumns":%s,)", Utils::BoolText(defn.SuppressZerosOnColumns));
    json += format(R"("SuppressEmptyRows":%s,)", Utils::BoolText(defn.SuppressZerosOnRows));
    json += format(R"("FormatString":"%s",)", kDefaultFormatString);
    json += name + R"("Columns":)" + axis_json(view, defn.Columns, false);
    json += R"(,"Rows":)" + axis_json(view, defn.Rows, false);
    json += R"(,"Titles":)" + axis_json(view, defn.Titles, true);
    return json + " }";
}

}  // namespace

void View::CreateView(const std::shared_ptr<ViewDefn>& defn) {
    const auto create = [&] {
        // Tested within the lambda, so that a null definition fails inside the Guard like the
        // other errors.
        if (!defn) throw std::invalid_argument("There is no view definition.");
        TM1API::TM1ODataAPI& api = api_of(*this);
        api.post(TM1API::path("Cubes('%s')/", defn->CubeName) + (defn->IsPrivate ? "PrivateViews" : "Views"),
                 view_json(*this, *defn));
    };
    // These names are worked out before `create` runs, hence their own test for null; the view's
    // names stand in.
    Guard(kViewSource(), Section::Views, "ERR_VIEW_SAVEFAILED", defn ? defn->ViewName : ViewName,
          defn ? defn->CubeName : CubeName)
        .Run(create);
}

}  // namespace Vantrel::Qor::Objects
