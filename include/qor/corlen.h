#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "qor/applications.h"
#include "qor/base.h"
#include "qor/callbacks.h"
#include "qor/definitions.h"
#include "qor/holders.h"
#include "qor/listings.h"
#include "qor/logging.h"
#include "qor/members.h"
#include "qor/processes.h"
#include "qor/server.h"
#include "qor/views.h"

namespace Vantrel::Qor {

/// Which page of a subset is read. A `Top` of 0 reads to the end.
struct QorQueryOptions {
    std::uint64_t Top = 0;
    std::uint64_t Skip = 0;
    // Carried for the host: a read goes by the definition's `Private`, and does not validate first.
    bool IsPrivateSubset = false;
    bool SkipValidation = false;
};

/// One connection to a TM1 server, and everything a host can do with it.
///
/// Calls run on the calling thread, and several threads may call one object. Names are given as the server shows them,
/// without any escaping. A failure is thrown as `QorError`. Redirects are not followed: a reply with a status of 300 or
/// more is a failure.
class QOR_API Corlen {
public:
    /// Uses the message texts of `Language` and writes to `Logger`; neither may be null, which throws
    /// `NullReferenceError`. `Initialize` gives it its connection.
    Corlen(const std::shared_ptr<Managed::LanguageNet>& Language, const std::shared_ptr<Managed::LoggerNet>& Logger);
    ~Corlen();

    /// Reads the named connection ("Default" for null) from the configuration. `Cache` may be null.
    void Initialize(const std::shared_ptr<Managed::ConfigNet>& Config,
                    const std::shared_ptr<Managed::DataCacheNet>& Cache,
                    const QorObjects::NullableString& ConnectionName);
    /// Reads the batch sizes of SQL queries and subsets, and the separator of column names, again; they hold for the
    /// whole process. The connection stays as it is. Null throws `NullReferenceError`.
    void ReadConfig(const std::shared_ptr<Managed::ConfigNet>& Config);
    /// Also runs on destruction. Calls in progress end as after `Abort`, with "ERR_ABORT": also one that waits for the
    /// server, and an SQL query that is reading its view or running its statement. Afterwards the operations on the
    /// connection and the session do nothing or give empty results, and those on the server's objects throw
    /// `NullReferenceError`.
    void Dispose();

    // The connection and the session.

    /// Replaces the connection by the one that a JSON object of connection keys describes.
    void SetConnection(const QorObjects::NullableString& connection);
    void SetConnection(const std::shared_ptr<VantrelUtil::Connection>& connection);
    /// Replaces the four credentials of the connection. None may be null: that throws `ArgumentNullError`.
    void UpdateConnection(const QorObjects::NullableString& UserName, const QorObjects::NullableString& Password,
                          const QorObjects::NullableString& CAMNamespace,
                          const QorObjects::NullableString& CAMPassport);
    /// Always "Default", until `Dispose`.
    std::string GetConnectionName() const;
    /// Signs in when there is no session yet. Without `throwOnFailure`, a failed attempt gives false.
    bool IsConnected(bool throwOnFailure);
    bool IsConnected();
    /// Signs out, and forgets the user name: signing in again with a name and password needs `UpdateConnection` first.
    /// A sign-out that the server does not answer is not reported.
    void Disconnect();
    /// Makes this object's running and later requests fail with "ERR_ABORT", also one that waits for the server. It
    /// cannot be undone.
    void Abort();
    /// Makes the long-running work of every object in the process fail with "ERR_SHUTDOWN", for a host that is ending:
    /// also the requests that wait for the server, and those that begin before the next Corlen is created.
    static void Shutdown();
    /// What the server says of itself, read the first time it is needed and then kept. Empty after `Dispose`. `Server`,
    /// which answers without a login, gives the name, the version and the ports; the other fields come from
    /// `Configuration`, which signs in: with credentials that the server refuses, they stay empty, and no error is
    /// thrown.
    std::shared_ptr<QorObjects::TM1ServerInformation> GetServerInformation();
    /// The `ServerName` of `GetServerInformation`.
    std::string TM1ServerName();
    /// The user who is signed in, with the names of its groups. Empty after `Dispose`.
    std::shared_ptr<VantrelUtil::User> ActiveUser();
    /// The names of the groups of the user who is signed in. Empty after `Dispose`.
    std::shared_ptr<QorObjects::StringList> UserGroups();
    /// Whether the `Type` of `ActiveUser` is "Admin".
    bool IsAdmin();

    // Logging.

    /// Sets the context of the log entries that follow. While the logger is open, null throws `NullReferenceError`.
    void SetLogInfo(const std::shared_ptr<LogInfo>& logInfo);
    /// Whether the trace file takes entries of that section and level; false while it is off.
    bool IsTraceEnabled(AppSection section, LogLevel level) const;
    /// As `LoggerNet::Write`.
    void WriteLog(LogLevel level, AppSection section, const QorObjects::NullableString& message,
                  const QorObjects::NullableString& details, std::int32_t line, const QorObjects::NullableString& file,
                  const QorObjects::NullableString& function);
    void WriteLog(LogLevel level, AppSection section, const QorObjects::NullableString& message, std::int32_t line,
                  const QorObjects::NullableString& file, const QorObjects::NullableString& function);
    /// As `LoggerNet::ResetLogTimer`.
    void ResetLogTimer();
    /// Negative, zero or positive, ignoring the case of ASCII letters.
    static std::int32_t CompareStrings(const QorObjects::NullableString& str1, const QorObjects::NullableString& str2);

    // Views.

    /// Reads the cells that a definition describes: by its axes or, when it has none, by its `MDX`.
    std::shared_ptr<QorObjects::QorView> GetView(const std::shared_ptr<QorObjects::QorViewDefn>& defn);
    /// The callback may be null. It is called once the server's whole answer has been read.
    std::shared_ptr<QorObjects::QorView> GetView(const std::shared_ptr<QorObjects::QorViewDefn>& defn,
                                                 ObjectCreatedCallback* ObjCreatedCallback);
#ifndef SWIG
    std::shared_ptr<QorObjects::QorView> GetView(
        const std::shared_ptr<QorObjects::QorViewDefn>& defn,
        const std::function<void(const std::shared_ptr<QorObjects::QorBase>&)>& ObjCreatedCallback);
#endif
    /// Reads the cells of a view that is stored on the server.
    std::shared_ptr<QorObjects::QorView> GetNativeView(const std::string& CubeName, const std::string& ViewName,
                                                       bool PrivateView);
    /// A `LargeSubsetThreshold` other than 0 limits the elements that are read for each row dimension. A positive one
    /// asks for one element more, so that `IsAboveThreshold` marks only a row whose list the server cut; that row keeps
    /// as many members as the threshold. Two row entries of one dimension become one row only when they are of the
    /// same hierarchy too.
    std::shared_ptr<QorObjects::QorViewDefn> GetViewDefn(const std::string& CubeName, const std::string& ViewName,
                                                         std::int32_t LargeSubsetThreshold, bool PrivateView);
    /// Stores the definition as a view of its cube: a private view of the user with `IsPrivate`, else a public one.
    void CreateView(const std::shared_ptr<QorObjects::QorViewDefn>& defn, bool IsPrivate);
    /// Writes every cell of `view` in one request; `defn` may be null. `view->RowSet->ColDims` must name the column
    /// dimensions. A cell whose address cannot be told raises "ERR_VIEW_INCONSISTENT" before anything is sent.
    void WriteView(const std::shared_ptr<QorObjects::QorView>& view,
                   const std::shared_ptr<QorObjects::QorViewDefn>& defn);
    /// Clears the cells that `view` holds.
    void ClearView(const std::shared_ptr<QorObjects::QorView>& view,
                   const std::shared_ptr<QorObjects::QorViewDefn>& defn);
    /// Clears the cells of a stored public view. For a private one it raises "ERR_NOTIMPLEMENTED".
    void ZeroOutView(const std::string& CubeName, const std::string& ViewName, bool PrivateView);
    /// Deletes the view: the private one of that name with `PrivateView`, else the public one.
    void DeleteView(const std::string& CubeName, const std::string& ViewName, bool PrivateView);

    /// Runs an SQL statement over a published view and writes the result to `Output` as one JSON document. A failure of
    /// the library or the server is not thrown but reported in the document's "ErrorInfo". `Context` must name the
    /// local database file (`DatabaseFilePath`); without one the statement fails.
    void QorViewBySql(const std::string& Sql, OutputStream& Output, PublishedViewCallbacks& Callbacks,
                      const std::shared_ptr<Managed::RequestContextNet>& Context);
#ifndef SWIG
    /// The same with a standard stream and functions. `GetMappedValues` is never called and may be empty.
    void QorViewBySql(
        const std::string& Sql, std::ostream& Output,
        const std::function<std::shared_ptr<QorObjects::QorPublishedView>(const std::string&)>& GetPublishedView,
        const std::function<std::shared_ptr<QorObjects::QorDataColumnInfos>(
            const std::shared_ptr<QorObjects::QorPublishedView>&)>& GetViewColumns,
        const std::function<std::shared_ptr<QorObjects::Hashtable>(const std::shared_ptr<QorObjects::QorPublishedView>&,
                                                                   const std::shared_ptr<QorObjects::QorRow>&)>&
            GetMappedValues,
        const std::function<std::shared_ptr<QorObjects::QorViewDefn>(
            const std::shared_ptr<QorObjects::QorPublishedView>&)>& GetViewDefn,
        const std::shared_ptr<Managed::RequestContextNet>& Context);
#endif

    // Subsets.

    /// Reads the members that a definition selects.
    std::shared_ptr<QorObjects::QorSubset> GetSubset(const std::shared_ptr<QorObjects::QorDimensionDefn>& defn,
                                                     const std::optional<QorQueryOptions>& opts);
    std::shared_ptr<QorObjects::QorSubset> GetSubset(const std::shared_ptr<QorObjects::QorSubsetDefn>& defn,
                                                     const std::optional<QorQueryOptions>& opts);
    std::shared_ptr<QorObjects::QorSubset> GetSubset(const std::shared_ptr<QorObjects::QorDimensionDefn>& defn);
    std::shared_ptr<QorObjects::QorSubset> GetSubset(const std::shared_ptr<QorObjects::QorSubsetDefn>& defn);
    /// Reads how a stored subset selects its members (its set expression, or else its elements) and its alias.
    std::shared_ptr<QorObjects::QorSubsetDefn> GetSubsetDefn(const std::string& DimName,
                                                             const std::string& HierarchyName,
                                                             const std::string& SubsetName, bool PrivateSubset);
    /// Empty for a subset that lists its elements. Percent-decoded, except in names in brackets and texts in quotes,
    /// where "%" stands for itself, so a member named "a]%41" keeps its name.
    std::string TM1SubsetExpressionGet(const std::string& DimName, const std::string& HierarchyName,
                                       const std::string& SubsetName, bool PrivateSubset);
    /// The alias that the subset shows its members by; empty when it has none.
    std::string TM1SubsetAliasGet(const std::string& DimName, const std::string& HierarchyName,
                                  const std::string& SubsetName, bool PrivateSubset);
    /// The number of elements of a public subset.
    std::int32_t TM1SubsetSizeGet(const std::string& DimName, const std::string& HierarchyName,
                                  const std::string& SubsetName);
    /// Looks among the public subsets only.
    bool TM1SubsetExists(const std::string& DimName, const std::string& HierarchyName, const std::string& SubsetName);
    /// Looks among the private subsets of the user only.
    bool TM1SubsetExistsPrivate(const std::string& DimName, const std::string& HierarchyName,
                                const std::string& SubsetName);
    /// Deletes the public subset, or with `PrivateSubset` the private one.
    void TM1SubsetDelete(const std::string& DimName, const std::string& HierarchyName, const std::string& SubsetName,
                         bool PrivateSubset);
    void TM1SubsetDelete(const std::string& DimName, const std::string& HierarchyName, const std::string& SubsetName);
    /// Gives the subset an empty expression, and so no members; the subset itself stays.
    void TM1SubsetEmpty(const std::string& DimName, const std::string& HierarchyName, const std::string& SubsetName,
                        bool PrivateSubset);
    /// Stores a copy of a public subset under another name, in the same hierarchy.
    void TM1SubsetSaveAs(const std::string& DimName, const std::string& HierarchyName, const std::string& SrcSubsetName,
                         const std::string& DstSubsetName);
    /// Stores the subset `Subset` of the hierarchy `HierarchyName` of `DimName`, with `Members` or else the set `MDX`
    /// as its content; `Name` is not sent. `MDX` is percent-decoded as `TM1SubsetExpressionGet` gives it.
    void TM1SubsetCreateByDefn(const std::shared_ptr<QorObjects::QorSubsetDefn>& defn);
    /// Replaces the alias and the content of the subset that `TM1SubsetCreateByDefn` names: `Members` take the place of
    /// the elements that it had.
    void TM1SubsetPatchByDefn(const std::shared_ptr<QorObjects::QorSubsetDefn>& defn);

    // Dimensions, hierarchies and elements.

    /// The server's dimensions with their hierarchies, each with its public and private subsets and its element
    /// attributes; `IncludeViews` and `IncludeDimensions` have no effect here.
    std::shared_ptr<QorObjects::QorDimensionList> TM1ServerDimensions(const QorObjects::QueryFilters& filters);
    /// Whether the server has a dimension of that name.
    bool TM1DimensionExists(const std::string& DimName);
    /// The number of elements of the hierarchy, consolidated ones included.
    std::int32_t TM1DimensionSizeGet(const std::string& DimName, const std::string& HierarchyName);
    /// The number of levels of the hierarchy.
    std::int32_t TM1DimensionDepthGet(const std::string& DimName, const std::string& HierarchyName);
    /// The number of public subsets of the hierarchy.
    std::int32_t TM1DimensionSubsetCountGet(const std::string& DimName, const std::string& HierarchyName);
    /// The names of the hierarchy's public subsets and, with `IncludePrivateSubsets`, the private ones after them.
    std::shared_ptr<QorObjects::QorSubsetList> TM1DimensionSubsets(const std::string& DimName,
                                                                   const std::string& HierarchyName,
                                                                   bool IncludePrivateSubsets);
    /// `MemberLookup` holds every element under its name, and may be null. The elements are created in the
    /// order of their names; the members' `Children` give the edges.
    void TM1DimensionCreate(const std::string& DimName, const std::shared_ptr<QorObjects::Hashtable>& MemberLookup);
    /// Deletes the dimension with all its hierarchies. The server refuses while a cube uses it.
    void TM1DimensionDelete(const std::string& DimName);
    /// `Members` as for `TM1DimensionCreate`.
    void TM1HierarchyCreate(const std::string& DimName, const std::string& HierarchyName,
                            const std::shared_ptr<QorObjects::Hashtable>& Members);
    /// Updates the hierarchy with the elements and edges of `Members`, keyed as for `TM1DimensionCreate`.
    void TM1HierarchyPatch(const std::string& DimName, const std::string& HierarchyName,
                           const std::shared_ptr<QorObjects::Hashtable>& Members);
    /// Deletes the hierarchy; the dimension and its other hierarchies stay.
    void TM1HierarchyDelete(const std::string& DimName, const std::string& HierarchyName);
    /// Stores a copy of a hierarchy under another name in the same dimension. `Overwrite` replaces a hierarchy of that
    /// name, and `KeepExistingAttributes` keeps the attribute values that it had.
    void TM1HierarchySaveAs(const std::string& DimName, const std::string& SrcHierarchyName,
                            const std::string& DstHierarchyName, bool Overwrite, bool KeepExistingAttributes);
    /// Creates the element unless it exists, and makes it a component of `ParentName` unless that is empty. `ElemType`
    /// is "Numeric", "String" or "Consolidated"; `ElemIndex` has no effect.
    void TM1DimensionElementInsert(const std::string& DimName, const std::string& HierarchyName,
                                   const std::string& ElemName, const std::string& ParentName,
                                   const QorObjects::NullableString& ElemType, std::int32_t ElemIndex, double Weight);
    /// Creates the members with their `Children` as components, each with its `Weight`. A child is created with its
    /// parent, so it is not listed again: the server refuses an element that exists.
    void TM1DimensionElementsInsert(const std::string& DimName, const std::string& HierarchyName,
                                    const std::shared_ptr<QorObjects::QorMembers>& members);
    /// Whether the hierarchy has an element of that name.
    bool TM1MemberExists(const std::string& DimName, const std::string& HierarchyName, const std::string& MemberID);

    // Attributes.

    /// The element attributes of the hierarchy, each with its `DataType` and no value.
    std::shared_ptr<QorObjects::QorAttributes> TM1DimensionAttributes(const std::string& DimName,
                                                                      const std::string& HierarchyName);
    /// `AttrType` is "String", "Numeric" or "Alias".
    void TM1DimensionAttributeInsert(const std::string& DimName, const std::string& HierarchyName,
                                     const std::string& AttrName, const std::string& AttrType);
    /// Creates the attributes in one request; one without a type is a text attribute.
    void TM1DimensionAttributesInsert(const std::string& DimName, const std::string& HierarchyName,
                                      const std::shared_ptr<QorObjects::TM1AttributeDefns>& attributes);
    /// Deletes the element attribute with the values that it holds.
    void TM1AttributeDelete(const std::string& DimName, const std::string& HierarchyName,
                            const std::string& AttributeName);
    /// The value as a text; a numeric attribute's value in the shortest digits that read back as its number ("12",
    /// "0.5"), not an empty text. Empty when the reply holds no value of that name. The attribute's name is matched as
    /// the server matches names, ignoring letter case and blanks.
    std::string TM1AttributeValueGet(const std::string& DimName, const std::string& HierarchyName,
                                     const std::string& MemberName, const std::string& AttributeName);
    /// Writes the text as one element's value of the attribute, as a cell of the dimension's attribute cube.
    void TM1AttributeValueSet(const std::string& DimName, const std::string& HierarchyName,
                              const std::string& MemberName, const std::string& AttributeName,
                              const std::string& AttributeValue);
    /// Writes the `Attributes` of every member of `MemberLookup` in one request.
    void TM1AttributeValuesSet(const std::string& DimName, const std::string& HierarchyName,
                               const std::shared_ptr<QorObjects::Hashtable>& MemberLookup);

    // Cubes and rules.

    /// The server's cubes; by `filters`, also those whose names begin with "}", and each cube's views or its dimensions
    /// with their hierarchies, subsets and attributes. Without its views, a cube's `HasChildren` tells whether it has
    /// any.
    std::shared_ptr<QorObjects::QorCubeList> TM1ServerCubes(const QorObjects::QueryFilters& filters);
    /// Creates a cube over the named dimensions, in that order. Null throws `NullReferenceError`.
    void TM1CubeCreate(const std::string& CubeName, const std::shared_ptr<QorObjects::StringList>& Dimensions);
    /// Deletes the cube with its views and data.
    void TM1CubeDelete(const std::string& CubeName);
    /// When the cube last changed.
    std::shared_ptr<QorObjects::TM1CubeDefn> TM1CubeDefnGet(const std::string& CubeName);
    /// `ID` and `Name` of each item are the dimension's name.
    std::shared_ptr<QorObjects::QorDimensions> TM1CubeDimensions(const std::string& CubeName);
    /// The items are `QorViewItem`s, the public ones first.
    std::shared_ptr<QorObjects::QorList> TM1CubeViews(const std::string& CubeName, bool IncludePrivateViews);
    /// The cube's rules; an empty text when it has none.
    std::shared_ptr<QorObjects::QorRuleDefn> TM1RuleDefnGet(const std::string& CubeName);
    /// Replaces the cube's rules by `Rule`.
    void TM1CubeRuleCreate(const std::string& CubeName, const std::string& Rule);
    /// Removes the cube's rules, as `TM1CubeRuleCreate` with an empty text does.
    void TM1CubeRuleDelete(const std::string& CubeName);

    // Processes and chores.

    /// The names of the server's processes, without those whose names begin with "}" unless `IncludeControlObjects`.
    /// `IncludePrivateProcesses` has no effect.
    std::shared_ptr<QorObjects::QorList> TM1ServerProcesses(bool IncludeControlObjects, bool IncludePrivateProcesses);
    /// Reads the parts of a process that `filters` name; without them, every part.
    std::shared_ptr<QorObjects::QorProcessDefn> TM1ProcessDefnGet(const std::string& ProcessName,
                                                                  const QorObjects::ProcessDefnQueryFilters& filters);
    std::shared_ptr<QorObjects::QorProcessDefn> TM1ProcessDefnGet(const std::string& ProcessName);
    /// Creates a process from the definition: its procedures, data source, variables, parameters and wizard data.
    void TM1ProcessCreateByDefn(const std::shared_ptr<QorObjects::QorProcessDefn>& defn);
    /// Replaces the four procedures, the data source, the parameters and the wizard data, so `defn` should have been
    /// read whole: an empty procedure empties the stored one.
    void TM1ProcessPatchByDefn(const std::shared_ptr<QorObjects::QorProcessDefn>& defn);
    /// An empty numeric parameter is 0; one that is no number raises "ERR_PROCESS_EXECUTEFAILED", and nothing runs.
    void TM1ExecuteProcessByName(const std::string& ProcessName,
                                 const std::shared_ptr<QorObjects::QorProcessParameters>& Parameters);
    void TM1ExecuteProcessByName(const std::string& ProcessName);
    /// Deletes the stored process.
    void TM1ProcessDelete(const std::string& ProcessName);
    /// The chores that run a process, as `QorViewItem`s.
    std::shared_ptr<QorObjects::QorList> TM1ProcessChores(const std::string& ProcessName);
    /// The names of all the server's chores; `IncludeControlObjects` has no effect.
    std::shared_ptr<QorObjects::QorList> TM1ServerChores(bool IncludeControlObjects);
    /// Reads the chore with its processes, in the order in which they run, and their parameters.
    std::shared_ptr<QorObjects::QorChoreDefn> TM1ChoreDefnGet(const std::string& ChoreName);
    /// Creates a chore from the definition. `Days` to `Seconds` are not read: `Frequency` counts. A numeric parameter
    /// whose value is no number raises an error before anything is sent.
    void TM1ChoreCreateByDefn(const std::shared_ptr<QorObjects::QorChoreDefn>& defn);
    /// Makes the chore run at its times from now on.
    void TM1ChoreActivate(const std::string& ChoreName);
    /// Deletes the chore; its processes stay.
    void TM1ChoreDelete(const std::string& ChoreName);

    // Applications.

    /// The whole tree.
    std::shared_ptr<QorObjects::QorApplications> TM1ServerApplications();
    /// `FolderPath` begins with "Applications" for an entry of the tree; any other path names a blob.
    std::shared_ptr<QorObjects::QorApplicationDefn> TM1ApplicationDefnGet(const std::string& AppName,
                                                                          const QorObjects::NullableString& FolderPath,
                                                                          bool IncludeContent);
    /// Creates the entry of `defn` in the folder `TM1Path`, of the type `ApplicationTypeEnum`. Every path lies within
    /// the tree, "ApplicationsX/Plans" too (in a folder "ApplicationsX" at its top), and a folder without a path goes
    /// at its top. A new document's content goes to the entry that the server made for it.
    void TM1AplicationCreate(const std::shared_ptr<QorObjects::QorApplicationDefn>& defn);
    /// Replaces the content or the target of the entry that `defn` names.
    void TM1AplicationPatch(const std::shared_ptr<QorObjects::QorApplicationDefn>& defn);
    /// Deletes the entry that `defn` names; a folder with what it holds. An entry other than a folder is found by its
    /// name and its kind, so a folder of the same name stays.
    void TM1AplicationDelete(const std::shared_ptr<QorObjects::QorApplicationDefn>& defn);

private:
    class State;
    const std::unique_ptr<State> _state;
};

}  // namespace Vantrel::Qor
