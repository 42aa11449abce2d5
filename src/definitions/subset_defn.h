#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/names.h"
#include "foundation/object_base.h"

namespace Vantrel::Qor::TM1API {
class TM1ODataAPI;
}

namespace Vantrel::Qor::Definitions {

/// One element, by name.
class MemberDefn : public BaseDefn {
public:
    MemberDefn() = default;
    explicit MemberDefn(std::string name) : Name(std::move(name)) {}

    std::string Name;
};

/// One attribute that the host wants listed with the elements.
class AttributeDefn : public BaseDefn {
public:
    AttributeDefn() = default;
    explicit AttributeDefn(std::string name) : Name(std::move(name)) {}

    std::string Name;
};

/// Which elements of one hierarchy the host wants, and how it wants them listed. A plain value; copies share the
/// client.
class SubsetDefn : public SerializableBaseDefn {
public:
    /// The most elements wanted; 0 is no limit.
    std::int64_t MemberLimit = 0;
    bool Private = false;
    bool IsPublished = false;
    bool IsAboveThreshold = false;
    bool DisplayType = false;
    /// A flat list; when clear, members are nested under their parents.
    bool BreakHierarchy = true;
    /// Give each member the path of its ancestors.
    bool IncludeHierarchy = false;
    bool IncludeAttributesInHierarchy = false;
    bool FillGapsInHierarchy = false;
    bool FillGapsRToL = true;
    bool UseHierarchyRoot = false;
    bool DisplayLevel = false;
    bool DisplayIndex = false;
    bool DisplayDepth = false;
    bool DisplayWeight = false;
    bool DisplayParentID = false;
    bool IncludeMemberInHierarchy = false;
    /// The name of a subset stored on the server.
    std::string Subset;
    std::string DimName;
    std::string HierarchyName;
    std::string MDX;
    std::string HierarchyRoot;
    /// The attribute that gives the members their captions.
    std::string Caption;
    std::string Alias;
    /// The host's own name for this definition.
    std::string Name;
    std::vector<MemberDefn> Members;
    std::vector<AttributeDefn> Attributes;
    SubsetType Type = SubsetType::MemberList;
    SortDirectionType SortDirection = SortDirectionType::None;
    std::shared_ptr<TM1API::TM1ODataAPI> API;

    void SetAPI(std::shared_ptr<TM1API::TM1ODataAPI> api) { API = std::move(api); }

    /// Reads a stored subset, public or private by `Private`: its alias, and its expression or else its elements.
    /// `Type` stays as it is.
    void parse(const std::string& dimension, const std::string& hierarchy, const std::string& subset);

    /// The MDX set that selects the elements; empty for a library subset, which has none.
    std::string GetMDX() const { return GetMDX(*this); }
    static std::string GetMDX(const SubsetDefn& defn);
};

}  // namespace Vantrel::Qor::Definitions
