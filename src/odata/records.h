#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Qor::TM1API {

/// The server's description of itself.
struct ServerInformation {
    std::string ServerName;
    std::string AdminHost;
    std::string ProductVersion;
    std::int32_t VersionMajor = 0;
    std::int32_t VersionMinor = 0;
    std::int32_t PortNumber = 0;
    std::int32_t ClientMessagePortNumber = 0;
    std::int32_t HTTPPortNumber = 0;
    bool IntegratedSecurityMode = false;
    std::string SecurityMode;
    std::string PrincipalName;
    std::string SecurityPackageName;
    std::vector<std::string> ClientCAMURIs;
    std::string WebCAMURI;
    std::int32_t ClientPingCAMPassport = 0;
    std::string ServerCAMURI;
    std::string ClientCAMURI;  ///< WebCAMURI when the server names none.
    bool AllowSeparateNandCRules = false;
    std::string DistributedOutputDir;
    bool DisableSandboxing = false;
    bool JobQueuing = false;
    bool ForceReevaluationOfFeedersForFedCellsOnDataChange = false;
    std::string DataBaseDirectory;
    bool UnicodeUpperLowerCase = false;
};

struct User {
    std::string Name;
    std::string FriendlyName;
    std::string Type;
    bool Enabled = false;
    bool IsActive = false;
    bool Admin = false;  ///< Type is "Admin".
    std::vector<std::string> Groups;
};

/// What a cube or dimension listing includes. A control object is one whose name begins with "}".
struct QueryFilters {
    bool IncludeControlObjects = false;
    bool IncludeViews = false;
    bool IncludeDimensions = false;
    std::vector<std::string> NameFilters;  ///< Dimension listings only.
};

/// The parts of a process to read.
struct ProcessDefnQueryFilters {
    bool IncludeProlog = false;
    bool IncludeMetadata = false;
    bool IncludeData = false;
    bool IncludeEpilog = false;
    bool IncludeDatasource = false;
    bool IncludeVariables = false;
    bool IncludeParameters = false;
};

struct ListItem {
    std::string Name;
    std::string ID;  ///< The name again; empty for an attribute.
    bool HasChildren = false;
};

struct ViewListItem : ListItem {};

struct SubsetListItem : ListItem {
    std::string Expression;
};

struct AttributeListItem : ListItem {
    std::string Type;
};

struct HierarchyListItem : ListItem {
    std::vector<SubsetListItem> Subsets;
    std::vector<SubsetListItem> PrivateSubsets;
    std::vector<AttributeListItem> Attributes;
};

struct DimensionListItem : ListItem {
    std::vector<HierarchyListItem> Hierarchies;
};

struct CubeListItem : ListItem {
    std::vector<DimensionListItem> Dimensions;
    std::vector<ViewListItem> Views;
    std::vector<ViewListItem> PrivateViews;
};

/// Views or subsets as (name, is private), the public ones first.
using ScopedNames = std::vector<std::pair<std::string, bool>>;

/// Element attributes as (name, type as the server names it).
using AttributeList = std::vector<std::pair<std::string, std::string>>;

}  // namespace Vantrel::Qor::TM1API
