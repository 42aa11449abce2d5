/*
 * Builds and sends the requests that read a view: running a stored view, running the MDX of the
 * definition, or running MDX generated from its axes. The generated form can also page: with no
 * cellset id on the view it posts the query, and with one it goes on in that cellset. The $expand
 * texts decide what the reply holds, so they and the code that parses the reply must change
 * together. Generating a query can send requests of its own, since some titles need their member
 * looked up first. The view's column count must be set before rows are paged.
 */
#include "objects/view_requests.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "definitions/mdx.h"
#include "foundation/escape.h"
#include "objects/subset.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Objects {
namespace {

using Definitions::SubsetDefn;
using Definitions::ViewDefn;
using TM1API::Path;
using TM1API::Response;

constexpr std::string_view kCube = "Cube($select=Name,LastSchemaUpdate,LastDataUpdate)";

bool lists_attributes(const ViewDefn& defn) {
    const auto any = [](const auto& axis) {
        return std::any_of(axis.begin(), axis.end(), [](const SubsetDefn& entry) { return !entry.Attributes.empty(); });
    };
    return any(defn.Titles) || any(defn.Rows) || any(defn.Columns);
}

// Generated queries contain line breaks and tabs, and names or literals may hold quotes, so the
// text has to be escaped to stay one JSON string.
std::string mdx_body(std::string_view mdx) {
    return Utils::format(R"({ "MDX": "%s" })", Utils::EscapeJson(mdx));
}

// The expansion covers whole axes, so a need of one row dimension widens the request for every
// dimension. With only DisplayLevel set on a row, ",Elements" is added without parents;
// DisplayParentID on any row turns that into Elements with the names of their parents.
std::string axes_expansion(const ViewDefn& defn) {
    bool attributes = lists_attributes(defn);
    bool elements = false;
    bool parents = false;
    bool parentMember = false;
    bool parentAttributes = false;
    for (const SubsetDefn& row : defn.Rows) {
        attributes |= !row.Caption.empty();
        elements |= row.DisplayIndex || row.DisplayParentID || row.DisplayLevel || row.DisplayType;
        parents |= row.DisplayParentID;
        parentMember |= row.IncludeHierarchy;
        // A caption alone asks for no parent: this flag takes effect only if some row sets
        // IncludeHierarchy.
        parentAttributes |= (row.IncludeHierarchy && row.IncludeAttributesInHierarchy) || !row.Caption.empty();
    }

    std::string text = "Axes($expand=Hierarchies($expand=Levels";
    if (elements) text += parents ? ",Elements($expand=Parents($select=Name))" : ",Elements";
    text += ",Dimension($select=Name)),Tuples($expand=Members($select=Name";
    if (attributes) text += ",Attributes";
    // The semicolon ends the $select list and starts a new option, so ",Attributes" for the
    // members has to be added before it.
    if (parentMember) text += Utils::format(";$expand=Parent($select=Name%s)", parentAttributes ? ",Attributes" : "");
    return text + ")))";
}

// Paging counts cells, not rows. Cell ordinals run through the columns of a row first, so whole
// rows are one unbroken range: Top 100 and Skip 200 with 5 columns give
// "Cells($top=500;$skip=1000)". A Top or Skip of 0 adds no option.
std::string cells_expansion(const QueryOptions& options, std::int32_t columnCount) {
    // No cellset holds more cells than this, so a larger figure asks for nothing else.
    constexpr std::uint64_t kMostCells = std::numeric_limits<std::int32_t>::max();
    // Rows are capped before the multiplication, so both factors stay below 2^31 and the product
    // fits 64 bits even for a huge Top. A negative column count would turn into a huge unsigned
    // factor, hence the floor of 0.
    const auto cells = [&](std::uint64_t rows) {
        return std::to_string(std::min(std::min(rows, kMostCells) * std::max(columnCount, 0), kMostCells));
    };

    std::vector<std::string> paging;
    if (options.Top != 0) paging.push_back("$top=" + cells(options.Top));
    if (options.Skip != 0) paging.push_back("$skip=" + cells(options.Skip));
    return paging.empty() ? "Cells" : "Cells(" + Utils::Join(paging, ";") + ")";
}

[[noreturn]] void refuse_library_subset() {
    ProcessReporter().Raise(kViewSource("get_generated_view_response"), Section::Views, "ERR_NOTIMPLEMENTED");
}

// An axis without dimensions becomes the empty set "{}", which keeps the query well formed.
// Otherwise the sets are crossjoined in the order of the definition.
template <class Entry>
std::string axis_mdx(const std::vector<Entry>& axis, std::string_view crossJoin) {
    std::vector<std::string> sets;
    for (const SubsetDefn& entry : axis) {
        if (entry.Type == SubsetType::Library) refuse_library_subset();
        sets.push_back(entry.GetMDX());
    }
    return sets.empty() ? "{}" : Utils::Join(sets, crossJoin);
}

/// The set whose first member a title without a member list selects.
std::string title_set(const SubsetDefn& title) {
    const std::string hierarchy = Definitions::HierarchyMdx(title.DimName, title.HierarchyName);
    switch (title.Type) {
        case SubsetType::Dimension: return hierarchy + ".Members";
        case SubsetType::MDX: return title.MDX;
        case SubsetType::ServerSubset: return Definitions::StoredSubsetMdx(hierarchy, title.Subset);
        default: refuse_library_subset();
    }
}

/// Nothing for an empty member list, which leaves the choice to the server.
std::optional<std::string> selected_member(const View& view, const ViewDefn& defn, const SubsetDefn& title) {
    // A member list is answered without a request, and entries after the first are ignored.
    if (title.Type == SubsetType::MemberList) {
        return title.Members.empty() ? std::nullopt : std::optional(title.Members.front().Name);
    }
    // Head without a count keeps one member, so the lookup does not fetch the whole set.
    if (auto name = first_member(view, title, "Head(" + title_set(title) + ")")) return name;

    // Left out of the slicer, the title would show the numbers of the default member, which its set does not hold.
    ProcessReporter().Raise(kViewSource("get_generated_view_response"), Section::Views, "ERR_VIEW_INCONSISTENT",
                            Utils::format("The set of title dimension [%s] has no member.", title.DimName),
                            defn.ViewName, defn.CubeName);
}

// Suppression wraps the finished crossjoin, not its single sets: rows A and B become "non empty
// A*B", columns C and D "nonempty(C * D)".
std::string generate_mdx(const View& view, const ViewDefn& defn) {
    std::string rows = axis_mdx(defn.Rows, "*");
    if (defn.SuppressZerosOnRows) rows = "non empty " + rows;
    std::string columns = axis_mdx(defn.Columns, " * ");
    if (defn.SuppressZerosOnColumns) columns = "nonempty(" + columns + ")";

    std::vector<std::string> slicer;
    for (const SubsetDefn& title : defn.Titles) {
        // A title without a name stays out of the where clause, and with no names at all the
        // clause is dropped.
        if (const auto name = selected_member(view, defn, title)) {
            slicer.push_back(
                Definitions::MemberMdx(Definitions::HierarchyMdx(title.DimName, title.HierarchyName), *name));
        }
    }

    const std::string query = Utils::format("select\n\t%s on rows,\n\t{%s} on columns\nfrom [%s]\n", rows, columns,
                                            Utils::EscapeMdxName(defn.CubeName));
    return slicer.empty() ? query : query + " where (" + Utils::Join(slicer, ",") + ")";
}

}  // namespace

// Throws instead of dereferencing a null connection.
TM1API::TM1ODataAPI& api_of(const View& view) {
    if (!view.API) throw std::logic_error("The view has no connection.");
    return *view.API;
}

// Reads the set through a temporary MDX subset on the view's connection. It sets no limit itself,
// so the caller's MDX has to narrow a large set. An empty result means that the set has no member.
std::optional<std::string> first_member(const View& view, const SubsetDefn& entry, std::string mdx) {
    const auto defn = std::make_shared<SubsetDefn>();
    defn->Type = SubsetType::MDX;
    defn->MDX = std::move(mdx);
    defn->DimName = entry.DimName;
    defn->HierarchyName = hierarchy_of(entry);

    Subset subset;
    subset.SetAPI(view.API);
    subset.GetSubset(defn);
    return subset.Members.empty() ? std::nullopt : std::optional(subset.Members.front()->Name);
}

bool stored_view_has_rows(const View& view, const ViewDefn& defn) {
    Json::Document stored;
    api_of(view).ViewGet(stored, defn.CubeName, defn.ViewName, defn.IsPrivate, 1);
    // A definition stored as MDX has its query text searched for a row axis; otherwise the entries
    // of its Rows count.
    return stored["MDX"].IsString() ? Definitions::HasRowAxis(stored["MDX"].View()) : stored["Rows"].Size() > 0;
}

std::shared_ptr<Response> get_named_view_response(const View& view, const ViewDefn& defn) {
    const Path address = TM1API::view_path(defn.CubeName, defn.ViewName, defn.IsPrivate) +
                         "/tm1.Execute?$expand=Axes($expand=Hierarchies($expand=Levels,Dimension($select=Name)),"
                         "Tuples($expand=Members($select=Name" +
                         (lists_attributes(defn) ? ",Attributes" : "") + "))),Cells," + kCube;
    // Executes the view anew and asks for all cells; a cellset id on the view plays no part.
    return std::make_shared<Response>(api_of(view).post(address, "{}"));
}

std::shared_ptr<Response> get_mdx_view_response(const View& view, const ViewDefn& defn) {
    const Path address = Path("ExecuteMDX?$expand=Axes($expand=Hierarchies($expand=Levels,Dimension($select=Name)),") +
                         "Tuples($expand=Members($select=Name))),Cells," + kCube;
    return std::make_shared<Response>(api_of(view).post(address, mdx_body(defn.MDX)));
}

std::shared_ptr<Response> get_generated_view_response(const View& view, const ViewDefn& defn,
                                                      const QueryOptions& options) {
    const std::string& cellset = view.CellsetId();
    const std::string cells = cells_expansion(options, view.ColumnCount);
    // The id must be set by now; ViewReader::read_page raises an error for an empty one before it
    // calls this.
    if (options.CellsOnly) {
        return std::make_shared<Response>(api_of(view).CellsetGet(cellset, Path("?$expand=") + cells));
    }

    std::string expansion = "?$expand=" + axes_expansion(defn);
    // A metadata read takes the number of cells in place of the cells themselves.
    expansion +=
        options.MetadataOnly ? Utils::format(",%s,Cells/$count", kCube) : Utils::format(",%s,%s", cells, kCube);
    // Going on in a known cellset generates no MDX, so the title lookups are not repeated.
    if (!cellset.empty()) return std::make_shared<Response>(api_of(view).CellsetGet(cellset, Path(expansion)));

    const Path address = Path("ExecuteMDX") + expansion;
    const std::string body = mdx_body(generate_mdx(view, defn));
    // The cellset of a read that goes on in it is its own: another read that shared it could delete it on the way.
    const bool goesOn = options.MetadataOnly || options.Top != 0 || options.Skip != 0;
    if (goesOn) return std::make_shared<Response>(api_of(view).post(address, body));
    return api_of(view).ProcessDataRequest(address, body);
}

}  // namespace Vantrel::Qor::Objects
