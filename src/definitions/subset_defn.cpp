/*
 * Loads a stored subset from the server and turns a subset definition into an MDX set expression.
 * The two are independent: GetMDX goes by Type, which parse does not set, so the caller has to
 * choose it.
 */
#include "definitions/subset_defn.h"

#include "definitions/mdx.h"
#include "foundation/format.h"
#include "foundation/json.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Definitions {

void SubsetDefn::parse(const std::string& dimension, const std::string& hierarchy, const std::string& subset) {
    Json::Document reply;
    API->SubsetGet(reply, dimension, hierarchy, subset, Private);

    DimName = dimension;
    HierarchyName = hierarchy;
    Subset = subset;
    MDX = reply["Expression"].String(MDX);
    Alias = reply["Alias"].String(Alias);
    // An expression makes the elements unnecessary. One held before the call counts too, since it
    // is the fallback when the reply has none.
    if (!MDX.empty()) return;

    for (const Json::Node element : reply["Elements"].Items()) {
        if (const Json::Node name = element["Name"]; name.IsString()) Members.emplace_back(name.String());
    }
}

std::string SubsetDefn::GetMDX(const SubsetDefn& defn) {
    const std::string hierarchy = HierarchyMdx(defn.DimName, defn.HierarchyName);

    switch (defn.Type) {
        case SubsetType::Dimension: return Utils::format("{ %s.Members }", hierarchy);
        case SubsetType::MemberList: {
            std::string set = "{";
            for (const MemberDefn& member : defn.Members) {
                // The opening brace alone has size 1, so a greater size means that a member
                // precedes. An empty list gives "{}".
                if (set.size() > 1) set += ',';
                set += MemberMdx(hierarchy, member.Name);
            }
            return set += '}';
        }
        case SubsetType::MDX: return defn.MDX;
        case SubsetType::ServerSubset:
            return Utils::format("{ TM1SubsetToSet( %s, %s ) }", hierarchy, TextMdx(defn.Subset));
        default: return {};
    }
}

}  // namespace Vantrel::Qor::Definitions
