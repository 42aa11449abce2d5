/*
 * Holds a fixed description of a REST service's types, enumerations and actions, and answers
 * questions about it by name. The tables are function-local constants built on first use, and the
 * lookups return pointers into them, which callers may keep but do not own. A type names its base
 * as text, so a question about a member starts at the type and climbs from base to base through
 * FindDeclared until something answers. Actions and enumerations have no such climb and must match
 * by exact name. JsonKind ties the type names used by properties and parameters to a kind of JSON
 * value.
 */
#include "standin/declared.h"

#include <algorithm>
#include <array>
#include <string>

namespace standin {
namespace {

// The enumerations, whose values JSON holds as their names, with the number of each member.
const std::vector<DeclaredEnum>& enumerations() {
    // The numbers are written out because they are not positions: ElementType starts at 1 where
    // AttributeType starts at 0, and the same name can have different numbers, such as Numeric,
    // which is 0, 1 or 2 depending on the enumeration. A type name listed here also makes JsonKind
    // answer "string" for it, so a new enumeration used by a property belongs in this list.
    static const std::vector<DeclaredEnum> declared = {
        {"AttributeType", {{"Numeric", 0}, {"String", 1}, {"Alias", 2}}},
        {"CellStatus", {{"Null", 0}, {"Data", 1}, {"Error", 2}}},
        {"ChoreExecutionMode", {{"SingleCommit", 0}, {"MultipleCommit", 1}}},
        {"ElementType", {{"Numeric", 1}, {"String", 2}, {"Consolidated", 3}}},
        {"MemberType", {{"Unknown", 0}, {"Regular", 1}, {"All", 2}, {"Measure", 3}, {"Formula", 4}}},
        {"ProcessVariableType", {{"String", 1}, {"Numeric", 2}}},
        {"SecurityMode", {{"Basic", 1}, {"Integrated", 2}, {"Mixed", 3}, {"CAM", 4}}},
        {"UserType", {{"User", 0}, {"SecurityAdmin", 1}, {"DataAdmin", 2}, {"Admin", 3}, {"OperationsAdmin", 4}}},
    };
    return declared;
}

// Primitive types whose JSON value is a string. Enumerations are strings too but are found through
// FindEnum, so they need no entry here.
constexpr std::array<std::string_view, 3> kTexts = {"String", "DateTimeOffset", "Duration"};
// A numeric type left out of this list would be reported as an object by JsonKind, which is its
// last resort.
constexpr std::array<std::string_view, 3> kNumbers = {"Int32", "Int64", "Double"};

// A template because it searches both the fixed arrays above and the lists of names inside a type.
// Names compare exactly, case included.
template <class List>
bool contains(const List& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The result points into `members`, so that list has to outlive it, as the lists in the static
// type table do. If a name occurred twice, the first entry would win.
const DeclaredMember* find_in(const std::vector<DeclaredMember>& members, std::string_view name) {
    const auto found = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.name == name; });
    return found != members.end() ? &*found : nullptr;
}

// What the test finds first on the type or on a type that it derives from, or nothing.
template <class Test>
auto along_bases(const DeclaredType* type, Test test) -> decltype(test(*type)) {
    // The step to the base is a lookup by name, and a base that names no declared type ends the
    // loop. A misspelt base would therefore cut off the inherited members silently, and a cycle of
    // bases would loop forever on a member that none of them has.
    for (; type != nullptr; type = FindDeclared(type->base)) {
        // The nearest type wins, so a derived type can redeclare a member of its base. The tests
        // return a pointer or a bool, and null or false both mean to go on.
        if (auto found = test(*type)) return found;
    }
    // Gives a null pointer or false, according to what the test returns.
    return {};
}

// The service root holds the entity sets, the singletons and the unbound actions.
std::vector<DeclaredType> declare() {
    // clang-format off
    return {
        {"Service", "", false, false,
          {},
          {{"ActiveConfiguration", "ServerSettings"}, {"ActiveSession", "Session"}, {"ActiveUser", "User"},
           {"Annotations", "Collection(Annotation)"},
           {"ApplicationContextFacets", "Collection(ApplicationContextFacet)"}, {"Cellsets", "Collection(Cellset)"},
           {"ChoreAttributes", "Collection(AttributeDefinition)"}, {"Chores", "Collection(Chore)"},
           {"Configuration", "Configuration"}, {"Contents", "Collection(Folder)"},
           {"CubeAttributes", "Collection(AttributeDefinition)"}, {"Cubes", "Collection(Cube)"},
           {"DimensionAttributes", "Collection(AttributeDefinition)"}, {"Dimensions", "Collection(Dimension)"},
           {"ErrorLogFiles", "Collection(ErrorLogFile)"}, {"Groups", "Collection(Group)"},
           {"Loggers", "Collection(Logger)"}, {"MemberSets", "Collection(CellsetAxis)"},
           {"MessageLogEntries", "Collection(MessageLogEntry)"}, {"ProcessAttributes",
            "Collection(AttributeDefinition)"},
           {"ProcessDebugContexts", "Collection(ProcessDebugContext)"}, {"Processes", "Collection(Process)"},
           {"SQLDataSources", "Collection(SQLDataSource)"}, {"Sandboxes", "Collection(Sandbox)"},
           {"Server", "Server"}, {"Sessions", "Collection(Session)"}, {"StaticConfiguration", "ServerSettings"},
           {"Threads", "Collection(Thread)"}, {"TransactionLogEntries", "Collection(TransactionLogEntry)"},
           {"Users", "Collection(User)"}},
          {"BeginChangeSet", "CompileProcess", "ControlCubes", "ControlDimensions", "DecryptDataFile",
           "DecryptDataModel", "DeleteAnnotationArtifacts", "EncryptDataFile", "EncryptDataModel", "EndChangeSet",
           "ExecuteChore", "ExecuteCubeDrillthrough", "ExecuteMDX", "ExecuteMDXSetExpression", "ExecuteProcess",
           "ExecuteProcessWithReturn", "ExecuteRelationalDrillthrough", "GetOIDCKeys", "MessageLog", "ModelCubes",
           "ModelDimensions", "RemoveOIDCKeyFromCache", "RotateDataModelKey", "TailMessageLog", "TailTransactionLog",
           "TransactionLog", "UndoChangeSet", "Update"}},
        {"Server", "", false, false,
          {{"Name", "String", false}, {"ProductVersion", "String"}, {"PortNumber", "Int32"},
           {"ClientMessagePortNumber", "Int32"}, {"HTTPPortNumber", "Int32"}, {"UsingSSL", "Boolean"},
           {"SecurityPackageName", "String"}, {"ServicePrincipalName", "String"},
           {"IntegratedSecurityMode", "SecurityMode"}, {"ClientCAMURI", "String"}, {"ClientPingCAMPassport", "Int32"}},
          {},
          {}},
        {"Configuration", "", false, false,
          {{"ServerName", "String", false}, {"AdminHost", "String"}, {"ProductVersion", "String"}, {"PortNumber",
           "Int32"},
           {"ClientMessagePortNumber", "Int32"}, {"HTTPPortNumber", "Int32"}, {"IntegratedSecurityMode", "Boolean"},
           {"SecurityMode", "String"}, {"PrincipalName", "String"}, {"SecurityPackageName", "String"},
           {"ClientCAMURIs", "Collection(String)"}, {"WebCAMURI", "String"}, {"ClientPingCAMPassport", "Int32"},
           {"ServerCAMURI", "String"}, {"AllowSeparateNandCRules", "Boolean"}, {"DistributedOutputDir", "String"},
           {"DisableSandboxing", "Boolean"}, {"JobQueuing", "Boolean"},
           {"ForceReevaluationOfFeedersForFedCellsOnDataChange", "Boolean"}, {"DataBaseDirectory", "String"},
           {"UnicodeUpperLowerCase", "Boolean"}},
          {},
          {}},
        {"User", "", false, false,
          {{"Name", "String", false}, {"FriendlyName", "String", false}, {"Password", "String"},
           {"Type", "UserType", false}, {"IsActive", "Boolean", false}, {"Enabled", "Boolean", false}},
          {{"Groups", "Collection(Group)"}, {"Sessions", "Collection(Session)"}},
          {"tm1.Disconnect"}},
        {"Group", "", false, false,
          {{"Name", "String", false}},
          {{"Users", "Collection(User)"}},
          {}},
        {"Session", "", false, false,
          {{"ID", "Int64"}, {"Context", "String"}, {"Active", "Boolean", false}},
          {{"User", "User", false}, {"Threads", "Collection(Thread)"}},
          {"tm1.Close"}},
        {"Dimension", "", false, false,
          {{"Name", "String", false}, {"UniqueName", "String"}, {"AllLeavesHierarchyName", "String"},
           {"Attributes", "Attributes"}},
          {{"Hierarchies", "Collection(Hierarchy)"}, {"DefaultHierarchy", "Hierarchy"},
           {"HierarchyAttributes", "Collection(AttributeDefinition)"},
           {"LocalizedAttributes", "Collection(LocalizedAttributes)"}},
          {"tm1.AddAllLeavesHierarchy", "tm1.Lock", "tm1.SaveAs", "tm1.Unlock"}},
        {"Hierarchy", "", false, false,
          {{"Name", "String", false}, {"UniqueName", "String"}, {"Cardinality", "Int32"}, {"Structure", "Int32"},
           {"Visible", "Boolean"}, {"Attributes", "Attributes"}},
          {{"Dimension", "Dimension", false}, {"Elements", "Collection(Element)"}, {"Edges", "Collection(Edge)"},
           {"Subsets", "Collection(Subset)"}, {"PrivateSubsets", "Collection(Subset)"},
           {"SessionSubsets", "Collection(Subset)"}, {"Members", "Collection(Member)"}, {"AllMember", "Member"},
           {"DefaultMember", "Member"}, {"Levels", "Collection(Level)"},
           {"LocalizedAttributes", "Collection(LocalizedAttributes)"},
           {"ElementAttributes", "Collection(AttributeDefinition)"}, {"SubsetAttributes",
            "Collection(AttributeDefinition)"}},
          {"tm1.CreateSessionSubset", "tm1.SaveAs", "tm1.SetElement"}},
        {"Element", "", false, false,
          {{"Name", "String", false}, {"UniqueName", "String"}, {"Type", "ElementType"}, {"Level", "Int32"},
           {"Index", "Int32"}, {"Attributes", "Attributes"}},
          {{"Hierarchy", "Hierarchy", false}, {"Parents", "Collection(Element)"}, {"Components", "Collection(Element)"},
           {"Edges", "Collection(Edge)"}, {"LocalizedAttributes", "Collection(LocalizedAttributes)"}},
          {"tm1.SetComponent"}},
        {"Member", "", false, false,
          {{"Name", "String", false}, {"UniqueName", "String"}, {"Type", "MemberType"}, {"Ordinal", "Int32"},
           {"IsPlaceholder", "Boolean"}, {"Weight", "Double"}, {"Attributes", "Attributes"}},
          {{"Hierarchy", "Hierarchy", false}, {"Level", "Level", false}, {"Element", "Element", false},
           {"Parent", "Member"}, {"Children", "Collection(Member)"},
           {"LocalizedAttributes", "Collection(LocalizedAttributes)"}},
          {}},
        {"TupleMember", "Member", false, false,
          {{"DisplayInfo", "Int32", false}, {"DisplayInfoAbove", "Int32", false}},
          {},
          {}},
        {"Subset", "", false, false,
          {{"Name", "String", false}, {"UniqueName", "String"}, {"Expression", "String"}, {"Attributes", "Attributes"}},
          {{"Hierarchy", "Hierarchy", false}, {"Elements", "Collection(Element)"},
           {"LocalizedAttributes", "Collection(LocalizedAttributes)"}},
          {"tm1.SaveAs", "tm1.SetElement"},
          {"Alias"}},
        {"Level", "", false, false,
          {{"Number", "Int32", false}, {"Name", "String", false}, {"UniqueName", "String"}, {"Cardinality", "Int32"},
           {"Type", "Int32"}},
          {{"Hierarchy", "Hierarchy", false}, {"Members", "Collection(Member)"}},
          {}},
        {"Edge", "", false, false,
          {{"ParentName", "String", false}, {"ComponentName", "String", false}, {"Weight", "Double"}},
          {{"Hierarchy", "Hierarchy", false}, {"Parent", "Element", false}, {"Component", "Element", false}},
          {}},
        {"AttributeDefinition", "", false, false,
          {{"Name", "String", false}, {"Type", "AttributeType", false}},
          {},
          {}},
        {"Cube", "", false, false,
          {{"Name", "String", false}, {"Rules", "String"}, {"DrillthroughRules", "String"},
           {"LastSchemaUpdate", "DateTimeOffset"}, {"LastDataUpdate", "DateTimeOffset"}, {"Attributes", "Attributes"}},
          {{"Dimensions", "Collection(Dimension)"}, {"Views", "Collection(View)"},
           {"ViewAttributes", "Collection(AttributeDefinition)"}, {"PrivateViews", "Collection(View)"},
           {"Annotations", "Collection(Annotation)"}, {"LocalizedAttributes", "Collection(LocalizedAttributes)"}},
          {"tm1.CheckFeeders", "tm1.CheckRules", "tm1.DimensionsStorageOrder", "tm1.Lock", "tm1.ReorderDimensions",
           "tm1.TraceCellCalculation", "tm1.TraceFeeders", "tm1.Unlock", "tm1.Update", "tm1.UpdateCells"}},
        {"View", "", true, false,
          {{"Name", "String", false}, {"Attributes", "Attributes"}},
          {{"Cube", "Cube", false}, {"LocalizedAttributes", "Collection(LocalizedAttributes)"}},
          {}},
        {"NativeView", "View", true, false,
          {{"Columns", "Collection(ViewAxisSelection)"}, {"Rows", "Collection(ViewAxisSelection)"},
           {"Titles", "Collection(ViewTitle)"}, {"SuppressEmptyColumns", "Boolean"}, {"SuppressEmptyRows", "Boolean"},
           {"FormatString", "String", false}},
          {},
          {"tm1.Execute"}},
        {"MDXView", "View", true, false,
          {{"MDX", "String", false}},
          {},
          {"tm1.Execute"}},
        {"ViewAxisSelection", "", false, true,
          {},
          {{"Subset", "Subset", false}},
          {}},
        {"ViewTitle", "", false, true,
          {},
          {{"Subset", "Subset", false}, {"Selected", "Element", false}},
          {}},
        {"Cellset", "", false, false,
          {{"ID", "String", false}},
          {{"Cube", "Cube", false}, {"Axes", "Collection(CellsetAxis)"}, {"Cells", "Collection(CellsetCell)"}},
          {"tm1.GetPartition", "tm1.SaveViewAs", "tm1.Update", "tm1.UpdateCells"}},
        {"CellsetAxis", "", false, false,
          {{"Ordinal", "Int32", false}, {"Cardinality", "Int32"}},
          {{"Hierarchies", "Collection(Hierarchy)"}, {"Tuples", "Collection(CellsetAxisTuple)"}},
          {}},
        {"CellsetAxisTuple", "", false, false,
          {{"Ordinal", "Int32", false}},
          {{"Members", "Collection(TupleMember)"}},
          {}},
        {"CellsetCell", "", false, false,
          {{"Ordinal", "Int64", false}, {"Status", "CellStatus", false}, {"Value", "PrimitiveType"},
           {"FormatString", "String"}, {"FormattedValue", "String"}, {"Updateable", "Int32"}, {"RuleDerived",
            "Boolean"},
           {"Annotated", "Boolean"}, {"Consolidated", "Boolean"}, {"NullIntersected", "Boolean"}, {"Language", "Int32"},
           {"HasPicklist", "Boolean"}, {"PicklistValues", "Collection(String)"}, {"HasDrillthrough", "Boolean"}},
          {{"DrillthroughScripts", "Collection(Drillthrough)"}, {"Members", "Collection(Member)"}},
          {}},
        {"Process", "", false, false,
          {{"Name", "String", false}, {"HasSecurityAccess", "Boolean"}, {"PrologProcedure", "String"},
           {"MetadataProcedure", "String"}, {"DataProcedure", "String"}, {"EpilogProcedure", "String"},
           {"DataSource", "ProcessDataSource"}, {"Parameters", "Collection(ProcessParameter)"},
           {"Variables", "Collection(ProcessVariable)"}, {"Attributes", "Attributes"}},
          {{"LocalizedAttributes", "Collection(LocalizedAttributes)"}, {"ErrorLogs", "Collection(ProcessErrorLog)"}},
          {"tm1.Compile", "tm1.Debug", "tm1.Execute", "tm1.ExecuteWithReturn"},
          {"UIData", "VariablesUIData"}},
        {"Chore", "", false, false,
          {{"Name", "String", false}, {"StartTime", "DateTimeOffset", false}, {"DSTSensitive", "Boolean", false},
           {"Active", "Boolean", false}, {"ExecutionMode", "ChoreExecutionMode", false}, {"Frequency", "Duration"},
           {"Attributes", "Attributes"}},
          {{"LocalizedAttributes", "Collection(LocalizedAttributes)"}, {"Tasks", "Collection(ChoreTask)"}},
          {"tm1.Activate", "tm1.Deactivate", "tm1.Execute", "tm1.SetServerLocalStartTime"}},
        {"ChoreTask", "", false, false,
          {{"Step", "Int64", false}, {"Parameters", "Collection(ChoreTaskParameter)"}},
          {{"Process", "Process"}, {"Chore", "Chore", false}},
          {}},
        {"Entry", "", false, false,
          {{"ID", "String", false}, {"Name", "String", false}, {"Attributes", "Attributes"}},
          {{"ContainedBy", "Folder"}, {"LocalizedAttributes", "Collection(LocalizedAttributes)"}},
          {"tm1.Copy", "tm1.Move"}},
        {"Folder", "Entry", false, false,
          {},
          {{"Contents", "Collection(Entry)"}, {"PrivateContents", "Collection(Entry)"}},
          {}},
        {"Document", "Entry", false, false,
          {{"Size", "Int64"}, {"LastUpdated", "DateTimeOffset"}, {"Content", "Stream"}},
          {},
          {}},
        {"DocumentReference", "Entry", false, false,
          {},
          {{"Document", "Document"}},
          {}},
        {"Link", "Entry", false, false,
          {{"URL", "String", false}},
          {},
          {}},
        {"ViewReference", "Entry", false, false,
          {},
          {{"View", "View"}},
          {}},
        {"SubsetReference", "Entry", false, false,
          {},
          {{"Subset", "Subset"}},
          {}},
        {"DimensionReference", "Entry", false, false,
          {},
          {{"Dimension", "Dimension"}},
          {}},
        {"ProcessReference", "Entry", false, false,
          {},
          {{"Process", "Process"}},
          {}},
        {"ChoreReference", "Entry", false, false,
          {},
          {{"Chore", "Chore"}},
          {}},
        {"CubeReference", "Entry", false, false,
          {},
          {{"Cube", "Cube"}},
          {}},
        {"Attributes", "", true, true,
          {{"Caption", "String"}},
          {},
          {}},
        {"ProcessDataSource", "", true, true,
          {{"Type", "String", false}},
          {},
          {}},
        {"ProcessParameter", "", false, true,
          {{"Name", "String", false}, {"Prompt", "String"}, {"Value", "PrimitiveType"},
           {"Type", "ProcessVariableType", false}},
          {},
          {}},
        {"ProcessVariable", "", false, true,
          {{"Name", "String", false}, {"Type", "ProcessVariableType", false}, {"Position", "Int32"}, {"StartByte",
           "Int32"},
           {"EndByte", "Int32"}},
          {},
          {}},
        {"ChoreTaskParameter", "", false, true,
          {{"Name", "String", false}, {"Value", "PrimitiveType"}},
          {},
          {}},
        {"NameValuePair", "", false, true,
          {{"Name", "String", false}, {"Value", "PrimitiveType"}},
          {},
          {}},
        {"CubeUpdate", "", false, true,
          {{"Value", "String", false}},
          {{"Tuple", "Collection(Element)"}, {"ReferenceCube", "Cube"}, {"ReferenceCell", "Collection(Element)"}},
          {}},
    };
    // clang-format on
}

}  // namespace

std::string_view DeclaredMember::ItemType() const {
    // "Collection(" is 11 characters and the closing bracket one more: "Collection(Group)" has 17,
    // so taking 5 characters from position 11 leaves "Group". The arithmetic relies on the closing
    // bracket being the last character.
    return IsCollection() ? type.substr(11, type.size() - 12) : type;
}

// For a NativeView, "FormatString" is found on the type itself and "Name" on its base View. A null
// result says nothing about navigations, which have a list of their own: "Cube" on a View is null
// here but found by Navigation.
const DeclaredMember* DeclaredType::Property(std::string_view member) const {
    return along_bases(this, [&](const DeclaredType& type) { return find_in(type.properties, member); });
}

// Inherited like properties: "ContainedBy" on a Folder comes from Entry. The type of the result
// may be a collection, in which case ItemType gives the name to pass to FindDeclared for the next
// step of a path.
const DeclaredMember* DeclaredType::Navigation(std::string_view member) const {
    return along_bases(this, [&](const DeclaredType& type) { return find_in(type.navigations, member); });
}

// The name must be written as in the table: bound operations carry the prefix, as in
// "tm1.Execute", while those of the Service type have none, as in "ExecuteMDX". True only means
// that the name is declared; its parameters, where listed, come from FindAction.
bool DeclaredType::Operation(std::string_view operation) const {
    return along_bases(this, [&](const DeclaredType& type) { return contains(type.operations, operation); });
}

// These names are kept apart from the properties, so Property returns null for them: "Alias" on a
// Subset is recognised here but has no type to report.
bool DeclaredType::Undeclared(std::string_view member) const {
    return along_bases(this, [&](const DeclaredType& type) { return contains(type.undeclared, member); });
}

// Accepts a member that a value may turn out to have when only its base type is known: a View
// knows "MDX" because MDXView derives from it. Siblings do not count, so a NativeView does not
// know "MDX".
bool DeclaredType::Knows(std::string_view member) const {
    return std::any_of(DeclaredTypes().begin(), DeclaredTypes().end(), [&](const DeclaredType& type) {
        // Takes in the types derived from this one, the type itself and its bases. Within the
        // lambda, `name` is that of the type being asked, not of the candidate. The relation is
        // tested first, so unrelated types are not searched for the member.
        return (type.IsA(name) || IsA(type.name)) &&
               (type.Property(member) != nullptr || type.Navigation(member) != nullptr || type.Operation(member) ||
                type.Undeclared(member));
    });
}

// A type counts as its own kind: Folder is both a Folder and an Entry, but Entry is not a Folder.
// The name need not be declared; an unknown one simply gives false.
bool DeclaredType::IsA(std::string_view type) const {
    return along_bases(this, [&](const DeclaredType& candidate) { return candidate.name == type; });
}

const std::vector<DeclaredType>& DeclaredTypes() {
    // Built once on the first call and constant from then on, which keeps the pointers from
    // FindDeclared valid. declare() must not call FindDeclared or the members that climb the
    // bases, since that would re-enter this initialisation before it is finished.
    static const std::vector<DeclaredType> types = declare();
    return types;
}

// The parameters of the actions that the stand-in serves, but the one that they are bound to.
const std::vector<DeclaredAction>& actions() {
    // clang-format off
    static const std::vector<DeclaredAction> declared = {
        {"Service", "ExecuteMDX", {{"MDX", "String", false}}},
        {"Cube", "tm1.UpdateCells", {{"Updates", "Collection(CubeUpdate)"}, {"Order", "UpdateOrder"}}},
        {"NativeView", "tm1.Execute",
         {{"Titles", "Collection(Element)"}, {"SuppressEmptyColumns", "Boolean"}, {"SuppressEmptyRows", "Boolean"}}},
        {"MDXView", "tm1.Execute", {}},
        {"Hierarchy", "tm1.SaveAs",
         {{"Name", "String", false}, {"Overwrite", "Boolean"}, {"KeepExistingAttributes", "Boolean"}}},
        {"Element", "tm1.SetComponent", {{"Element", "Element", false}, {"Before", "Element"}, {"Weight", "Double"}}},
        {"Subset", "tm1.SaveAs", {{"Name", "String", false}, {"MakePrivate", "Boolean"}, {"MakeStatic", "Boolean"}}},
        {"Process", "tm1.Execute", {{"Parameters", "Collection(NameValuePair)"}}},
        {"Chore", "tm1.Activate", {}},
        {"Chore", "tm1.Deactivate", {}},
    };
    // clang-format on
    return declared;
}

// Both names are needed because "tm1.Execute" is listed for several types with different
// parameters: NativeView takes three, MDXView none and Process one. Bases are not searched, so
// asking for "View" finds nothing.
const DeclaredAction* FindAction(std::string_view type, std::string_view name) {
    const auto& all = actions();
    const auto found = std::find_if(all.begin(), all.end(),
                                    [&](const auto& action) { return action.type == type && action.name == name; });
    // Null differs from an action with an empty parameter list: "tm1.Activate" on a Chore is found
    // and takes none, while "tm1.Copy" on an Entry is declared as an operation but has no action
    // here.
    return found != all.end() ? &*found : nullptr;
}

// Expects the name of a single type: "Collection(Cube)" finds nothing, so ItemType has to unwrap
// it first. Primitive types and enumerations are not in this table and give null too. The search
// is linear and runs again for each step up the bases.
const DeclaredType* FindDeclared(std::string_view name) {
    const auto& types = DeclaredTypes();
    const auto found = std::find_if(types.begin(), types.end(), [&](const auto& type) { return type.name == name; });
    return found != types.end() ? &*found : nullptr;
}

// Null is the normal answer for a type that is not an enumeration, and JsonKind relies on it as
// that test.
const DeclaredEnum* FindEnum(std::string_view name) {
    const auto& all = enumerations();
    const auto found = std::find_if(all.begin(), all.end(), [&](const auto& type) { return type.name == name; });
    return found != all.end() ? &*found : nullptr;
}

// Accepts the member's name or its number in decimal, so for ElementType both "Consolidated" and
// "3" give 3. Names are case-sensitive, and "03" matches nothing because the digits are compared
// as text.
std::optional<int> DeclaredEnum::Number(std::string_view text) const {
    for (const auto& [member, number] : members) {
        if (text == member || text == std::to_string(number)) return number;
    }
    // Kept distinct from zero, which is a real member in some enumerations, such as "Null" in
    // CellStatus.
    return std::nullopt;
}

std::string_view JsonKind(std::string_view type) {
    // Looks only at the wrapper: "Collection(String)" and "Collection(Group)" are both arrays, and
    // the kind of their items takes another call with the ItemType.
    if (type.starts_with("Collection(")) return "array";
    // SecurityMode, for example, is a string by way of FindEnum although its members have numbers.
    if (contains(kTexts, type) || FindEnum(type) != nullptr) return "string";
    if (contains(kNumbers, type)) return "number";
    if (type == "Boolean") return "boolean";
    // In OData this type stands for any primitive value, so neither text nor number can be
    // promised and it gets a kind of its own.
    if (type == "PrimitiveType") return "scalar";
    // Whatever is left is taken for a structured type, such as Attributes or User, without
    // checking that it is declared, so a misspelt name ends up here as well.
    return "object";
}

}  // namespace standin
