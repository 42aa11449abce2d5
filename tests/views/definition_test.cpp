#include <set>

#include "definitions/mdx.h"
#include "view_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using Definitions::ViewDefn;
using ::testing::ElementsAre;

Texts names(const Definitions::SubsetDefn& axis) {
    Texts list;
    for (const auto& member : axis.Members) list.push_back(member.Name);
    return list;
}

// The row axis may be called ROWS, 1, AXIS(1) or AXIS ( 1 ), in either case and after any of the
// blanks shown. The same words do not count inside brackets, quotes or comments, nor as the start
// of a longer word such as ROWSX. In [b].[y]]on rows] the doubled bracket belongs to the name, so
// the name goes on to the last bracket. An unclosed bracket gives false.
TEST(MdxQuery, TellsWhetherItHasRows) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"SELECT {[a].[x]} ON COLUMNS, {[b].[y]} ON ROWS FROM [c]", true},
        {"select {[a].[x]} on 0, {[b].[y]} on 1 from [c]", true},
        {"SELECT {[a].[x]} ON AXIS(0), {[b].[y]} ON AXIS ( 1 ) FROM [c]", true},
        {"SELECT\n{[a].[x]}\tON\nROWS FROM [c]", true},
        {"SELECT {[a].[x]} ON COLUMNS FROM [c] WHERE ([b].[y])", false},
        {"SELECT {[a].[on rows]} ON COLUMNS FROM [c ON 1] WHERE ([b].[y]]on rows])", false},
        {"SELECT {TM1FILTERBYPATTERN({[a].Members}, ' on rows')} ON 0 FROM [c] /* on rows */ // on 1", false},
        {"-- ON ROWS\nSELECT {[a].[x]} ON COLUMNS FROM [c]", false},
        {"SELECT {[a].[x]} ON COLUMNS, {[b].[y]} ON ROWSX FROM [c]", false},
        {"SELECT {[a].[x]} ON COLUMNS FROM [c", false},
    };
    for (const auto& [mdx, rows] : cases) EXPECT_EQ(Definitions::HasRowAxis(mdx), rows) << mdx;
}

TEST(ViewCacheKey, HasItsForm) {
    ViewDefn defn;
    // An empty method name and a row limit of 0 leave the underscore and the 0.
    EXPECT_EQ(defn.GetCacheKey(), "_0");
    defn.MethodName = "a-b";
    defn.RowLimit = -5;
    // A minus sign becomes a 1, in the name as in the number: "a-b" turns into "a1b" and -5 into
    // "15".
    EXPECT_EQ(defn.GetCacheKey(), "a1b_15");

    // FNV-1a of "a" ends in 0x8601ec8c; a member list has type 1. Only row members are lowered.
    EXPECT_EQ(Define("C", {Axis("D", {"A"})}, {})->GetCacheKey(), "V_12046694259");
    // Read as a signed number, 0x8601ec8c is -2046694260. The type adds 1, which gives
    // -2046694259, and the minus sign becomes the leading 1 of "12046694259". The second member of
    // the title, "other", leaves the key as it is.
    EXPECT_EQ(Define("C", {}, {}, {Axis("D", {"a", "other"})})->GetCacheKey(), "V_12046694259");
    // A title member keeps its case, so "A" does not hash like "a" here, although it does among
    // the rows.
    EXPECT_NE(Define("C", {}, {}, {Axis("D", {"A"})})->GetCacheKey(), "V_12046694259");
    EXPECT_EQ(Define("C", {}, {Axis("D", SubsetType::MDX, "A"), Axis("E", {"x"})})->GetCacheKey(), "V_12046694257");
}

// Each change leaves the short key as it was but has to give another identity. The first one
// changes nothing and stands for the base definition, so a change that the identity overlooked
// would fall together with it and make the set smaller.
TEST(ViewCacheIdentity, TellsApartWhatTheKeyConfuses) {
    const std::vector<std::function<void(ViewDefn&)>> changes{
        [](ViewDefn&) {},
        [](ViewDefn& d) { d.CubeName = "Other"; },
        [](ViewDefn& d) { d.SuppressZerosOnRows = false; },
        [](ViewDefn& d) { d.SuppressZerosOnColumns = true; },
        [](ViewDefn& d) { std::swap(d.Rows[0].Members[0], d.Rows[0].Members[1]); },
        [](ViewDefn& d) { d.Rows[0].Members.resize(4, Definitions::MemberDefn("twice")); },
        [](ViewDefn& d) { d.Rows[0].HierarchyName = "Other"; },
        [](ViewDefn& d) { d.Rows[0].Attributes.emplace_back("Code"); },
        [](ViewDefn& d) { d.Rows[0].Caption = "Code"; },
        [](ViewDefn& d) { d.Rows[0].IncludeHierarchy = true; },
        [](ViewDefn& d) { d.Rows[0].FillGapsRToL = false; },
        [](ViewDefn& d) {
            // Strung together without a separator, x and yz read the same as the base's xy and z,
            // so the identity has to keep the borders between names.
            d.Columns[0] = Definitions::ViewColumnDefn(Axis("M", {"x", "yz"}));
        },
        [](ViewDefn& d) { d.Titles[0].Subset = "Other"; },
        [](ViewDefn& d) { d.EnableMappings = true; },
        [](ViewDefn& d) { d.EnableMappings = true, d.Mappings[0].Formula = "${Columns[1].Value}"; },
    };
    std::set<std::string> keys;
    std::set<std::string> identities;
    for (const auto& change : changes) {
        // The definition is built afresh for each change, so that no change carries over into the
        // next.
        const auto defn =
            Define("C", {Axis("D", {"a", "b"})}, {Axis("M", {"xy", "z"})}, {Axis("T", SubsetType::ServerSubset, "S")});
        defn->Mappings.emplace_back().Formula = "${Columns[0].Value}";
        change(*defn);
        keys.insert(defn->GetCacheKey());
        identities.insert(defn->GetCacheIdentity());

        // ExpandTemplate writes the resolved formula into the mapping. If the identity took that
        // in, a definition would stop matching its own cache entry once it had been read.
        const std::string before = defn->GetCacheIdentity();
        Objects::ExpandTemplate(defn->Mappings[0], {});
        EXPECT_EQ(defn->GetCacheIdentity(), before);
    }
    // One key stands for all the definitions, while there are as many identities as changes.
    EXPECT_EQ(keys.size(), 1);
    EXPECT_EQ(identities.size(), changes.size());
}

// Fetches definitions from the server and executes stored views in the manner of ViewFixture.
class StoredView : public ViewFixture {
protected:
    // The flag, the threshold and the client have to be set before defn.Get, which works with
    // them.
    ViewDefn Get(const std::string& cube, const std::string& view, bool isPrivate = false, int threshold = 0) const {
        ViewDefn defn;
        defn.IsPrivate = isPrivate;
        defn.LargeSubsetThreshold = threshold;
        defn.SetAPI(api);
        defn.Get(cube, view);
        return defn;
    }

    // Takes a copy and clears its axes, so the rows can come from nothing but the view stored
    // under that name, and the caller's definition stays whole.
    Texts RowsOfStored(ViewDefn defn) const {
        defn.ViewType = ViewType::ServerView;
        defn.Titles.clear();
        defn.Rows.clear();
        defn.Columns.clear();
        return RowsOf(*Read(std::make_shared<ViewDefn>(defn)));
    }
};

TEST_F(StoredView, NativeViewReadsBackWithAwkwardNames) {
    const std::string& odd = kAwkwardName;
    // The subset lists the odd name first, because a title takes the first member of its set. With
    // "plain" as the title the value below would be 8 instead of 7.
    server.AddDimension(odd, {"plain", odd}).Subset(odd, {odd, "plain"});
    server.AddCube(odd, {"City", odd, "Month"}).Set({"Bern", odd, "Mar"}, 7.0).Set({"Bern", "plain", "Mar"}, 8.0);

    // MDX doubles a closing bracket inside a bracketed name; left single, it would end the name
    // early.
    const std::string mdx_name = "[" + Utils::replaceString(odd, "]", "]]") + "]";
    for (const auto& title : {Axis(odd, {odd}), Axis(odd, SubsetType::ServerSubset, odd),
                              Axis(odd, SubsetType::MDX, "{" + mdx_name + "." + mdx_name + "}")}) {
        const auto defn =
            Define(odd, {Axis("City", SubsetType::ServerSubset, "Leaves")}, {Axis("Month", {"Jan", "Mar"})}, {title});
        // The type in the name keeps the three views apart, as they belong to the same cube.
        defn->ViewName = odd + std::to_string(static_cast<int>(title.Type));
        // The MDX round is stored as a private view, so both kinds of view are covered.
        defn->IsPrivate = title.Type == SubsetType::MDX;
        defn->SuppressZerosOnColumns = true;
        NewView()->CreateView(defn);

        // Two columns exceed the threshold of 1. They are marked for it, yet both names are kept,
        // unlike a row list, which is cut.
        const ViewDefn stored = Get(odd, defn->ViewName, defn->IsPrivate, 1);
        EXPECT_EQ(stored.Titles.at(0).DimName, odd);
        EXPECT_THAT(names(stored.Titles[0]), ElementsAre(odd));
        EXPECT_EQ(stored.Rows.at(0).Subset, "Leaves");
        EXPECT_THAT(names(stored.Columns.at(0)), ElementsAre("Jan", "Mar"));
        EXPECT_TRUE(stored.Columns[0].IsAboveThreshold && stored.Columns[0].UseOriginalViewSubset);
        EXPECT_TRUE(stored.SuppressZerosOnRows && stored.SuppressZerosOnColumns);
        // January has no value for this title and its column is suppressed, which leaves the 7 of
        // March.
        EXPECT_THAT(RowsOfStored(stored), ElementsAre("Bern|7"));
        EXPECT_THAT(RowsOf(*Read(defn)), ElementsAre("Bern|7"));
    }
    // Neither the creation nor the reads may leave a temporary subset behind on the server.
    EXPECT_THAT(server.TemporarySubsets(), ElementsAre());
}

TEST_F(StoredView, TheAliasOfEveryAxisReadsBack) {
    // Rows and columns get different aliases, so that mixing up the two would show.
    auto rows = Axis("City", {"Oslo"});
    rows.Alias = "Code";
    auto columns = Axis("Month", {"Jan"});
    columns.Alias = "Short";
    NewView()->CreateView(Define("Plan", {rows}, {columns}, {Axis("Version")}));
    const ViewDefn stored = Get("Plan", "V");
    EXPECT_EQ(stored.Rows.at(0).Alias, "Code");
    EXPECT_EQ(stored.Columns.at(0).Alias, "Short");
}

// Month without members selects the whole dimension. The row of Oslo then has four values: 1 for
// Jan, nothing for Feb, 10.5 for Mar and the text of Note.
TEST_F(StoredView, AWholeDimensionAxisHoldsEveryMember) {
    const auto defn = Define("Plan", {Axis("City", {"Oslo"})}, {Axis("Month")}, {Axis("Version", {"Actual"})});
    defn->SuppressZerosOnRows = false;
    NewView()->CreateView(defn);
    EXPECT_THAT(RowsOfStored(*defn), ElementsAre("Oslo|1||10.5|cold"));
}

TEST_F(StoredView, RowListThatIsCutShortIsMarked) {
    NewView()->CreateView(Define("Plan", {Axis("City", {"Oslo", "Bern", "Lima"})}, {Axis("Month")}, {Axis("Version")}));
    // Of three cities, a threshold of 2 keeps two and marks the axis, while a threshold of 3 keeps
    // all three and marks nothing.
    for (const int threshold : {2, 3}) {
        const auto cities = Get("Plan", "V", false, threshold).Rows.at(0);
        EXPECT_EQ(cities.Members.size(), threshold);
        EXPECT_EQ(cities.IsAboveThreshold && cities.UseOriginalViewSubset, threshold == 2);
    }
    // A negative threshold goes to the server as it stands, and the refusal comes from there.
    EXPECT_RAISES("ERR_TM1_ERROR", Get("Plan", "V", false, -2));
    EXPECT_THAT(server.Last().target, testing::HasSubstr("%3b$top=-2%29"));
}

// Two entries of one dimension make one row; the element beyond the threshold is only ever the last of an entry.
TEST_F(StoredView, ARowOfTwoEntriesLosesOnlyTheElementBeyondTheThresholdOfEach) {
    // The view has to exist before Get is called; its rows come from the scripted replies below.
    server.Post("Cubes('Plan')/Views",
                R"j({"@odata.type": "#ibm.tm1.api.v1.NativeView", "Name": "V", "FormatString": ""})j");
    const auto entry = [](const Texts& elements) {
        Texts listed;
        for (const std::string& element : elements) listed.push_back(R"j({"Name": ")j" + element + R"j("})j");
        return R"j({"Subset": {"Hierarchy": {"Name": "A", "Dimension": {"Name": "A"}}, "Elements": [)j" +
               Utils::Join(listed, ", ") + "]}}";
    };
    // The threshold is 2 for each entry and not for the sum. 1,2,3 followed by 4 loses the 3 and
    // gives 1,2,4, whereas 1,2 followed by 3,4 keeps all four and is not marked as cut.
    const std::vector<std::tuple<Texts, Texts, Texts, bool>> cases{
        {{"1", "2", "3"}, {"4"}, {"1", "2", "4"}, true},
        {{"1"}, {"2", "3", "4"}, {"1", "2", "3"}, true},
        {{"1", "2"}, {"3", "4"}, {"1", "2", "3", "4"}, false},
        {{"1", "2", "3"}, {"4", "5", "6"}, {"1", "2", "4", "5"}, true},
    };
    for (const auto& [first, second, members, cut] : cases) {
        server.Script(standin::Next("$expand"), {200, R"j({"Rows": [)j" + entry(first) + ", " + entry(second) + "]}"});
        const ViewDefn defn = Get("Plan", "V", false, 2);
        ASSERT_EQ(defn.Rows.size(), 1);
        EXPECT_EQ(names(defn.Rows[0]), members) << Utils::Join(first, ",") << " " << Utils::Join(second, ",");
        EXPECT_EQ(defn.Rows[0].IsAboveThreshold, cut);
    }
}

// The definition has both an MDX text and axes. Had the axes won, the rows would be the cities of
// the Leaves subset and not Europe.
TEST_F(StoredView, MdxGoesBeforeTheAxes) {
    const auto defn = Plan();
    defn->MDX =
        "SELECT {[Month].[Jan]} ON COLUMNS,\n\t{[City].[Europe]} ON ROWS FROM [Plan] WHERE ([Version].[Actual])";
    NewView()->CreateView(defn);
    EXPECT_EQ(Get("Plan", "V").MDX, defn->MDX);
    EXPECT_THAT(RowsOfStored(*defn), ElementsAre("Europe|3"));
}

TEST_F(StoredView, CreationSendsItsExactBodyAndRefusesLibrarySubsets) {
    auto rows = Axis("City", SubsetType::MDX, "{[City].[Oslo]}");
    rows.Alias = "Co\"de";
    const auto defn = Define("Plan", {rows}, {Axis("Month", {"Jan"})}, {Axis("Version")});
    // The scripted reply takes the place of the model's, so the test is about the text of the
    // request alone. The quote in the alias must arrive escaped, and the title without members
    // must arrive as an expression together with its selected element.
    server.Script(standin::Next("/Views"), {201, "{}"});
    NewView()->CreateView(defn);
    EXPECT_EQ(server.Last("POST Cubes('Plan')/Views").body,
              R"j({ "@odata.type":"ibm.tm1.api.v1.NativeView","SuppressEmptyColumns":false,"SuppressEmptyRows":true,)j"
              R"j("FormatString":"0.#########","Name":"V", "Columns":[  { "Subset" : {"Elements@odata.bind": [)j"
              R"j("Dimensions('Month')/Hierarchies('Month')/Elements('Jan')" ], )j"
              R"j("Hierarchy@odata.bind" : "Dimensions('Month')/Hierarchies('Month')" } } ],)j"
              R"j("Rows":[  { "Subset" : {"Alias": "Co\"de", "Expression": "{[City].[Oslo]}", )j"
              R"j("Hierarchy@odata.bind" : "Dimensions('City')/Hierarchies('City')" } } ],)j"
              R"j("Titles":[  { "Subset" : {"Expression": "{[Version].[Version].Members}", )j"
              R"j("Hierarchy@odata.bind" : "Dimensions('Version')/Hierarchies('Version')" }, )j"
              R"j("Selected@odata.bind" : "Dimensions('Version')/Hierarchies('Version')/Elements('Actual')" } ] })j");

    defn->Columns[0].Type = SubsetType::Library;
    EXPECT_RAISES("ERR_NOTIMPLEMENTED", NewView()->CreateView(defn));
    // A bare View, not set up by NewView, fails with the code for saving before the library subset
    // matters.
    EXPECT_RAISES("ERR_VIEW_SAVEFAILED", Objects::View().CreateView(defn));
}

TEST_F(StoredView, OddRepliesAreReadAsFarAsTheyGo) {
    server.Post("Cubes('Plan')/Views",
                R"j({"@odata.type": "#ibm.tm1.api.v1.NativeView", "Name": "V", "FormatString": ""})j");
    // The parts of a wrong kind are passed over: an object for the columns, a number for the MDX,
    // and two of the three titles.
    server.Script(standin::Every("$expand"), {200, R"j({"SuppressEmptyRows": "yes", "Columns": {}, "MDX": 5,
        "Titles": [{"Selected": null}, 7, {"Selected": {"Name": "t"}}],
        "Rows": [{"Subset": {"Hierarchy": {"Name": "A", "Dimension": {"Name": "A"}}, "Elements": [{"Name": "1"}]}},
                 {"Subset": {"Hierarchy": {"Name": "B", "Dimension": {"Name": "A"}}, "Expression": "e", "Name": "n"}},
                 {"Subset": null},
                 {"Subset": {"Hierarchy": {"Name": "A", "Dimension": {"Name": "A"}}, "Elements": [{"Name": "2"}]}}]})j"});
    const ViewDefn defn = Get("Plan", "V");
    EXPECT_TRUE(defn.SuppressZerosOnRows);
    EXPECT_TRUE(defn.Columns.empty() && defn.MDX.empty());
    ASSERT_EQ(defn.Titles.size(), 1);
    // The two entries of A in hierarchy A become one row axis at the place of the later one, so
    // hierarchy B of the same dimension comes first.
    ASSERT_EQ(defn.Rows.size(), 2);
    // The entry has both an expression and a name; the expression is taken and the name left out.
    EXPECT_EQ(defn.Rows[0].MDX + defn.Rows[0].Subset, "e");
    EXPECT_THAT(names(defn.Rows[1]), ElementsAre("1", "2"));
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
