#include <set>

#include "client_fixture.h"

namespace Vantrel::Qor::TM1API {
namespace {

/// The names that an operation takes, in order.
using Names = std::vector<std::string>;

struct Operation {
    std::string method;
    Names names;
    std::function<void(TM1ODataAPI&, Json::Document&, const Names&)> call;
    /// Method, decoded path and body of each request; "#" stands for a temporary name.
    std::vector<std::string> requests;
    /// For each name, the kind in the code "ERR_<kind>NOTSPECIFIED" that it raises when empty; none when unchecked.
    std::vector<std::string> checks;
};

#define OPERATION(method, names, ...)                                \
#method, Utils::Split(names, '|'),                               \
        [](TM1ODataAPI & api, [[maybe_unused]] Json::Document & out, \
           [[maybe_unused]] const Names& n) { api.method(__VA_ARGS__); }

const std::string H = "Dimensions('Region')/Hierarchies('Region')";
const std::string kTree =
    "Hierarchies($select=Name;$expand=Subsets($select=Name,Expression),PrivateSubsets($select=Name,Expression),"
    "ElementAttributes)";
const std::string kCube = "CUBE_", kDimension = "DIMENSION_", kHierarchy = "HIERARCHY_", kSubset = "SUBSET_",
                  kMember = "MEMBER_", kAttribute = "ATTRIBUTE_", kView = "VIEW_", kProcess = "PROCESS_",
                  kChore = "CHORE_", kPath = "APPLICATION_PATH";

const std::string kDataSource =
    "DataSource/Type,DataSource/dataSourceNameForClient,DataSource/dataSourceNameForServer,DataSource/view,"
    "DataSource/query,DataSource/subset,DataSource/userName,DataSource/password,DataSource/usesUnicode,"
    "DataSource/asciiDecimalSeparator,DataSource/asciiDelimiterChar,DataSource/asciiDelimiterType,"
    "DataSource/asciiHeaderRecords,DataSource/asciiQuoteCharacter,DataSource/asciiThousandSeparator";

const std::string kIsS = "replace(tolower(Name),' ','') eq 's'";

// In an order in which each succeeds on the sample model.
// clang-format off
const Operation kOperations[] = {
    {OPERATION(ActiveUser, ""), {"GET ActiveUser?$expand=Groups"}},
    {OPERATION(UserGroups, ""), {"GET ActiveUser/Groups"}},
    {OPERATION(ServerChoresGet, "", false), {"GET Chores?$select=Name"}},
    {OPERATION(ServerProcessesGet, "", false, false), {"GET Processes?$select=Name"}},
    {OPERATION(ServerCubesGet, "", {}), {"GET Cubes?$select=Name&$expand=Views/$count,PrivateViews/$count"}},
    {OPERATION(ServerCubesGet, "", {.IncludeViews = true, .IncludeDimensions = true}),
     {"GET Cubes?$select=Name&$expand=Views($select=Name),PrivateViews($select=Name),Dimensions($select=Name;$expand=" +
      kTree + ")"}},
    {OPERATION(ServerDimensionsGet, "", {}), {"GET Dimensions?$select=Name&$expand=" + kTree}},
    {OPERATION(ServerDimensionsGet, "Year||O'Hara", {.NameFilters = n}),
     {"GET Dimensions?$filter=(replace(tolower(Name),' ','') eq 'year' or replace(tolower(Name),' ','') eq 'o''hara')"
      "&$expand=" + kTree}},
    {OPERATION(ServerApplicationsGet, "", out, n[0]), {"GET Contents('Applications')/Contents"}},
    {OPERATION(ServerApplicationsGet, "Applications//Planning/", out, n[0]),
     {"GET Contents('Applications')/Contents('Planning')/Contents"}},

    {OPERATION(SubsetGet, "Region|Region|Favourites", out, n[0], n[1], n[2], true),
     {"GET " + H + "/PrivateSubsets('Favourites')?$select=Alias,Expression&$expand=Elements($select=Name)"},
     {kDimension, kHierarchy}},
    {OPERATION(SubsetSizeGet, "Region|Region|Leaves", n[0], n[1], n[2]),
     {"GET " + H + "/Subsets('Leaves')/Elements/$count"}, {kDimension, kHierarchy, kSubset}},
    {OPERATION(SubsetExists, "Region|Region|S", n[0], n[1], n[2], true),
     {"GET " + H + "?$expand=Subsets($filter=" + kIsS + "),PrivateSubsets($filter=" + kIsS + ")"},
     {kDimension, kHierarchy, kSubset}},
    {OPERATION(SubsetExistsPrivate, "Region|Region|S", n[0], n[1], n[2]),
     {"GET " + H + "?$expand=PrivateSubsets($filter=" + kIsS + ")"}, {kDimension, "", kSubset}},
    {OPERATION(SubsetCreateTemp, "Region|Region|[Region].[Japan]\n", n[0], n[1], n[2]),
     {"POST " + H + R"(/PrivateSubsets { "Name": "#", "Expression": "{{ [Region].[Japan]\n }}" })"},
     {kDimension, kHierarchy, "DIMENSION_MDX"}},
    {OPERATION(SubsetCreateTemp, "Region|Region", n[0], n[1], Names{"Japan", "Côte d'Ivoire"}),
     {"POST " + H + R"(/PrivateSubsets { "Name": "#", "Elements@odata.bind": [")" + H + "/Elements('Japan')\",\"" + H +
      "/Elements('Côte d''Ivoire')\"] }"}, {kDimension, kHierarchy}},
    {OPERATION(SubsetSaveAs, "Region|Region|Leaves|Copy", n[0], n[1], n[2], n[3]),
     {"POST " + H + R"(/Subsets('Leaves')/tm1.SaveAs {"Name" : "Copy" })"}, {kDimension, kHierarchy, kSubset, kSubset}},
    {OPERATION(SubsetEmpty, "Region|Region|Copy", n[0], n[1], n[2], false),
     {"PATCH " + H + R"(/Subsets('Copy') {"Expression":""})"}, {kDimension, kHierarchy, kSubset}},
    {OPERATION(SubsetDelete, "Region|Region|Copy", n[0], n[1], n[2], false),
     {"DELETE " + H + "/Subsets('Copy')"}, {kDimension, kHierarchy, kSubset}},
    {OPERATION(SubsetDeleteTemp, "Region|Region|Favourites", n[0], n[1], n[2]),
     {"DELETE " + H + "/PrivateSubsets('Favourites')"}, {kDimension, kHierarchy, kSubset}},

    {OPERATION(DimensionCreate, "New", n[0], R"({"Name":"New"})"), {R"(POST Dimensions {"Name":"New"})"}, {kDimension}},
    {OPERATION(DimensionExists, "New", n[0]), {"GET Dimensions('New')"}, {kDimension}},
    {OPERATION(DimensionDelete, "New", n[0]), {"DELETE Dimensions('New')"}, {kDimension}},
    {OPERATION(DimensionSizeGet, "Region|Region", n[0], n[1]), {"GET " + H + "/Elements/$count"}, {kDimension}},
    {OPERATION(DimensionDepthGet, "Region|Region", n[0], n[1]), {"GET " + H + "/Levels/$count"}, {kDimension}},
    {OPERATION(DimensionSubsetCountGet, "Region|Region", n[0], n[1]),
     {"GET " + H + "/Subsets/$count"}, {kDimension, kHierarchy}},
    {OPERATION(DimensionSubsetsGet, "Region|Region", n[0], n[1], true),
     {"GET " + H + "/Subsets", "GET " + H + "/PrivateSubsets"}, {kDimension, kHierarchy}},
    {OPERATION(DimensionAttributesGet, "Region|Region", n[0], n[1]),
     {"GET " + H + "/ElementAttributes"}, {kDimension, kHierarchy}},
    {OPERATION(DimensionElementInsert, "Region|Region|Fiji", n[0], n[1], n[2], "Pacific", "Numeric", 0, 1e5),
     {"POST " + H + R"(/Elements { "Name" : "Fiji","UniqueName" : "[Region].[Region].[Fiji]","Type" : "Numeric" })",
      "POST " + H + R"(/Elements('Pacific')/tm1.SetComponent { "Element@odata.bind" : ")" + H +
      R"j(/Elements('Fiji')",  "Weight" : 100000 })j"}, {kDimension, kHierarchy, kMember}},
    {OPERATION(DimensionElementInsert, "Region|Region|Lock [Pro]", n[0], n[1], n[2], "", "Numeric", 0, 1),
     {"POST " + H + R"(/Elements { "Name" : "Lock [Pro]","UniqueName" : "[Region].[Region].[Lock [Pro]]]",)"
      R"("Type" : "Numeric" })"}, {kDimension, kHierarchy, kMember}},
    {OPERATION(ElementComponentSet, "Region|Region|World|Fiji", n[0], n[1], n[2], n[3], 1234567),
     {"POST " + H + R"(/Elements('World')/tm1.SetComponent { "Element@odata.bind" : ")" + H +
      R"j(/Elements('Fiji')",  "Weight" : 1234567 })j"}, {kDimension, kHierarchy, kMember, "MEMBER_COMPONENT"}},
    {OPERATION(DimensionElementExists, "Region|Region|Fiji", n[0], n[1], n[2]),
     {"GET " + H + "/Elements('Fiji')"}, {kDimension, kHierarchy, kMember}},
    {OPERATION(DimensionAttributesInsert, "Region|Region", n[0], n[1], {{"A", "String"}, {"B", "Numeric"}}),
     {"POST " + H + R"(/ElementAttributes [{ "Name" : "A", "Type": "String" },{ "Name" : "B", "Type": "Numeric" }])"},
     {kDimension, kHierarchy}},
    {OPERATION(DimensionAttributeInsert, "Region|Region|C|Alias", n[0], n[1], n[2], n[3]),
     {"POST " + H + R"(/ElementAttributes { "Name" : "C","Type" : "Alias" })"},
     {kDimension, kHierarchy, kAttribute, "ATTRIBUTE_TYPE"}},
    {OPERATION(AttributeValueGet, "Region|Region|Japan|Code", n[0], n[1], n[2], n[3]),
     {"GET " + H + "/Elements('Japan')/Attributes"}, {kDimension, kHierarchy, kMember, kAttribute}},
    {OPERATION(AttributeDelete, "Region|Region|C", n[0], n[1], n[2]),
     {"DELETE " + H + "/ElementAttributes('C')"}, {kDimension, kHierarchy, kAttribute}},

    {OPERATION(HierarchyCreate, "Year", n[0], R"({"Name":"X"})"),
     {R"(POST Dimensions('Year')/Hierarchies {"Name":"X"})"}, {kDimension}},
    {OPERATION(HierarchyPatch, "Year|X", n[0], n[1], R"({"Elements":[]})"),
     {R"(PATCH Dimensions('Year')/Hierarchies('X') {"Elements":[]})"}, {kDimension, kHierarchy}},
    {OPERATION(HierarchySaveAs, "Year|X|Y", n[0], n[1], n[2], true, false),
     {R"(POST Dimensions('Year')/Hierarchies('X')/tm1.SaveAs )"
      R"({ "Name" : "Y", "Overwrite" : true,"KeepExistingAttributes" : false })"}, {kDimension, kHierarchy, kHierarchy}},
    {OPERATION(HierarchyDelete, "Year|Y", n[0], n[1]),
     {"DELETE Dimensions('Year')/Hierarchies('Y')"}, {kDimension, kHierarchy}},

    {OPERATION(CubeCreate, "C", n[0], {"Year", "Region"}),
     {R"j(POST Cubes { "Name" : "C","Dimensions@odata.bind": ["Dimensions('Year')","Dimensions('Region')" ]})j"}, {kCube}},
    {OPERATION(CubeGet, "C", out, n[0]), {"GET Cubes('C')?$select=Name,LastSchemaUpdate,LastDataUpdate"}, {kCube}},
    {OPERATION(CubeDimensionsGet, "C", n[0]), {"GET Cubes('C')/Dimensions?$select=Name"}, {kCube}},
    {OPERATION(CubeViewsGet, "C", n[0], true),
     {"GET Cubes('C')/Views?$select=Name", "GET Cubes('C')/PrivateViews?$select=Name"}, {kCube}},
    {OPERATION(CubeRuleCreate, "C", n[0], "#\t\"\\\n"), {R"(PATCH Cubes('C') { "Rules" : "#\t\"\\\n" })"}, {kCube}},
    {OPERATION(CubeRuleGet, "C", n[0]), {"GET Cubes('C')/Rules"}, {kCube}},
    {OPERATION(CubeRuleDelete, "C", n[0]), {R"(PATCH Cubes('C') { "Rules" : "" })"}, {kCube}},
    {OPERATION(CubeDelete, "C", n[0]), {"DELETE Cubes('C')"}, {kCube}},

    {OPERATION(ViewTypeGet, "Sales|Sales", n[0], n[1], false),
     {"GET Cubes('Sales')/Views('Sales')?$select=Name"}, {kCube, kView}},
    {OPERATION(ViewGet, "Sales|Units by Year", out, n[0], n[1], false, 0),
     {"GET Cubes('Sales')/Views('Units by Year')?$select=Name", "GET Cubes('Sales')/Views('Units by Year')?$select=MDX"},
     {kCube, kView}},
    {OPERATION(ViewGet, "Sales|My Bikes", out, n[0], n[1], true, 25),
     {"GET Cubes('Sales')/PrivateViews('My Bikes')?$select=Name",
      "GET Cubes('Sales')/PrivateViews('My Bikes')"
      "?$expand=tm1.NativeView/Titles/Selected($expand=Hierarchy($select=Name;$expand=Dimension($select=Name))),"
      "tm1.NativeView/Rows/Subset($expand=Elements($select=Name;$top=25),"
      "Hierarchy($select=Name;$expand=Dimension($select=Name));$select=Name,UniqueName,Expression,Alias),"
      "tm1.NativeView/Columns/Subset($expand=Elements($select=Name),"
      "Hierarchy($select=Name;$expand=Dimension($select=Name));$select=Name,UniqueName,Expression,Alias)"}},
    {OPERATION(ViewDelete, "Sales|By Continent", n[0], n[1]),
     {"DELETE Cubes('Sales')/Views('By Continent')"}, {kCube, kView}},

    {OPERATION(ProcessGet, "Load Sales", out, n[0], {}),
     {"GET Processes('Load Sales')?$select=Name,HasSecurityAccess"}, {kProcess}},
    {OPERATION(ProcessGet, "Load Sales", out, n[0], {true, true, true, true, true, true, true}),
     {"GET Processes('Load Sales')?$select=Name,PrologProcedure,MetadataProcedure,DataProcedure,EpilogProcedure," +
      kDataSource + ",Parameters,Variables,VariablesUIData,UIData,HasSecurityAccess"}},
    {OPERATION(ProcessExecute, "Load Sales", n[0], "{}"), {"POST Processes('Load Sales')/tm1.Execute {}"}, {kProcess}},
    {OPERATION(ProcessChoresGet, "O'Hara", n[0]),
     {"GET Chores?$filter=Tasks/any(t:replace(tolower(t/Process/Name),' ','') eq 'o''hara')"}, {kProcess}},
    {OPERATION(ChoreGet, "Nightly Load", out, n[0]),
     {"GET Chores('Nightly Load')?$expand=Tasks($expand=Process($select=Name))"}, {kChore}},
    {OPERATION(ChoreActivate, "Nightly Load", n[0]), {"POST Chores('Nightly Load')/tm1.Activate {}"}, {kChore}},
    {OPERATION(ChoreDelete, "Nightly Load", n[0]), {"DELETE Chores('Nightly Load')"}, {kChore}},
    {OPERATION(ProcessDelete, "Load Sales", n[0]), {"DELETE Processes('Load Sales')"}, {kProcess}},

    {OPERATION(ApplicationGet, "Applications/Planning", n[0]),
     {"GET Contents('Applications')/Contents?$filter=replace(tolower(Name),' ','') eq 'planning'"}, {kPath}},
    {OPERATION(ApplicationGet, "/Applications/Planning/", n[0]), {"GET Contents('Applications')/Contents('Planning')"}},
    {OPERATION(BlobContentGet, "logo.png", n[0]),
     {"GET Contents('Blobs')/Contents('logo.png')/Content"}, {"APPLICATION_BLOBNAME"}},
    {OPERATION(ApplicationDocumentGet, "Applications/Planning/Notes.txt.blob", n[0], true),
     {"GET Contents('Applications')/Contents('Planning')/Contents('Notes.txt.blob')/Document/Content"}, {kPath}},
    {OPERATION(ApplicationFolderCreate, "/Applications/Planning/New", n[0]),
     {R"(POST Contents('Applications')/Contents('Planning')/Contents )"
      R"({ "@odata.type": "#ibm.tm1.api.v1.Folder", "Name": "New" })"}, {kPath}},
    {OPERATION(ApplicationFolderCreate, "Applications 2020", n[0]),
     {R"(POST Contents('Applications')/Contents { "@odata.type": "#ibm.tm1.api.v1.Folder", "Name": "Applications 2020" })"}},
};
// clang-format on

class Wire : public ClientFixture {
protected:
    Utils::Error Run(const Operation& operation, const Names& names) {
        Json::Document document;
        return ErrorOf([&] { operation.call(*api, document, names); });
    }

    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const standin::Request& request : server.Requests()) {
            std::string& text = sent.emplace_back(request.Line() + (request.body.empty() ? "" : " " + request.body));
            if (const std::size_t name = text.find("_tmp_"); name != std::string::npos) text.replace(name, 15, "#");
        }
        return sent;
    }
};

TEST_F(Wire, EveryOperationSendsItsRequestsAndTheServerAcceptsThem) {
    for (const Operation& operation : kOperations) {
        server.ClearLog();
        const Utils::Error error = Run(operation, operation.names);
        EXPECT_EQ(error.code, "") << operation.method << ": " << error.details;
        EXPECT_EQ(Sent(), operation.requests);
    }
}

TEST_F(Wire, QueriesWithSeveralOptionsGoOutAsBuilt) {
    api->ServerDimensionsGet({.NameFilters = {"a/b"}});
    EXPECT_EQ(server.Last().target,
              "/api/v1/Dimensions?$filter=%28replace%28tolower%28Name%29%2c%27%20%27%2c%27%27%29%20eq%20%27a%2fb%27%29"
              "&$expand=" +
                  kTree);

    Json::Document document;
    api->SubsetGet(document, "Region", "Region", "Starting with C", false);
    EXPECT_EQ(
        server.Last().target,
        "/api/v1/" + H + "/Subsets('Starting%20with%20C')?$select=Alias,Expression&$expand=Elements($select=Name)");
}

// An empty segment before the name leaves the walk to go on to the name, so the server is asked for an entry "New".
TEST_F(Wire, AFolderPathWithAnEmptySegmentBeforeItsNameRunsOnToTheName) {
    EXPECT_RAISES("ERR_TM1_ERROR", api->ApplicationFolderCreate("Planning//New"));
    EXPECT_EQ(server.Last().target,
              "/api/v1/Contents%28%27Applications%27%29/Contents%28%27Planning%27%29/"
              "Contents%28%27New%27%29");
}

TEST_F(Wire, AnEmptyNameRaisesBeforeAnythingIsSent) {
    for (const Operation& operation : kOperations) {
        for (std::size_t i = 0; i < operation.checks.size(); ++i) {
            if (operation.checks[i].empty()) continue;
            Names names = operation.names;
            names[i].clear();
            const Utils::Error error = Run(operation, names);
            EXPECT_EQ(error.code, "ERR_" + operation.checks[i] + "NOTSPECIFIED") << operation.method;
            EXPECT_EQ(error.method, "Vantrel::Qor::TM1API::TM1ODataAPI::" + operation.method);
        }
    }
    EXPECT_RAISES("ERR_CUBE_DIMENSIONSNOTSPECIFIED", api->CubeCreate("C", {}));
    Json::Document document;
    EXPECT_EQ(ErrorOf([&] { api->SubsetGet(document, "Region", "", "S", false); }).message,
              "No hierarchy name was given for dimension [Region].");
    EXPECT_EQ(ErrorOf([&] { api->HierarchySaveAs("Region", "Region", "", false, false); }).message,
              "No hierarchy name was given for dimension [Region].");
    EXPECT_THAT(server.Lines(), IsEmpty());
}

TEST_F(Wire, NoOperationTakesAFailingServerForAnAnswer) {
    for (const standin::Fault fault :
         {standin::Fault::Drop, standin::Fault::InternalError, standin::Fault::Unavailable}) {
        server.Inject(standin::Every(), fault);
        for (const Operation& operation : kOperations)
            EXPECT_NE(Run(operation, operation.names).code, "") << operation.method;
    }
    server.ClearScripts();
    api->SetCredentials(standin::kUser, "wrong", "", "");
    for (const Operation& operation : kOperations)
        EXPECT_NE(Run(operation, operation.names).code, "") << operation.method;
}

TEST_F(Wire, RepliesOfTheWrongShapeRaiseWhereTheyWouldChangeTheAnswer) {
    // These read what they return out of the reply; the others only look for an object in it.
    const std::set<std::string> readers = {"ActiveUser",         "UserGroups",         "ServerChoresGet",
                                           "ServerProcessesGet", "ServerCubesGet",     "ServerDimensionsGet",
                                           "CubeDimensionsGet",  "CubeViewsGet",       "DimensionAttributesGet",
                                           "ProcessChoresGet",   "DimensionSubsetsGet"};
    for (
        const std::string& body : {
            std::string("7"),
            std::string(
                R"({"Name": [], "value": [1, null, {"Name": 2}, {"Name": "n", "Type": 3, "Views": 4, "Views@odata.count": "x",
                 "Dimensions": {}, "Hierarchies": [[], {"Name": "h", "Subsets": [{"Name": "s", "Expression": 5}]}]}],
                 "Groups": [6], "@odata.type": 7, "Subsets": "x"})"),
            std::string(20'000, '[') + std::string(20'000, ']'),
            R"({"value": )" + std::string(2'000'000, '[') + std::string(2'000'000, ']') + "}",
        }) {
        server.Script(standin::Every(), {.body = body});
        for (const Operation& operation : kOperations) {
            if (operation.requests[0].ends_with("/$count") && operation.method != "ServerCubesGet") continue;
            const std::string code = Run(operation, operation.names).code;
            if (readers.contains(operation.method)) {
                EXPECT_THAT(code, testing::StartsWith("ERR_PARSE_")) << operation.method << " of " << body.substr(0, 9);
            } else {
                EXPECT_EQ(code, "") << operation.method;
            }
        }
        EXPECT_FALSE(api->SubsetExists("d", "h", "s", true));
        EXPECT_EQ(api->CubeRuleGet("c") + api->ViewTypeGet("c", "v", false), "");
        EXPECT_THAT(ErrorOf([&] { api->GetServerInfo(); }).code, testing::StartsWith("ERR_PARSE_"));
    }
}

}  // namespace
}  // namespace Vantrel::Qor::TM1API
