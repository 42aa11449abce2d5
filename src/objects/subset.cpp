#include "objects/subset.h"

#include <algorithm>
#include <optional>

#include "foundation/guard.h"
#include "foundation/process_wide.h"
#include "foundation/trace_log.h"
#include "objects/data_cache_interface.h"
#include "objects/json_text.h"
#include "objects/subset_parser.h"
#include "odata/temp_subset.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Objects {
namespace {

using Definitions::SubsetDefn;

constexpr Source here{"Subset", "Vantrel::Qor::Objects::Subset"};

/// The elements that one request asks for; a `top` of 0 is all of them.
struct Page {
    std::uint64_t top = 0;
    std::uint64_t skip = 0;
};

/// The smaller of two limits, of which 0 is none.
std::uint64_t tighter(std::uint64_t a, std::uint64_t b) {
    return a == 0 || b == 0 ? a + b : std::min(a, b);
}

std::uint64_t member_limit(const SubsetDefn& defn) {
    return std::max<std::int64_t>(defn.MemberLimit, 0);
}

/// 0 when the definition is to be read in one request.
std::uint64_t batch_size(const SubsetDefn& defn) {
    const std::uint64_t size = std::max(Pylora::GetLibrarySettings().SubsetBatchSize, 0);
    return defn.Type == SubsetType::MemberList && defn.Members.size() < size ? 0 : size;
}

void trace_request(const Reporter& reporter, const Site& site, const SubsetDefn& defn) {
    const auto trace = [&](std::string_view details, const char* message, const auto&... args) {
        reporter.Write(site, Level::Trace, Section::Subsets, details, message, args..., defn.DimName);
    };
    switch (defn.Type) {
        case SubsetType::ServerSubset: trace("", "Subset [%s] requested from dimension [%s].", defn.Subset); break;
        case SubsetType::MDX: trace(defn.MDX, "Subset MDX requested from dimension [%s]."); break;
        case SubsetType::MemberList:
            trace("", "Subset members [%u] requested from dimension [%s].", defn.Members.size());
            break;
        case SubsetType::Dimension: trace("", "All members requested from dimension [%s]."); break;
        case SubsetType::Library: trace("", "Library MDX requested for dimension [%s]."); break;
    }
}

/// Raises unless the definition says which elements it wants.
void validate(TM1API::TM1ODataAPI& api, const SubsetDefn& defn, const QueryOptions& options) {
    const auto raise = [](const char* code, const auto&... args) {
        ProcessReporter().Raise(here("get_subset_response"), Section::Subsets, code, "", args...);
    };
    switch (defn.Type) {
        case SubsetType::Dimension: break;
        case SubsetType::MemberList:
            if (defn.Members.empty()) raise("ERR_SUBSET_MEMBERSNOTSPECIFIED", defn.Subset, defn.DimName);
            break;
        case SubsetType::MDX:
            if (defn.MDX.empty()) raise("ERR_SUBSET_MDXNOTSPECIFIED", defn.DimName);
            break;
        case SubsetType::ServerSubset:
            if (defn.Subset.empty()) raise("ERR_SUBSET_NOTSPECIFIED", defn.DimName);
            if (!options.SkipValidation && !api.SubsetExists(defn.DimName, defn.HierarchyName, defn.Subset, true)) {
                raise("ERR_SUBSET_NOTFOUND", defn.Subset, defn.DimName);
            }
            break;
        default:
            ProcessReporter().Raise(here("get_subset_response"), Section::Subsets, "ERR_NOTIMPLEMENTED",
                                    "A library subset must be given as MDX.");
    }
}

std::vector<std::string> listed_names(const SubsetDefn& defn) {
    std::vector<std::string> names(tighter(defn.Members.size(), member_limit(defn)));
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = defn.Members[i].Name;
    return names;
}

const char* ordering(const SubsetDefn& defn) {
    if (!defn.BreakHierarchy) return "";
    switch (defn.SortDirection) {
        case SortDirectionType::ASC: return ";$orderby=Name asc";
        case SortDirectionType::DESC: return ";$orderby=Name desc";
        default: return "";
    }
}

std::string element_selection(const SubsetDefn& defn, bool cached, Page page) {
    const auto lists = [&](std::string_view name) {
        return std::any_of(defn.Attributes.begin(), defn.Attributes.end(),
                           [&](const auto& attribute) { return Utils::EqualsIgnoringCase(attribute.Name, name); });
    };
    const bool parents = defn.DisplayParentID || !defn.BreakHierarchy;

    std::string text = "?$expand=Elements($select=Name,Type";
    if (defn.DisplayLevel || !defn.BreakHierarchy || lists("MemberLevel")) text += ",Level";
    if (defn.DisplayIndex || lists("MemberIndex")) text += ",Index";
    if (!cached && (!defn.Attributes.empty() || !defn.Caption.empty())) {
        text += ",Attributes";
        if (parents || (defn.IncludeHierarchy && defn.IncludeAttributesInHierarchy) || !defn.Caption.empty()) {
            // A cache knows these of the parents too, and the answer is to be the same without one.
            const bool facts = lists("MemberType") || lists("MemberLevel") || lists("MemberIndex");
            text += Utils::format(";$expand=Parents($select=Name,Attributes%s)", facts ? ",Type,Level,Index" : "");
        }
    } else if (parents) {
        text += ";$expand=Parents($select=Name)";
    }
    if (page.top != 0) text += Utils::format(";$top=%u", page.top);
    if (page.skip != 0) text += Utils::format(";$skip=%u", page.skip);
    return text + ordering(defn) + ")";
}

/// A cache does not supply the weight of a nested member, which depends on its parent.
bool asks_weights(const SubsetDefn& defn, bool cached) {
    return defn.DisplayWeight && (!cached || !defn.BreakHierarchy);
}

/// Nor does it supply the subset's depth.
std::string hierarchy_selection(const SubsetDefn& defn, bool cached) {
    std::vector<std::string> items;
    if (defn.DisplayDepth || defn.IncludeHierarchy) items.emplace_back("Levels");
    if (!cached && !defn.Attributes.empty()) items.emplace_back("ElementAttributes");
    if (asks_weights(defn, cached)) {
        items.push_back(Utils::format("Members($select=Weight,Name;$expand=Parent($select=Name)%s)", ordering(defn)));
    }
    return items.empty() ? "" : ",Hierarchy($expand=" + Utils::Join(items, ",") + ")";
}

}  // namespace

bool Subset::MemberOrder::operator()(const std::shared_ptr<Member>& a, const std::shared_ptr<Member>& b) const {
    switch (Direction) {
        case SortDirectionType::ASC: return Utils::stringICompare(a->Name, b->Name) < 0;
        case SortDirectionType::DESC: return Utils::stringICompare(a->Name, b->Name) > 0;
        default: return false;
    }
}

void Subset::GetSubset(const Defn& defn, const QueryOptions& options) {
    const Site site = here();
    const auto read = [&] {
        const Reporter reporter = ProcessReporter();
        if (reporter.log) reporter.log->ResetTimer();
        trace_request(reporter, site, *defn);
        get_subset(*defn, options);
        if (reporter.Wants(Level::Trace, Section::Subsets)) {
            reporter.Write(site, Level::Trace, Section::Subsets, ToJson(true), "Subset reponse generated.");
        }
    };
    Guard(site, Section::Subsets, {"ERR_SUBSET_READFAILED", kInternalException}, defn->Subset, defn->DimName).Run(read);
}

void Subset::get_subset(const SubsetDefn& defn, const QueryOptions& options) {
    const Reporter reporter = ProcessReporter();
    if (defn.DimName.empty()) {
        reporter.Raise(here(), Section::Subsets, "ERR_SUBSET_DIMENSIONNOTSPECIFIED", "", defn.Subset);
    }
    Members.clear();
    SubsetName = defn.Subset;
    DimensionName = defn.DimName;
    HierarchyName = defn.HierarchyName;
    validate(*API, defn, options);

    // Only a stored subset can be read, so any other definition is stored for the time being.
    std::optional<TM1API::TempSubset> temporary;
    if (defn.Type == SubsetType::MemberList) {
        temporary.emplace(*API, DimensionName, HierarchyName, listed_names(defn));
    } else if (defn.Type != SubsetType::ServerSubset) {
        temporary.emplace(*API, DimensionName, HierarchyName, defn.GetMDX());
    }
    if (temporary) SubsetName = temporary->Name();

    const MemberCompletion completion(API);
    const bool isPrivate = temporary || defn.Private || options.IsPrivateSubset;
    read_pages(defn, options, isPrivate, completion.IsCached());
    if (temporary) temporary->Delete();

    check_abort(Section::Subsets);
    reporter.Write(here(), Level::Debug, Section::Subsets, "", "%s", DimensionName);
    completion.Complete(defn, Members);
}

void Subset::read_pages(const SubsetDefn& defn, const QueryOptions& options, bool isPrivate, bool cached) {
    const Reporter reporter = ProcessReporter();
    const TM1API::Path subset = TM1API::subset_path(DimensionName, HierarchyName, SubsetName, isPrivate);
    const std::uint64_t batch = batch_size(defn);
    const std::uint64_t wanted = tighter(options.Top, member_limit(defn));
    const Section section = batch == 0 ? Section::Subsets : Section::Cache;
    SubsetParser parser(*this, defn, options);

    for (std::uint64_t read = 0;;) {
        if (batch != 0) check_abort(section);
        const Page page{.top = tighter(batch, wanted == 0 ? 0 : wanted - read), .skip = options.Skip + read};
        std::string selection = element_selection(defn, cached, page);
        const bool weighs = read == 0 && asks_weights(defn, cached && !options.ExpandHierarchy);
        if (read == 0) selection += hierarchy_selection(defn, cached && !options.ExpandHierarchy);

        const std::size_t count = parser.parse(API->get(subset + selection), weighs);
        reporter.Write(here("get_subset"), Level::Debug, section, "", "%s", DimensionName);
        read += count;
        if (batch == 0 || count != page.top || read == wanted) break;
    }
    parser.Sort();
}

void Subset::parse(const SubsetDefn& defn, const Utils::SharedText& reply, const QueryOptions& options) {
    Members.clear();
    SubsetParser parser(*this, defn, options);
    parser.parse(reply);
    parser.Sort();
}

std::string Subset::ToJson(bool pretty) const {
    return JsonText(*this, pretty);
}

}  // namespace Vantrel::Qor::Objects
