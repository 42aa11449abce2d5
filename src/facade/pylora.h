#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dictionary.h"
#include "foundation/object_base.h"
#include "foundation/query_options.h"
#include "odata/records.h"

namespace Vantrel::Qor {

namespace Utils {
class Config;
class Language;
}  // namespace Utils

namespace Log {
class TraceLog;
}

namespace TM1API {
class TM1ODataAPI;
}  // namespace TM1API

namespace Definitions {
class ChoreDefn;
class CubeDefn;
class ProcessDefn;
class ProcessParameterDefn;
class SubsetDefn;
class ViewDefn;
}  // namespace Definitions

namespace Objects {
class Application;
class DataCacheInterface;
class Member;
class Subset;
class View;
class ViewRequestContext;
}  // namespace Objects

}  // namespace Vantrel::Qor

namespace Vantrel::Qor::Pylora {

/// Members by the name under which their elements are to be written.
using MemberDictionary = Utils::Dictionary<std::shared_ptr<Objects::Member>>;

/// The native facade: every operation of a host passes through one, and reaches the server through its TM1 client.
///
/// Names are passed and returned as the host writes them; they are escaped where they enter a request. Failures are
/// thrown as Utils::Error. It takes no lock, and any number of threads may call it at once.
class Pylora : public Objects::ObjectBase {
public:
    /// Makes `language` and `log` (which may be empty) the process-wide ones, and lowers the shutdown flag.
    Pylora(const std::shared_ptr<Utils::Language>& language, const std::shared_ptr<Log::TraceLog>& log);

    // Connection and session

    /// Reads the library settings and the named connection, and makes `cache` (or none) the process-wide data cache.
    void Initialize(const std::shared_ptr<Utils::Config>& config, const std::string& connectionName,
                    const std::shared_ptr<Objects::DataCacheInterface>& cache);
    /// Fills the process-wide library settings. Without a configuration it does nothing.
    void ReadConfig(const std::shared_ptr<Utils::Config>& config);
    void SetConnection(const std::string& connectionJson);
    void UpdateConnection(const std::string& userName, const std::string& password, const std::string& camNamespace,
                          const std::string& camPassport);
    /// Always "Default", whichever connection the client has read.
    std::string GetConnectionName() const;
    bool IsConnected(bool throwOnFailure);
    void Disconnect();
    /// Makes the running requests of this facade, and all its later ones, fail with ERR_ABORT.
    void Abort();
    /// Makes the long-running loops of the whole process fail with ERR_SHUTDOWN.
    static void Shutdown();
    TM1API::ServerInformation GetServerInfo();
    std::vector<std::string> UserGroups();
    std::shared_ptr<TM1API::User> ActiveUser();

    // Views

    std::shared_ptr<Objects::View> GetView(const std::shared_ptr<Objects::ViewRequestContext>& context);
    /// Frees a cellset that a metadata read gave out, which the server would else keep until the session ends.
    void FreeCellset(const std::string& cellsetId);
    /// A `largeSubsetThreshold` other than 0 limits the elements read for each row subset.
    std::unique_ptr<Definitions::ViewDefn> GetViewDefn(const std::string& cube, const std::string& view,
                                                       int32_t largeSubsetThreshold, bool isPrivate);
    void CreateView(const std::shared_ptr<Definitions::ViewDefn>& defn);
    /// `defn` may be empty.
    void WriteView(const std::shared_ptr<Definitions::ViewDefn>& defn, const std::shared_ptr<Objects::View>& view);
    void ClearView(const std::shared_ptr<Definitions::ViewDefn>& defn, const std::shared_ptr<Objects::View>& view);
    /// Clears the cells of a public view through a temporary process. A private view raises ERR_NOTIMPLEMENTED.
    void ZeroOutView(const std::string& cube, const std::string& view, bool isPrivate);
    void TM1ViewDelete(const std::string& cube, const std::string& view, bool isPrivate = false);

    // Subsets

    std::unique_ptr<Objects::Subset> GetSubset(const std::shared_ptr<Definitions::SubsetDefn>& defn,
                                               const QueryOptions& options);
    std::unique_ptr<Definitions::SubsetDefn> GetSubsetDefn(const std::string& dimension, const std::string& hierarchy,
                                                           const std::string& subset, bool isPrivate);
    /// Empty for a static subset.
    std::string GetSubsetExpression(const std::string& dimension, const std::string& hierarchy,
                                    const std::string& subset, bool isPrivate);
    /// Percent-decoded as a whole.
    std::string GetSubsetAlias(const std::string& dimension, const std::string& hierarchy, const std::string& subset,
                               bool isPrivate);
    int32_t TM1SubsetSizeGet(const std::string& dimension, const std::string& hierarchy, const std::string& subset);
    /// Looks among the public subsets only.
    bool TM1SubsetExists(const std::string& dimension, const std::string& hierarchy, const std::string& subset);
    bool TM1SubsetExistsPrivate(const std::string& dimension, const std::string& hierarchy, const std::string& subset);
    void TM1SubsetDelete(const std::string& dimension, const std::string& hierarchy, const std::string& subset,
                         bool isPrivate);
    void TM1SubsetEmpty(const std::string& dimension, const std::string& hierarchy, const std::string& subset,
                        bool isPrivate);
    void TM1SubsetSaveAs(const std::string& dimension, const std::string& hierarchy, const std::string& source,
                         const std::string& destination);
    void TM1SubsetCreateByDefn(const std::shared_ptr<Definitions::SubsetDefn>& defn);
    void TM1SubsetPatchByDefn(const std::shared_ptr<Definitions::SubsetDefn>& defn);

    // Dimensions

    bool TM1DimensionExists(const std::string& dimension);
    int32_t TM1DimensionSizeGet(const std::string& dimension, const std::string& hierarchy);
    int32_t TM1DimensionDepthGet(const std::string& dimension, const std::string& hierarchy);
    int32_t TM1DimensionSubsetCountGet(const std::string& dimension, const std::string& hierarchy);
    TM1API::ScopedNames TM1DimensionSubsets(const std::string& dimension, const std::string& hierarchy,
                                            bool includePrivate);
    std::vector<TM1API::DimensionListItem> TM1ServerDimensions(const TM1API::QueryFilters& filters);
    bool TM1MemberExists(const std::string& dimension, const std::string& hierarchy, const std::string& element);
    /// Elements are named by the dictionary's keys, edges by the members' names. `members` may be empty.
    void TM1DimensionCreate(const std::string& dimension, const std::shared_ptr<MemberDictionary>& members);
    void TM1DimensionDelete(const std::string& dimension);
    void TM1HierarchyCreate(const std::string& dimension, const std::string& hierarchy,
                            const std::shared_ptr<MemberDictionary>& members);
    void TM1HierarchyPatch(const std::string& dimension, const std::string& hierarchy,
                           const std::shared_ptr<MemberDictionary>& members);
    void TM1HierarchyDelete(const std::string& dimension, const std::string& hierarchy);
    void TM1HierarchySaveAs(const std::string& dimension, const std::string& source, const std::string& target,
                            bool overwrite, bool keepExistingAttributes);
    /// Creates the element unless it exists, then puts it under `parent` unless that is empty.
    void TM1DimensionElementInsert(const std::string& dimension, const std::string& hierarchy,
                                   const std::string& element, const std::string& parent, const std::string& type,
                                   int32_t index, double weight);
    /// An empty `hierarchy` means the one named like the dimension.
    void TM1DimensionElementsInsert(const std::string& dimension, const std::string& hierarchy,
                                    const std::shared_ptr<std::vector<Objects::Member>>& members);

    // Attributes

    TM1API::AttributeList TM1DimensionAttributes(const std::string& dimension, const std::string& hierarchy);
    void TM1DimensionAttributesInsert(const std::string& dimension, const std::string& hierarchy,
                                      const TM1API::AttributeList& attributes);
    void TM1DimensionAttributeInsert(const std::string& dimension, const std::string& hierarchy,
                                     const std::string& attribute, const std::string& type);
    void TM1AttributeDelete(const std::string& dimension, const std::string& hierarchy, const std::string& attribute);
    std::string TM1AttributeValueGet(const std::string& dimension, const std::string& hierarchy,
                                     const std::string& element, const std::string& attribute);
    void TM1AttributeValueSet(const std::string& dimension, const std::string& hierarchy, const std::string& element,
                              const std::string& attribute, const std::string& value);
    /// Writes each member's attributes by name; an attribute that a member does not carry keeps its value.
    void TM1AttributeValuesSet(const std::string& dimension, const std::string& hierarchy,
                               const std::shared_ptr<MemberDictionary>& members);

    // Cubes and rules

    void TM1CubeCreate(const std::string& cube, const std::vector<std::string>& dimensions);
    void TM1CubeDelete(const std::string& cube);
    std::vector<std::string> TM1CubeDimensions(const std::string& cube);
    TM1API::ScopedNames TM1CubeViews(const std::string& cube, bool includePrivate);
    std::vector<TM1API::CubeListItem> TM1ServerCubes(const TM1API::QueryFilters& filters);
    std::string TM1CubeRule(const std::string& cube);
    void TM1CubeRuleCreate(const std::string& cube, const std::string& rule);
    void TM1CubeRuleDelete(const std::string& cube);
    std::unique_ptr<Definitions::CubeDefn> TM1CubeDefnGet(const std::string& cube);

    // Processes

    std::unique_ptr<Definitions::ProcessDefn> TM1ProcessDefnGet(const std::string& process,
                                                                const TM1API::ProcessDefnQueryFilters& filters);
    void TM1ProcessCreateByDefn(const std::shared_ptr<Definitions::ProcessDefn>& defn);
    void TM1ProcessPatchByDefn(const std::shared_ptr<Definitions::ProcessDefn>& defn);
    /// A parameter that is not of type "String" must be a number, or empty for 0.
    void TM1ExecuteProcessByName(const std::string& process,
                                 const std::vector<Definitions::ProcessParameterDefn>& parameters);
    void TM1ProcessDelete(const std::string& process);
    std::vector<std::string> TM1ServerProcesses(bool includeControlObjects, bool includePrivate);
    std::vector<std::string> TM1ProcessChores(const std::string& process);

    // Chores

    std::vector<std::string> TM1ServerChores(bool includeControlObjects);
    std::unique_ptr<Definitions::ChoreDefn> TM1ChoreDefnGet(const std::string& chore);
    void TM1ChoreDelete(const std::string& chore);
    void TM1ChoreActivate(const std::string& chore);
    void TM1ChoreCreateByDefn(const std::shared_ptr<Definitions::ChoreDefn>& defn);

    // Applications

    /// The top-level items, each folder with everything below it.
    std::vector<std::shared_ptr<Objects::Application>> TM1ServerApplications();
    std::unique_ptr<Objects::Application> TM1ApplicationDefnGet(const std::string& path, bool includeContent);
    void TM1ApplicationCreate(const std::shared_ptr<Objects::Application>& item);
    void TM1ApplicationPatch(const std::shared_ptr<Objects::Application>& item);
    void TM1ApplicationDelete(const std::shared_ptr<Objects::Application>& item);

private:
    std::shared_ptr<TM1API::TM1ODataAPI> _api;
};

}  // namespace Vantrel::Qor::Pylora
