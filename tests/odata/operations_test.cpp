#include "client_fixture.h"
#include "foundation/escape.h"
#include "odata/temp_subset.h"

namespace Vantrel::Qor::TM1API {
namespace {

using standin::Fault;
using standin::Next;
using testing::Contains;
using testing::Pair;

using Operations = ClientFixture;

template <class Item>
std::vector<std::string> NamesOf(const std::vector<Item>& items) {
    std::vector<std::string> names;
    names.reserve(items.size());
    for (const Item& item : items) names.push_back(item.Name);
    return names;
}

TEST_F(Operations, ServerInformationFallsBackToTheConfigurationAndIsKept) {
    const auto client = NewClient();
    server.Script(standin::When{"", 1, 2}, standin::ErrorReply(404, "no"));
    EXPECT_EQ(client->GetServerInfo().ServerName, "");

    server.ClearLog();
    server.Script(Next("Server"), standin::ErrorReply(404, "no"));
    server.Script(Next("Configuration"), {.body = R"({"ServerName": "s", "PortNumber": 12.7, "HTTPPortNumber": "1",
        "JobQueuing": true, "DisableSandboxing": 1, "WebCAMURI": "web", "ClientCAMURIs": ["a", 1, "b"]})"});
    client->GetServerInfo();
    const ServerInformation info = TM1ODataAPI(*client).GetServerInfo();
    EXPECT_THAT(server.Lines(), ElementsAre("GET Server", "GET Configuration"));
    EXPECT_EQ(server.Last("Server").Header("Authorization"), "");
    EXPECT_EQ(std::tuple(info.ServerName, info.PortNumber, info.HTTPPortNumber, info.JobQueuing, info.DisableSandboxing,
                         info.ClientCAMURI),
              std::tuple("s", 12, 0, true, false, "web"));
    EXPECT_THAT(info.ClientCAMURIs, ElementsAre("a", "b"));
}

TEST_F(Operations, ServerInformationTakesWhatTheServerLacksFromTheConfiguration) {
    server.ClearLog();
    ServerInformation info = NewClient()->GetServerInfo();
    EXPECT_THAT(server.Lines(), ElementsAre("GET Server", "GET Configuration"));
    EXPECT_EQ(
        std::tuple(info.ServerName, info.AdminHost, info.SecurityMode, info.DataBaseDirectory, info.HTTPPortNumber,
                   info.AllowSeparateNandCRules, info.UnicodeUpperLowerCase, info.IntegratedSecurityMode),
        std::tuple("Stand-in", "localhost", "Basic", "data", server.Port(), true, true, false));

    // The server tells its security mode by name, the configuration as a flag.
    const std::tuple<const char*, bool> modes[] = {{"Integrated", true}, {"Mixed", true}, {"Basic", false}};
    for (const auto& [mode, integrated] : modes) {
        server.Script(Next("Server"),
                      {.body = Utils::format(R"({"Name": "s", "IntegratedSecurityMode": "%s"})", mode)});
        server.Script(Next("Configuration"), {.body = R"({"ServerName": "c", "IntegratedSecurityMode": true,
            "AdminHost": "h"})"});
        info = NewClient()->GetServerInfo();
        EXPECT_EQ(std::tuple(info.ServerName, info.AdminHost, info.IntegratedSecurityMode),
                  std::tuple("s", "h", integrated))
            << mode;
    }
    server.Script(Next("Server"), {.body = R"({"Name": "s", "IntegratedSecurityMode": "Integrated"})"});
    server.Script(Next("Configuration"), standin::ErrorReply(500, "no"));
    info = NewClient()->GetServerInfo();
    EXPECT_EQ(std::tuple(info.ServerName, info.AdminHost, info.IntegratedSecurityMode), std::tuple("s", "", true));
}

TEST_F(Operations, VersionNumbersAreReadAsFarAsPointsFollowThem) {
    const std::tuple<const char*, int, int> cases[] = {
        {"11.8.01300.5", 11, 8}, {" 11 .8", 11, 0}, {"11", 0, 0}, {"abc.5.1", 0, 0}, {"11.8x.1", 11, 0}};
    for (const auto& [version, major, minor] : cases) {
        NextReply(200, Utils::format(R"({"ServerName": "s", "ProductVersion": "%s"})", version));
        const ServerInformation info = NewClient()->GetServerInfo();
        EXPECT_EQ(std::pair(info.VersionMajor, info.VersionMinor), std::pair(major, minor)) << version;
    }
}

TEST_F(Operations, ActiveUserAndGroups) {
    EXPECT_TRUE(api->ActiveUser()->Admin);
    const auto client = LogIn("alice", "pw-of-alice");
    const auto user = client->ActiveUser();
    EXPECT_EQ(std::tuple(user->Name, user->FriendlyName, user->Type, user->Admin, user->Enabled, user->IsActive),
              std::tuple("alice", "alice", "User", false, true, true));
    EXPECT_THAT(user->Groups, ElementsAre("Everyone", "Planners"));
    EXPECT_EQ(client->UserGroups(), user->Groups);
}

TEST_F(Operations, CubeListing) {
    server.AddCube("Bare}", {"Year", "Measure"});
    server.AddCube("Mine", {"Year", "Measure"})
        .MdxView("}v", "SELECT {[Year].[2018]} ON 0 FROM [Mine]", standin::kUser);

    auto cubes = api->ServerCubesGet({});
    ASSERT_THAT(NamesOf(cubes), ElementsAre("Sales", "Bare}", "Mine"));
    EXPECT_THAT((std::vector{cubes[0].HasChildren, cubes[1].HasChildren, cubes[2].HasChildren}),
                ElementsAre(true, false, true));
    EXPECT_THAT(NamesOf(api->ServerCubesGet({.IncludeControlObjects = true})), Contains("}ElementAttributes_Region"));

    cubes = api->ServerCubesGet({.IncludeViews = true, .IncludeDimensions = true});
    EXPECT_EQ(cubes[0].ID, "Sales");
    EXPECT_FALSE(cubes[0].HasChildren);
    EXPECT_THAT(NamesOf(cubes[0].Views), ElementsAre("Sales", "By Continent", "Units by Year"));
    EXPECT_THAT(NamesOf(cubes[0].PrivateViews), ElementsAre("My Bikes"));
    EXPECT_THAT(NamesOf(cubes[0].Dimensions), ElementsAre("Region", "Product", "Year", "Measure"));
    EXPECT_THAT(cubes[2].PrivateViews, IsEmpty());
}

TEST_F(Operations, DimensionListing) {
    EXPECT_THAT(NamesOf(api->ServerDimensionsGet({})), ElementsAre("Region", "Product", "Year", "Measure"));

    const auto dimensions = api->ServerDimensionsGet({.NameFilters = {"Measure", "Region"}});
    ASSERT_THAT(NamesOf(dimensions), ElementsAre("Region", "Measure"));
    const HierarchyListItem& region = dimensions[0].Hierarchies.at(0);
    EXPECT_TRUE(region.HasChildren);
    EXPECT_THAT(NamesOf(region.Subsets), ElementsAre("Leaves", "Continents", "Starting with C"));
    EXPECT_THAT(NamesOf(region.PrivateSubsets), ElementsAre("Favourites"));
    EXPECT_EQ(region.Subsets.at(2).Expression, "{TM1FILTERBYPATTERN({TM1SubsetAll([Region])}, 'C*')}");
    EXPECT_EQ(region.Subsets.at(0).Expression, "");
    const AttributeListItem& code = region.Attributes.at(0);
    EXPECT_EQ(std::tuple(code.Name, code.ID, code.Type), std::tuple("Code", "", "Alias"));
    EXPECT_TRUE(dimensions[1].HasChildren);
    EXPECT_FALSE(dimensions[1].Hierarchies.at(0).HasChildren);
}

TEST_F(Operations, ReadsGiveWhatTheServerHolds) {
    EXPECT_THAT(api->ServerProcessesGet(false), ElementsAre("Load Sales"));
    EXPECT_THAT(api->ServerProcessesGet(true), ElementsAre("Load Sales", "}Housekeeping"));
    EXPECT_THAT(api->ServerChoresGet(), ElementsAre("Nightly Load"));
    EXPECT_THAT(api->ProcessChoresGet("Load Sales"), ElementsAre("Nightly Load"));
    // Names match as keys do, whatever their letter case and blanks.
    EXPECT_THAT(api->ProcessChoresGet("loadsales "), ElementsAre("Nightly Load"));
    EXPECT_TRUE(api->SubsetExists("Region", "Region", "starting With c", false));
    EXPECT_TRUE(api->SubsetExistsPrivate("Region", "Region", "FAVOURITES"));
    EXPECT_EQ(Json::Document(*api->ApplicationGet("Applications/plan ning"))["value"].At(0)["Name"].View(), "Planning");
    EXPECT_EQ(api->DimensionDepthGet("Region", "Region"), 3);
    EXPECT_THAT(api->DimensionSubsetsGet("Region", "Region", true),
                ElementsAre(Pair("Leaves", false), Pair("Continents", false), Pair("Starting with C", false),
                            Pair("Favourites", true)));
    EXPECT_EQ(api->DimensionSubsetsGet("Region", "Region", false).size(), 3U);
    EXPECT_EQ(api->CubeViewsGet("Sales", true).back(), std::pair(std::string("My Bikes"), true));
    EXPECT_EQ(api->CubeViewsGet("Sales", false).back(), std::pair(std::string("Units by Year"), false));
    EXPECT_TRUE(api->SubsetExists("Region", "Region", "Favourites", true));
    EXPECT_FALSE(api->SubsetExists("Region", "Region", "Favourites", false));
    EXPECT_TRUE(api->SubsetExistsPrivate("Region", "Region", "Favourites"));
    EXPECT_FALSE(api->SubsetExistsPrivate("Region", "Region", "Leaves"));
    EXPECT_EQ(api->AttributeValueGet("Region", "Region", "Japan", "Currency"), "JPY");
    EXPECT_EQ(api->AttributeValueGet("Region", "Region", "Japan", "Stores"), "7");
    EXPECT_EQ(*api->BlobContentGet("logo.png"), server.Read("Contents('Blobs')/Contents('logo.png')/Content"));
}

TEST_F(Operations, ViewTypeComesFromTheContextOnlyWithoutAType) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"@odata.type": "#tm1.MDXView", "@odata.context": "NativeView"})", "MDX"},
        {R"({"@odata.context": "tm1.NativeView/$entity"})", "Native"},
        {R"({"@odata.type": null, "@odata.context": "MDXView"})", ""},
        {R"({"@odata.type": "Other"})", "Other"},
    };
    for (const auto& [reply, type] : cases) {
        NextReply(200, reply);
        EXPECT_EQ(api->ViewTypeGet("c", "v", false), type);
    }
}

TEST_F(Operations, NotFoundIsAnAnswerAndSoIsAlreadyThere) {
    EXPECT_FALSE(api->DimensionExists("None"));
    EXPECT_FALSE(api->DimensionElementExists("Region", "Region", "None"));
    EXPECT_THAT(api->DimensionSubsetsGet("None", "None", true), IsEmpty());
    api->DimensionCreate("Region", R"({"Name": "Region"})");
    api->CubeCreate("Sales", {"Year", "Region"});
}

TEST_F(Operations, RefusedWritesRaise) {
    EXPECT_RAISES("ERR_TM1_ERROR", api->DimensionCreate("New", R"({"Name": "New", "Nonsense": 1})"));
    EXPECT_RAISES("ERR_TM1_ERROR", api->CubeCreate("New", {"Year", "None"}));
    EXPECT_RAISES("ERR_TM1_ERROR", api->DimensionElementInsert("Year", "Year", "2022", "None", "Numeric", 0, 1));
    server.Script(Next("POST"), standin::ErrorReply(403, "Not allowed"));
    EXPECT_RAISES("ERR_TM1_ERROR", api->CubeCreate("Sales", {"Year", "Region"}));
}

TEST_F(Operations, AnAwkwardNameReachesExactlyItsObject) {
    const std::string& name = Testing::kAwkwardName;
    const std::string parent = name + "')/x?";
    server.AddDimension(name).Consolidate(parent, {"first"}).Subset(parent, {"first"});

    api->DimensionElementInsert(name, name, name, parent, "Numeric", 0, 1.0 / 3);
    EXPECT_THAT(server.Hierarchy(name).Components(parent), Contains(Pair(name, 1.0 / 3)));
    EXPECT_TRUE(api->DimensionElementExists(name, name, name));
    EXPECT_THAT(NamesOf(api->ServerDimensionsGet({.NameFilters = {name}})), ElementsAre(name));

    api->DimensionAttributeInsert(name, name, name, "String");
    EXPECT_THAT(api->DimensionAttributesGet(name, name), ElementsAre(Pair(name, "String")));
    server.Hierarchy(name).Attribute(name, standin::AttributeType::String, {{name, "value"}});
    EXPECT_EQ(api->AttributeValueGet(name, name, name, name), "value");
    api->AttributeDelete(name, name, name);

    api->SubsetSaveAs(name, name, parent, name);
    EXPECT_TRUE(api->SubsetExists(name, name, name, true));
    Json::Document subset;
    api->SubsetGet(subset, name, name, name, false);
    EXPECT_EQ(subset["Elements"].At(0)["Name"].View(), "first");
    const TempSubset temporary(*api, name, name, std::vector{name, parent});
    EXPECT_THAT(server.Hierarchy(name).SubsetElements(temporary.Name(), standin::kUser), ElementsAre(name, parent));

    api->CubeCreate(name, {name, "Year"});
    EXPECT_THAT(api->CubeDimensionsGet(name), ElementsAre(name, "Year"));
    api->CubeRuleCreate(name, name + "\r\n");
    EXPECT_EQ(api->CubeRuleGet(name), name + "\r\n");
    api->CubeDelete(name);

    const std::string folder = Utils::replaceString(name, "/", "");
    api->ApplicationFolderCreate(folder);
    api->ApplicationFolderCreate(folder + "/" + folder);
    EXPECT_EQ(
        Json::Document(*api->ApplicationGet("Applications/" + folder + "/" + folder))["value"].At(0)["Name"].View(),
        folder);
}

TEST_F(Operations, AnAwkwardNameReachesExactlyItsViewProcessChoreHierarchyAndDocument) {
    const std::string& name = Testing::kAwkwardName;
    const std::string quoted = Utils::replaceString(name, "'", "''");
    server.Cube("Sales")
        .MdxView(name, "SELECT {[Year].[2019]} ON COLUMNS FROM [Sales]")
        .View(name, {.rows = {{"Product", {"E-Bike"}}}, .columns = {{"Measure", {"Units"}}}}, standin::kUser);
    EXPECT_EQ(api->ViewTypeGet("Sales", name, false), "MDX");
    Json::Document view;
    api->ViewGet(view, "Sales", name, true, 1);
    EXPECT_EQ(view["Rows"].At(0)["Subset"]["Elements"].At(0)["Name"].View(), "E-Bike");
    api->ViewDelete("Sales", name);
    EXPECT_FALSE(server.Exists("Cubes('Sales')/Views('" + quoted + "')"));
    EXPECT_TRUE(server.Exists("Cubes('Sales')/PrivateViews('" + quoted + "')"));

    server.AddProcess(name);
    const std::string chore = R"({"Name": ")" + Utils::EscapeJson(name) +
                              R"(", "StartTime": "2021-01-04T02:30:00Z", "DSTSensitive": false, "Active": false,)"
                              R"( "ExecutionMode": "SingleCommit", "Frequency": "P1DT00H00M00S",)";
    server.Post("Chores", chore + R"( "Tasks": [{"Process@odata.bind": ")" + bind_path("Processes('%s')", name) +
                              R"(", "Parameters": []}]})");
    EXPECT_THAT(api->ProcessChoresGet(name), ElementsAre(name));
    Json::Document read;
    api->ChoreGet(read, name);
    EXPECT_EQ(read["Tasks"].At(0)["Process"]["Name"].View(), name);
    api->ChoreActivate(name);
    EXPECT_EQ(server.Read("Chores('" + quoted + "')/Active"), "true");
    api->ChoreDelete(name);
    api->ProcessGet(read, name, {});
    EXPECT_EQ(read["Name"].View(), name);
    api->ProcessExecute(name, "{}");
    EXPECT_EQ(server.ProcessRuns().back().process, name);
    api->ProcessDelete(name);
    EXPECT_FALSE(server.Exists("Processes('" + quoted + "')"));

    server.AddDimension(name, {"only"}).Subset(name, {"only"});
    EXPECT_EQ(api->SubsetSizeGet(name, name, name), 1);
    EXPECT_THAT(api->DimensionSubsetsGet(name, name, false), ElementsAre(Pair(name, false)));
    api->SubsetEmpty(name, name, name, false);
    api->SubsetDelete(name, name, name, false);
    EXPECT_EQ(api->DimensionSubsetCountGet(name, name), 0);
    api->HierarchySaveAs(name, name, name + "2", false, false);
    api->HierarchyPatch(name, name + "2", R"({"Elements": [{"Name": "other", "Type": "Numeric"}]})");
    EXPECT_EQ(api->DimensionSizeGet(name, name + "2"), 1);
    api->HierarchyDelete(name, name + "2");
    EXPECT_FALSE(server.Exists("Dimensions('" + quoted + "')/Hierarchies('" + quoted + "2')"));
    api->DimensionDelete(name);
    EXPECT_FALSE(api->DimensionExists(name));

    const std::string document = Utils::replaceString(name, "/", "");
    server.AddDocument("Blobs/" + document, "bytes");
    server.AddDocument("Applications/" + document + "/" + document, "more bytes");
    EXPECT_EQ(*api->BlobContentGet(document), "bytes");
    EXPECT_EQ(*api->ApplicationDocumentGet("Applications/" + document + "/" + document + ".blob", true), "more bytes");
}

TEST_F(Operations, NoTemporarySubsetIsLeftBehind) {
    {
        TempSubset subset(*api, "Year", "Year", "[Year].[2018]");
        EXPECT_THAT(server.TemporarySubsets(), ElementsAre(subset.Name()));
        EXPECT_THAT(subset.Name(), testing::MatchesRegex("_tmp_[a-zA-Z0-9]{10}"));
        server.Inject(Next(), Fault::Unavailable);
        EXPECT_RAISES("ERR_HTTP", subset.Delete());
    }
    TempSubset(*api, "Year", "Year", std::vector<std::string>{}).Delete();
    EXPECT_EQ(server.Count("DELETE"), 3U);

    server.Inject(Next(), Fault::DropReply);
    EXPECT_RAISES("ERR_HTTP", TempSubset(*api, "Year", "Year", "[Year].[2018]"));
    EXPECT_THAT(server.TemporarySubsets(), IsEmpty());
}

}  // namespace
}  // namespace Vantrel::Qor::TM1API
