/*
 * Sends OData requests to a Server filled with sample data and compares status codes, bodies and
 * cell values with what is expected. Reads and refusals are driven by tables of cases, while cell
 * updates, patches and processes have tests of their own that look at the server's model
 * afterwards. The fixture builds a new Server for each test, so no change leaks from one test into
 * the next. Within a test the statements build on each other's changes and must keep their order.
 * For cells, Update writes through a request and Units reads straight from the cube, so a wrong
 * reply cannot hide a wrong value.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "standin/server.h"

namespace standin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Ends without a slash, because it is used both as a whole path and as the front part of longer
// paths and of references inside JSON bodies.
const std::string kRegion = "Dimensions('Region')/Hierarchies('Region')";

class StandinOData : public testing::Test {
protected:
    StandinOData() { server.LoadSample(); }

    // Sends two updates in one request, first 1 for Japan and then the one under test, and returns
    // the status. Since Japan comes first, reading it afterwards shows whether a refused second
    // update left the first one applied. The region goes into a quoted OData literal, so the
    // caller must double an apostrophe, as in Côte d''Ivoire. The value is sent as JSON text even
    // when it is a number.
    int Update(const std::string& region, const std::string& value) {
        const auto update = [](const std::string& element, const std::string& text) {
            // The delimiter j is needed because the text itself contains a parenthesis followed by
            // a quote, which would end a plain raw string. The reference is a URL, so %25 stands
            // for the percent sign in the element name 100% Wool Cap.
            return R"j({"Tuple@odata.bind": [")j" + kRegion + "/Elements('" + element + R"j(')",
                "Dimensions('Product')/Hierarchies('Product')/Elements('100%25 Wool Cap')",
                "Dimensions('Year')/Hierarchies('Year')/Elements('2019')",
                "Dimensions('Measure')/Hierarchies('Measure')/Elements('Units')"], "Value": ")j" +
                   text + "\"}";
        };
        const std::string body = R"({"Updates": [)" + update("Japan", "1") + "," + update(region, value) + "]}";
        return server.Call("POST", "Cubes('Sales')/tm1.UpdateCells", body).status;
    }
    // Takes plain names, unlike Update: the apostrophe is single and the percent sign is not
    // encoded. The coordinates follow the order of the tuple in Update, which is region, product,
    // year, measure.
    Value Units(const std::string& region) {
        return server.Cube("Sales").Get({region, "100% Wool Cap", "2019", "Units"});
    }

    Server server;
};

TEST_F(StandinOData, AnswersWithOnlyWhatWasAskedFor) {
    // Bodies are compared as exact text, so the order of members matters. Names match without
    // regard to case and spaces, which is how 's ALES' finds Sales. Separators inside quoted
    // literals, as in 'A;B' and 'a;b)', must not split an option or close a parenthesis.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Cubes('s ALES')?$select=Name", R"({"Name":"Sales"})"},
        {"Cubes('Sales')?$select=Name&$expand=Views/$count", R"({"Name":"Sales","Views@odata.count":3})"},
        {kRegion + "/Levels/$count", "3"},
        {kRegion + "/Elements/$count?$filter=Level eq 0 and not (Name eq 'A;B' or Attributes/Stores gt 10)", "7"},
        {kRegion + "/Elements?$select=Name&$orderby=Level desc,Name&$skip=1&$top=2",
         R"([{"Name":"Africa"},{"Name":"Americas"}])"},
        {kRegion + "/Elements('Côte d''Ivoire')?$select=Level&$expand=Parents($select=Name,Type)",
         R"({"Level":0,"Parents":[{"Name":"Africa","Type":"Consolidated"}]})"},
        {kRegion + "/Elements('FR')/Attributes", R"({"Caption":"France","Code":"FR","Currency":"EUR","Stores":12})"},
        {kRegion + "/Elements('Kenya')/Attributes?$select=Code,Stores", R"({"Code":"Kenya","Stores":null})"},
        {kRegion + "?$select=Name&$expand=Subsets($filter=Name eq 'a;b)'),PrivateSubsets($select=Expression)",
         R"({"Name":"Region","Subsets":[],"PrivateSubsets":[{"Expression":null}]})"},
        {"Dimensions('Measure')/Hierarchies('Measure')/Members?$select=Name,Weight&$expand=Parent($select=Name)"
         "&$filter=Weight lt 0",
         R"([{"Name":"Cost","Weight":-1,"Parent":{"Name":"Margin"}}])"},
        {"Chores?$filter=Tasks/any(t:t/Process/Name eq 'Load Sales')&$select=StartTime",
         R"([{"StartTime":"2021-01-04T02:30Z"}])"},
        {"Chores?$filter=Tasks/any(t:t/Process/Name eq '}Housekeeping')", "[]"},
        {"Cubes('Sales')/Views('By Continent')?$select=Name&$expand=tm1.NativeView/Titles/Selected($select=Name)",
         R"({"@odata.type":"#ibm.tm1.api.v1.NativeView","Name":"By Continent",)"
         R"("Titles":[{"Selected":{"Name":"All Products"}},{"Selected":{"Name":"2019"}}]})"},
        {"Processes('Load Sales')/PrologProcedure", "# Loads one year of one region.\r\n"},
        {"Server?$select=Name,IntegratedSecurityMode", R"({"Name":"Stand-in","IntegratedSecurityMode":"Basic"})"},
        {"Cubes?$select=Name&$filter=replace(tolower(Name),' ','') eq 'sales' and contains(Name,'al') and "
         "startswith(Name,'S') and not contains(Name,'x')",
         R"([{"Name":"Sales"}])"},
        // A subset's Alias and a data source's members other than its type come only when selected by name.
        {kRegion + "/Subsets('Leaves')?$select=Name,Alias", R"({"Name":"Leaves","Alias":""})"},
        {kRegion + "/Subsets('Leaves')", R"({"Name":"Leaves","UniqueName":"[Region].[Region].[Leaves]",)"
                                         R"("Expression":null})"},
        {"Processes('Load Sales')/DataSource", R"({"Type":"None"})"},
        {"Processes('Load Sales')?$select=DataSource/Type,DataSource/view", R"({"DataSource":{"Type":"None"}})"},
        {"Contents('Applications')/Contents('Planning')/Contents('Notes.txt.blob')/Document/Content", "Plan early.\n"},
    };
    for (const auto& row : cases) EXPECT_EQ(server.Read(row.first), row.second) << row.first;
}

TEST_F(StandinOData, RefusesWhatTheRealServerRefuses) {
    struct Case {
        std::string method, path, body;
        int status;
    };
    // Some rows would pass if checks were made lazily: the unknown $select name must be refused
    // although $filter=false leaves no cube to show. The name "re gion" clashes with Region
    // because case and spaces do not distinguish names, and the apostrophe in 'O'Hara' ends the
    // literal early.
    const std::vector<Case> cases = {
        {"GET", "Cubes('Nope')", "", 404},
        {"GET", "Cubes('Sales')/Nope", "", 404},
        {"GET", "Cubes('O'Hara')", "", 400},
        {"GET", "Cubes?$filter=false&$select=Nope", "", 400},
        {"GET", "Cubes?$expand=Views($top=-1)", "", 400},
        {"GET", "Cubes('Sales')/Views('Sales')?$select=MDX", "", 400},
        {"GET", kRegion + "/Elements('France')/Attributes?$select=Nope", "", 400},
        {"POST", "Dimensions", R"({"Name": "re gion"})", 400},
        {"POST", "Dimensions", R"({"Name": "New",})", 400},
        {"POST", "Dimensions", R"({"Name": "New", "Nope": 1})", 400},
        {"POST", "Dimensions", R"({"Name": "New", "Hierarchies": [{"Name": "New", "Elements": [{"Name": 1}]}]})", 400},
        {"POST", "Cubes", R"j({"Name": "New", "Dimensions@odata.bind": ["Dimensions('Year')", "Dimensions('X')"]})j",
         404},
        {"POST", "Cubes", R"j({"Name": "New", "Dimensions@odata.bind": ["Dimensions('100%')"]})j", 400},
        {"POST", "Cubes", R"j({"Name": "New", "Dimensions@odata.bind": ["Dimensions('a?')"]})j", 400},
        {"POST", kRegion + "/Elements('France')/tm1.SetComponent",
         R"({"Element@odata.bind": ")" + kRegion + "/Elements('World')\"}", 400},
        {"POST", kRegion + "/Subsets", R"({"Name": "New", "Expression": "{[Year].[2019]}"})", 400},
        {"POST", "Processes('Load Sales')/tm1.Execute", R"({"Parameters": [{"Name": "pNope", "Value": 1}]})", 400},
        {"DELETE", "Dimensions('Region')", "", 400},
        {"GET", "Cubes('Sales')/Hierarchies", "", 404},
        {"POST", "Cubes('Sales')/tm1.SetComponent", "{}", 404},
        {"GET", "Cubes('Sales')?$select=DrillthroughRules", "", 501},
        {"GET", "Cubes('Sales')?$select= Name", "", 400},
        {"GET", "Cubes('Sales')?$expand =Views", "", 400},
        {"GET", kRegion + "/Elements('France')?$expand=Hierarchy($orderby=Name)", "", 400},
        {"GET", "Processes('Load Sales')?$select=Parameters/Nope", "", 400},
        {"GET", kRegion + "/Elements('France')/Attributes?$select=Code,Cur rency", "", 400},
    };
    for (const Case& row : cases) {
        const Reply reply = server.Call(row.method, row.path, row.body);
        EXPECT_EQ(reply.status, row.status) << row.path << " " << row.body;
        EXPECT_THAT(reply.body, testing::StartsWith(R"({"error":{"code":"278","message":")"));
    }
    // Several refused rows tried to create this dimension. The one with a number as an element
    // name goes wrong only deep inside the body, so this shows that nothing half built stays
    // behind.
    EXPECT_FALSE(server.Exists("Dimensions('New')"));
}

TEST_F(StandinOData, UpdatesAllCellsOrNone) {
    const Value before = Units("Japan");
    // Gives the Canada cell a calculated value, which is why the update of Canada below has to be
    // refused.
    server.Cube("Sales").Calculate({"Canada", "100% Wool Cap", "2019", "Units"}, 3.0);
    // The three refusals differ in cause: Europe is a consolidation, Canada is calculated and
    // "five" is not a number. Each request also carried 1 for Japan, which must not have been
    // written.
    EXPECT_EQ(Update("Europe", "5"), 400);
    EXPECT_EQ(Update("Canada", "5"), 400);
    EXPECT_EQ(Update("Kenya", "five"), 400);
    EXPECT_EQ(Units("Japan"), before);

    EXPECT_EQ(Update("Kenya", "2.5"), 204);
    // The text C is accepted where "five" was not, and it leaves the cell empty. Africa therefore
    // adds up to Kenya's 2.5.
    EXPECT_EQ(Update("Côte d''Ivoire", "C"), 204);
    EXPECT_EQ(Units("Japan"), Value(1.0));
    EXPECT_EQ(Units("Côte d'Ivoire"), Value());
    EXPECT_EQ(Units("Africa"), Value(2.5));
}

TEST_F(StandinOData, PatchAppendsToASubsetButReplacesAHierarchy) {
    const std::string bind = R"({"Elements@odata.bind": [")" + kRegion + "/Elements('Kenya')\"]}";
    // A private subset belongs to one user, so the same request fails for another. Without a user
    // name, Call acts for kUser, whose subset is read next.
    EXPECT_EQ(server.Call("PATCH", kRegion + "/PrivateSubsets('Favourites')", bind, "alice").status, 404);
    EXPECT_EQ(server.Call("PATCH", kRegion + "/PrivateSubsets('Favourites')", bind).status, 200);
    EXPECT_THAT(server.Hierarchy("Region").SubsetElements("Favourites", kUser),
                ElementsAre("Japan", "France", "Kenya"));

    const Value france = Units("France");
    // The elements listed here become the whole hierarchy. Those left out disappear from subsets
    // too, so Favourites shrinks from three elements to France.
    const Reply patched = server.Call("PATCH", kRegion, R"({"Elements": [{"Name": "All"}, {"Name": "France"}],
        "Edges": [{"ParentName": "All", "ComponentName": "France", "Weight": 2.0}]})");
    EXPECT_EQ(patched.status, 200);
    EXPECT_THAT(server.Hierarchy("Region").SubsetElements("Favourites", kUser), ElementsAre("France"));
    // France keeps its cells through the patch and counts twice in All because of the weight 2.0.
    // The value must be a number here, as std::get throws for any other alternative.
    EXPECT_EQ(Units("All"), Value(2 * std::get<double>(france)));
    // Adding an element under a removed name must not bring the old cells back.
    server.Hierarchy("Region").Add({"Japan"});
    EXPECT_EQ(Units("Japan"), Value());
}

TEST_F(StandinOData, AProcessZeroesOutAViewOrFails) {
    // Kenya lies below Africa, so zeroing out has to reach the leaves under a consolidation. Japan
    // is outside the rows and Revenue outside the columns, so both must keep their values.
    server.Cube("Sales").View("It's", {.rows = {{"Region", {"Africa"}}}, .columns = {{"Measure", {"Units"}}}});
    // The first line of the script is a comment whose text looks like a statement and must not
    // run. The apostrophe in the view's name is doubled inside the script's literal.
    server.AddProcess("Zero", "# ProcessError;\nViewZeroOut('Sales', 'It''s');");
    server.Post("Processes('Zero')/tm1.Execute", "{}");
    EXPECT_EQ(Units("Kenya"), Value());
    EXPECT_NE(Units("Japan"), Value());
    EXPECT_NE(server.Cube("Sales").Get({"Kenya", "Helmet", "2019", "Revenue"}), Value());

    server.AddProcess("Broken", "\nViewZeroOut('Sales', 'Nope');");
    EXPECT_THAT(server.Call("POST", "Processes('Broken')/tm1.Execute", "{}").body,
                HasSubstr(R"("details":{"ProcessError":"Error: PrologProcedure line (2))"));
}

}  // namespace
}  // namespace standin
