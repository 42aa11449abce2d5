#include "definitions/mdx.h"
#include "foundation/escape.h"
#include "foundation/guard.h"
#include "foundation/json.h"
#include "foundation/strings.h"
#include "objects/subset.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Objects {
namespace {

using Definitions::SubsetDefn;
using Utils::EscapeJson;
using Utils::format;

constexpr Source here{"Subset", "Vantrel::Qor::Objects::Subset"};

std::string escaped_after(char opening, const std::string& name) {
    switch (opening) {
        case '[': return Utils::EscapeMdxName(name);
        case '"': return Utils::EscapeMdxString(name);
        case '\'': return Utils::replaceString(name, "'", "''");
        default: return name;
    }
}

/// Puts the dimension's name in place of each "%s", escaped for the bracket or quote that stands before it.
/// A word that merely begins so, as "%sales" does, stays.
std::string with_dimension(std::string_view mdx, const std::string& dimension) {
    std::string filled;
    std::size_t done = 0;
    for (std::size_t at = 0; (at = mdx.find("%s", done)) != std::string_view::npos; done = at + 2) {
        filled += mdx.substr(done, at - done);
        const bool isWord = at + 2 < mdx.size() && Utils::IsLetter(mdx[at + 2]);
        filled += isWord ? "%s" : escaped_after(at > 0 ? mdx[at - 1] : ' ', dimension);
    }
    return filled += mdx.substr(done);
}

std::string expression_json(std::string_view mdx) {
    return format(R"(,"Expression": "%s")", EscapeJson(mdx));
}

std::string element_binding(const SubsetDefn& defn, const std::string& element) {
    return '"' + TM1API::element_bind_path(defn.DimName, defn.HierarchyName, element) + '"';
}

std::string content_json(const SubsetDefn& defn, bool update) {
    switch (defn.Type) {
        case SubsetType::Dimension: return expression_json(defn.GetMDX());
        case SubsetType::MemberList: {
            std::vector<std::string> bindings;
            bindings.reserve(defn.Members.size());
            for (const auto& member : defn.Members) bindings.push_back(element_binding(defn, member.Name));
            return format(R"(,"Elements@odata.bind": [%s ])", Utils::Join(bindings, ","));
        }
        case SubsetType::MDX: {
            const std::string mdx = Definitions::DecodeExpression(defn.MDX);
            return expression_json(update ? with_dimension(mdx, defn.DimName) : mdx);
        }
        default: return {};
    }
}

/// A body that gives the stored subset back what it holds now, once it has been emptied.
std::string content_now(TM1API::TM1ODataAPI& api, const TM1API::Path& subset, const SubsetDefn& defn) {
    Json::Document reply;
    api.get_json_response(reply, subset + TM1API::Path::AsBuilt("?$select=Expression&$expand=Elements($select=Name)"));
    if (const std::string mdx = reply["Expression"].String(""); !mdx.empty())
        return format(R"({"Expression": "%s"})", EscapeJson(mdx));
    std::vector<std::string> bindings;
    for (const Json::Node element : reply["Elements"].Items()) {
        if (const Json::Node name = element["Name"]; name.IsString())
            bindings.push_back(element_binding(defn, name.String()));
    }
    return format(R"({"Elements@odata.bind": [%s ]})", Utils::Join(bindings, ","));
}

}  // namespace

void Subset::CreateSubset(const Defn& defn) const {
    const auto create = [&] {
        const std::string alias = defn->Alias.empty() ? "" : format(R"(,"Alias" : "%s")", EscapeJson(defn->Alias));
        API->post(TM1API::hierarchy_path(defn->DimName, defn->HierarchyName) +
                      (defn->Private ? "/PrivateSubsets" : "/Subsets"),
                  format(R"({ "Name" : "%s"%s%s })", EscapeJson(defn->Subset), alias, content_json(*defn, false)));
    };
    Guard(here(), Section::Subsets, {"ERR_SUBSET_SAVEFAILED", kInternalException}, defn->Subset, defn->DimName)
        .Run(create);
}

void Subset::PatchSubset(const Defn& defn) const {
    const auto update = [&] {
        const TM1API::Path subset =
            TM1API::subset_path(defn->DimName, defn->HierarchyName, defn->Subset, defn->Private);
        const std::string body = format(R"({ "Alias" : "%s"%s })", EscapeJson(defn->Alias), content_json(*defn, true));
        if (defn->Type != SubsetType::MemberList) {
            API->patch(subset, body, true);
            return;
        }
        // The server appends bound elements to those that the subset holds, so their links are dropped first. When
        // the new elements are refused, the subset gets back what it held, as far as the server allows.
        const std::string previous = content_now(*API, subset, *defn);
        API->delet(subset + "/Elements/$ref");
        try {
            API->patch(subset, body, true);
        } catch (...) {
            try {
                API->patch(subset, previous, true);
            } catch (...) {
                // The first failure is the one to report.
            }
            throw;
        }
    };
    Guard(here(), Section::Subsets, {"ERR_SUBSET_SAVEFAILED", kInternalException}, defn->Subset, defn->DimName)
        .Run(update);
}

}  // namespace Vantrel::Qor::Objects
