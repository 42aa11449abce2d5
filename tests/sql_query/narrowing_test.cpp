/*
 * Checks how the conditions and limits of a statement are turned into a smaller request to the
 * server, and that the rows are still those that SQL asks for. LastMdx and the server's log show
 * what was sent, while RowsOf is compared with Expected or with values worked out by hand. The
 * tests rearrange the definition, the announced columns, the mappings and the server's cubes
 * before they query. Where a condition cannot be carried out, the statement has to fail and must
 * not return rows as if the condition were not there.
 */
#include "foundation/numbers.h"
#include "query_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using Narrowing = QueryFixture;

TEST_F(Narrowing, SendsTheSelectionToTheServerAndLeavesTheHostsDefinitionAlone) {
    defn->RowDims->at(1)->Subset = "";
    // Kenya and kenya are one name to the server and are sent once, whereas the blanks in ' World
    // ' are kept. In a LIKE pattern _ becomes ? and % becomes *, and a doubled quote stays doubled
    // so that it cannot end the MDX string. The prefixes mdx: and subset: are recognised in
    // capitals too and stand for a set, not a name.
    const std::pair<const char*, const char*> cases[] = {
        {"Region IN ('Kenya', 'A;B', 'kenya') OR Region = ' World '",
         "Distinct({TM1FILTERBYPATTERN(TM1SubsetAll([Region]), 'Kenya'),TM1FILTERBYPATTERN(TM1SubsetAll([Region]), "
         "'A;B'),TM1FILTERBYPATTERN(TM1SubsetAll([Region]), ' World ')})"},
        {"YEAR = 2019", "Distinct({TM1FILTERBYPATTERN(TM1SubsetAll([Year]), '2019')})"},
        {"product LIKE 'R_ad%'')'", "TM1FILTERBYPATTERN([Product].Members, 'R?ad*'')')"},
        {"Region = ' MDX:{[Region].[Europe]} '", "non empty {[Region].[Europe]}*"},
        {"Region = 'Pacific' AND Region = 'Subset:Continents'", "TM1SubsetToSet( [Region].[Region], 'Continents' )"},
    };
    for (const auto& [condition, mdx] : cases) {
        RowsOf(std::string("SELECT * FROM Sales WHERE ") + condition);
        EXPECT_THAT(LastMdx(), HasSubstr(mdx));
    }
    EXPECT_THAT(RowsOf("SELECT DISTINCT Region FROM Sales WHERE Region = 'subset:Continents' AND Region < 'B'"),
                ElementsAre("Africa", "Americas"));
    // Region and Year are free here, so the 40 pairs show that the selections above have left no
    // trace in the host's definition.
    EXPECT_EQ(RowsOf("SELECT DISTINCT Region, Year FROM Sales").size(), 40U);
    // A name stays a name, and no member has this one.
    EXPECT_THAT(RowsOf("SELECT * FROM Sales WHERE Region = 'Kenya]}*{[Year].[2019'"), testing::IsEmpty());
}

TEST_F(Narrowing, ANamedMemberComesOnceWhateverItsParents) {
    // Without its subset the dimension lists France twice, under different parents. A WHERE names
    // the member and gets its 32 rows once. HAVING is applied after the rows are read, so it still
    // counts 64.
    defn->RowDims->at(0)->Subset = "";
    EXPECT_THAT(RowsOf("SELECT COUNT(*) FROM Sales WHERE Region = 'France'"), ElementsAre("32"));
    EXPECT_THAT(RowsOf("SELECT COUNT(*) FROM Sales GROUP BY Region HAVING Region = 'France'"), ElementsAre("64"));
}

// The blanks at either end of a text are part of the name that it asks for.
TEST_F(Narrowing, KeepsTheBlanksAroundAName) {
    server.AddDimension("Team", {" lead", "trail ", "mid"});
    server.AddDimension("Figure", {"Score"});
    server.AddCube("Scores", {"Team", "Figure"})
        .Set({" lead", "Score"}, 3.0)
        .Set({"trail ", "Score"}, 5.0)
        .Set({"mid", "Score"}, 7.0);
    // The cube is now Scores, but the statements go on reading Sales, which is the view's name and
    // therefore also the name of the table in the reference.
    defn = std::make_shared<QorObjects::QorViewDefn>();
    defn->CubeName = "Scores";
    AddAxis(defn->RowDims, "Team");
    AddAxis(defn->ColumnDims, "Figure");
    Announce({"Team:String", "Score:Numeric"});
    const std::string reference = folder.Path("scores.db");
    PlainSqlite(reference,
                "CREATE TABLE Sales (Team TEXT, Score REAL);"
                "INSERT INTO Sales VALUES (' lead', 3), ('trail ', 5), ('mid', 7)");

    // ' lead' and 'lead' are different names, so the second alone finds nothing: a count of 0 and
    // a sum of null. The pair is listed in both orders, so that neither spelling can displace the
    // other.
    for (const char* condition : {"Team = ' lead'", "Team = 'lead'", "Team IN ('trail ', 'mid')",
                                  "Team IN ('trail', ' lead ')", "Team = ' lead' OR Team = 'trail '",
                                  "Team IN (' lead', 'lead')", "Team IN ('lead', ' lead')", "Team LIKE ' l%'"}) {
        const std::string sql = std::string("SELECT COUNT(*), SUM(Score) FROM Sales WHERE ") + condition;
        EXPECT_EQ(RowsOf(sql), PlainSqlite(reference, sql)) << condition;
    }
}

TEST_F(Narrowing, ALimitReachesTheServerOnlyWhereItIsTheAnswer) {
    RowsOf("SELECT TOP 3 Units FROM Sales WHERE Region = 'mdx:{[Region].[Kenya]}'");
    // $top counts cells: three rows with two values each make 6. The limit may be sent because a
    // set given as MDX is not checked again afterwards.
    EXPECT_EQ(server.Count("$top=6"), 1U);
    // The database checks the names that the server found, and may drop some of the rows.
    server.ClearLog();
    // The log is cleared first, so a $top from the statement before it cannot be counted here.
    RowsOf("SELECT TOP 3 Units FROM Sales WHERE Region = 'kenya'");
    EXPECT_EQ(server.Count("$top="), 0U);

    // The published limit holds for a statement that has neither a condition nor a limit.
    defn->RowLimit = 5;
    // The limit applies to the rows that are read and not to the rows of the answer, hence a count
    // of 5 in a single row. A condition lifts it, giving all 320, and a limit in the statement
    // replaces it, giving 7 and not 5.
    EXPECT_THAT(RowsOf("SELECT COUNT(*) FROM Sales"), ElementsAre("5"));
    EXPECT_THAT(RowsOf("SELECT COUNT(*) FROM Sales WHERE Units > 0"), ElementsAre("320"));
    EXPECT_EQ(RowsOf("SELECT * FROM Sales LIMIT 7").size(), 7U);
}

TEST_F(Narrowing, PicksATitle) {
    MakeYearATitle();
    const std::string total = "SELECT SUM(Units) FROM Sales";
    // As a title, Year has one member at a time and is no longer a column. Without a condition it
    // is 2019.
    EXPECT_EQ(RowsOf(total), Expected(total + " WHERE Year = 2019"));
    // Four ways to pick the same member. The pattern '%20' is allowed because it fits a single
    // year, while one that fits several or none is refused in the next test.
    for (const char* condition :
         {"Year = 2020", "Sales.Year IN ('2020', 2020)", "\"Year\" LIKE '%20'", "Year = 'mdx:{[Year].[2020]}'"}) {
        EXPECT_EQ(RowsOf(total + " WHERE " + condition), Expected(total + " WHERE Year = 2020")) << condition;
    }
}

TEST_F(Narrowing, NeverIgnoresACondition) {
    MakeYearATitle();
    // A title takes exactly one member, so two years, none, or contradictory ones cannot be met.
    // Other cases put the condition where it cannot become a selection, such as under OR, outside
    // a subquery or in one half of a UNION. Double quotes matter: by default SQLite takes a quoted
    // name that fits no column as a text, so "Measure" <> 'Units' would hold for all rows instead
    // of failing.
    for (const char* sql : {
             "SELECT * FROM Sales WHERE Year IN (2019, 2020)",
             "SELECT * FROM Sales WHERE Year LIKE '202%'",
             "SELECT * FROM Sales WHERE Year LIKE 'none%'",
             "SELECT * FROM Sales WHERE Year = 'mdx:{}'",
             "SELECT * FROM Sales WHERE Year = ''",
             "SELECT * FROM Sales WHERE Year = 2019 AND \"Year\" = 2020",
             "SELECT * FROM Sales WHERE 'Year' <> '2019'",
             "SELECT * FROM Sales WHERE \"Year\" = '2020' OR Region = 'Kenya'",
             "SELECT * FROM Sales WHERE \"Measure\" <> 'Units'",
             "SELECT * FROM (SELECT * FROM Sales) s WHERE \"Year\" = '2020'",
             "SELECT Units FROM Sales WHERE \"Year\" = 2020 UNION SELECT Units FROM Sales",
             "SELECT * FROM Sales WHERE Region = 'subset:Continents' OR Units > 0",
             "SELECT * FROM Sales WHERE Region <> 'mdx:{[Region].[Kenya]}'",
             "SELECT SUM(\"Revenue\") FROM Sales WHERE Measure = 'Units'",
         }) {
        EXPECT_THAT(FailureOf(sql), testing::AnyOf(HasSubstr("no such column"), HasSubstr("dimension ["))) << sql;
    }
    EXPECT_THAT(Objects(), testing::IsEmpty());
}

TEST_F(Narrowing, KeepsValuesUnderTheirOwnHeadings) {
    const std::string where = " FROM Sales WHERE Region = 'Kenya' AND Product = 'Helmet' AND Year = 2019";
    // Choosing one measure leaves the column of the other in place with nulls, so Revenue does not
    // slip under the heading Units.
    EXPECT_EQ(RowsOf("SELECT *" + where + " AND Measure = 'Revenue'"),
              Expected("SELECT Region, Product, Year, NULL, Revenue" + where));
    EXPECT_THAT(FailureOf("SELECT *" + where + " AND Measure = 'Cost'"), HasSubstr("[Cost]"));

    // The announced order decides the order of SELECT *, even where values come before dimensions.
    Announce({"Revenue:Numeric", "Region:String"});
    EXPECT_EQ(RowsOf("SELECT *" + where), Expected("SELECT Revenue, Region" + where));
    // A heading that is no member's name takes the values of the member in its position, here
    // Units, and can be selected by that heading.
    Announce({"Region:String", "Product:String", "Year:String", "Pieces sold:Numeric", "Revenue:Numeric"});
    EXPECT_EQ(RowsOf("SELECT *, \"Pieces sold\"" + where), Expected("SELECT *, Units" + where));
    // Without an announced list a column named in the statement can still be found, but * cannot
    // be expanded.
    columns = nullptr;
    EXPECT_EQ(RowsOf("SELECT Units" + where), Expected("SELECT Units" + where));
    EXPECT_THAT(FailureOf("SELECT *, 1" + where), HasSubstr("announced"));
}

TEST_F(Narrowing, ASuppressedColumnIsNullAndMovesNoOther) {
    // The new member has no values, so with suppression the server leaves its column out of the
    // result. Units then comes first among the values and must still be shown as the second, with
    // null under Returns.
    server.Hierarchy("Measure").Add({"Returns"});
    *defn->ColumnDims->at(0)->Members = {"Returns", "Units"};
    defn->SuppressZerosOnColumns = true;
    Announce({"Region:String", "Product:String", "Year:String", "Returns:Numeric", "Units:Numeric"});
    EXPECT_THAT(RowsOf("SELECT *, Returns FROM Sales LIMIT 1"), ElementsAre("France|Road Bike|2018|null|10|null"));
}

TEST_F(Narrowing, ARuleErrorIsNullAndNotZero) {
    // The value next to it, 10 in Units, must not be affected by the error.
    server.Cube("Sales").Calculate({"France", "Road Bike", "2018", "Revenue"}, "#N/A");
    EXPECT_THAT(RowsOf("SELECT * FROM Sales LIMIT 1"), ElementsAre("France|Road Bike|2018|10|null"));
}

TEST_F(Narrowing, ANameMatchesInBothOfItsSpellings) {
    // A closing bracket is doubled inside an MDX name, so the dimension is sent as [Cost
    // [Centre]]]. In SQL it answers to that name and to CostCentre, and the measure to "Margin %"
    // and to MarginPct. North and South add up to 3, North and Year to 5.
    server.AddDimension("Cost [Centre]", {"North", "South", "Year"});
    server.AddDimension("Figure", {"Margin %"});
    const auto cube = server.AddCube("Costs", {"Cost [Centre]", "Figure"});
    cube.Set({"North", "Margin %"}, 1.0).Set({"South", "Margin %"}, 2.0).Set({"Year", "Margin %"}, 4.0);
    defn = std::make_shared<QorObjects::QorViewDefn>();
    defn->CubeName = "Costs";
    AddAxis(defn->RowDims, "Cost [Centre]");
    AddAxis(defn->ColumnDims, "Figure");
    Announce({"CostCentre:String", "Margin %:Numeric"});

    EXPECT_THAT(RowsOf("SELECT SUM(\"Margin %\") FROM Sales WHERE CostCentre LIKE '%th'"), ElementsAre("3"));
    EXPECT_THAT(LastMdx(), HasSubstr("([Cost [Centre]]].Members, '*th')"));
    EXPECT_THAT(RowsOf("SELECT SUM(MarginPct) FROM Sales WHERE \"Cost [Centre]\" <> 'South'"), ElementsAre("5"));
}

TEST_F(Narrowing, ANumericAttributeKeepsItsDigitsAndIsComparedAsANumber) {
    server.Hierarchy("Region").Attribute("Share", standin::AttributeType::Numeric,
                                         {{"France", 12.0}, {"Germany", 1e-9}, {"Japan", 7.5}});
    defn->RowDims->at(0)->Attributes->emplace_back(std::make_shared<QorObjects::QorAttributeDefn>())->Name = "Share";
    Announce(
        {"Region:String", "Product:String", "Year:String", "Units:Numeric", "Revenue:Numeric", "RegionShare:Numeric"});
    EnableCache();
    // Compared as numbers the order is 1e-9, 7.5, 12, while as texts 12 would come before 7.5. A
    // fixed number of decimals would turn 1e-9 into 0, and the condition would drop it.
    const std::string sql = "SELECT DISTINCT RegionShare FROM Sales WHERE RegionShare > 0 ORDER BY RegionShare";
    const Rows expected{Utils::NumberText(1e-9), "7.5", "12"};
    EXPECT_EQ(RowsOf(sql), expected);
    // The first run has filled the cache, so this one shows that the digits also survive being
    // stored.
    EXPECT_EQ(RowsOf(sql), expected) << "from the cached table";

    EnableMappings();
    auto& mapping = *defn->Mappings->emplace_back(std::make_shared<QorObjects::QorMapping>());
    mapping.ColumnName = "RegionShare";
    mapping.Formula = "${RowDimensions[0].Attributes[0].Value}";
    EXPECT_EQ(RowsOf(sql), expected);
}

TEST_F(Narrowing, AColumnMappedToSomethingElseIsComparedAsItIsShown) {
    EnableMappings();
    auto& region = *defn->RowDims->at(0);
    region.Attributes->emplace_back(std::make_shared<QorObjects::QorAttributeDefn>())->Name = "Currency";
    // The Region column now shows the currency, so the condition has to be compared with EUR and
    // not sent as the name of a region. Two regions with 32 rows each give 64.
    defn->Mappings->at(0)->Formula = "${RowDimensions[0].Attributes[0].Value}";
    EXPECT_THAT(RowsOf("SELECT COUNT(*) FROM Sales WHERE Region = 'EUR'"), ElementsAre("64"));
    EXPECT_THAT(RowsOf("SELECT Units FROM Sales WHERE Measure = 'Units' LIMIT 1"), ElementsAre("10"));
    // Revenue would land under the heading Units, because the mappings fix which value goes where,
    // so the statement is refused.
    EXPECT_THAT(FailureOf("SELECT * FROM Sales WHERE Measure = 'Revenue'"), HasSubstr("into column [Units]"));
}

// A search for each name would cost the server more than one list of all names.
TEST_F(Narrowing, ALongListKeepsTheNamesThatMembersHave) {
    // Together with the 26 letters below this makes 31 names. Top* and Fran?e contain the server's
    // wildcards but are meant literally, so they match no member. The two spellings of Japan lead
    // to one entry in the set.
    std::string names = "'Top*', 'Fran?e', 'japan', 'Japan', 'Kenya'";
    for (char c = 'A'; c <= 'Z'; ++c) names += std::string(", '") + c + "'";
    const std::string sql = "SELECT COUNT(*), SUM(Units) FROM Sales WHERE Region IN (" + names + ")";
    EXPECT_EQ(RowsOf(sql), Expected(sql));
    EXPECT_THAT(LastMdx(), HasSubstr("Distinct({[Region].[Region].[japan],[Region].[Region].[Kenya]})"));
    std::string unknown = "'Top*'";
    for (char c = 'A'; c <= 'Z'; ++c) unknown += std::string(", '") + c + "'";
    const std::string none = "SELECT COUNT(*) FROM Sales WHERE Region IN (" + unknown + ")";
    // When no name is left, the count must be 0. An empty list must not be taken for the absence
    // of a condition.
    EXPECT_EQ(RowsOf(none), Expected(none));
}

TEST_F(Narrowing, CopesWithAHundredThousandAlternatives) {
    std::string sql = "SELECT COUNT(*) FROM Sales WHERE Year = 2019";
    // One level of nesting for each alternative would be 100,000 deep, more than a recursive walk
    // could be expected to survive. The repetitions add no rows: two years with 80 rows each give
    // 160.
    for (int i = 0; i < 100000; ++i) sql += " OR Year=2020";
    EXPECT_THAT(RowsOf(sql), ElementsAre("160"));
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
