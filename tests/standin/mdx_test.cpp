#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "standin/server.h"

namespace standin {
namespace {

// The values of all members called `key`, in order, joined by blanks and without their quotes.
std::string values_of(const std::string& json, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    std::string values;
    for (std::size_t at = json.find(marker); at != std::string::npos; at = json.find(marker, at)) {
        at += marker.size();
        values += (values.empty() ? "" : " ") + json.substr(at, json.find_first_of(",}", at) - at);
    }
    std::erase(values, '"');
    return values;
}

class StandinMdx : public testing::Test {
protected:
    StandinMdx() {
        server.AddDimension("R")
            .Consolidate("All", {"Net", "Plus"})
            .Consolidate("Net", {"a", {"b]", -1}})
            .Consolidate("Plus", {{"a", 0.5}, "ç"})
            .Subset("It's", {"ç", "a"})
            .Alternate("Alt")
            .Consolidate("Twice", {{"b]", 2}});
        server.AddDimension("Y", {"y1", "y2"}).Consolidate("Ys", {"y1", "y2"});
        server.AddDimension("M", {"m1", "m2", "m3"}).Add({"text"}, ElementType::String);
        server.AddCube("C", {"R", "Y", "M"})
            .Set({"a", "y1", "m1"}, 10.0)
            .Set({"b]", "y1", "m1"}, 3.0)
            .Set({"b]", "y1", "m2"}, 4.0)
            .Set({"ç", "y2", "m3"}, 100.0)
            .Set({"Net", "y1", "text"}, "note");
    }

    Reply Execute(const std::string& mdx, const std::string& user = kUser) {
        return server.Call("POST", "ExecuteMDX?$expand=Axes($expand=Tuples($expand=Members($select=Name))),Cells",
                           R"({"MDX": ")" + mdx + "\"}", user);
    }

    Server server;
};

TEST_F(StandinMdx, EvaluatesSets) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{}", ""},
        {"{{ [R].[R].Members }}", "All Net a b] Plus a ç"},
        {"TM1SubsetAll([R])", "All Net Plus a b] ç"},
        {"{[r].[B]]], [R].[R].[a], {}}", "b] a"},
        {"{ TM1SubsetToSet( [R].[R], 'It''s' ) }", "ç a"},
        {"Head([R].[Alt].Members)", "Twice"},
        {"head({[R].[a], [R].[Net]}, 5)", "a Net"},
        {"Distinct({[R].[a], [R].[Net], [R].[A]})", "a Net"},
        {"TM1FILTERBYPATTERN(TM1SubsetAll([R]), '*L*')", "All Plus"},
        {"TM1FILTERBYPATTERN(TM1SubsetAll([R]), '?')", "a ç"},
        {"{[R].[a], [R].[ç]}*{[Y].[y1], [Y].[y2]}", "a y1 a y2 ç y1 ç y2"},
    };
    for (const auto& row : cases) {
        const Reply reply = Execute("select " + row.first + " on columns from [C]");
        EXPECT_EQ(reply.status, 201) << reply.body;
        EXPECT_EQ(values_of(reply.body, "Name"), row.second) << row.first;
    }
}

TEST_F(StandinMdx, AddsUpByWeightAndSuppressesZeros) {
    struct Case {
        std::string rows, columns, slicer, members, cells;
    };
    const std::string leaves = "{[R].[a], [R].[b]]], [R].[ç]}";
    const std::vector<Case> cases = {
        {"{[R].[Net], [R].[Plus], [R].[All]}", "{[M].[m1], [M].[m3]}", " where ([Y].[Y].[Ys])", "m1 m3 Net Plus All Ys",
         "7 null 5 100 12 100"},
        {"{[R].[Alt].[Twice]}", "{[M].[m1]}", "", "m1 Twice", "6"},
        {"{[R].[Net], [R].[All]}", "{[M].[text]}", "", "text Net All", "note "},
        {"non empty " + leaves, "{[M].[m2], [M].[m3]}", " where ([Y].[y1])", "m2 m3 b] y1", "4 null"},
        {leaves, "non empty [M].Members", " where ([Y].[y2])", "m3 a b] ç y2", "null null 100"},
        {"{[R].[a]}", "{nonempty({[M].[m1], [M].[m2], [M].[m3]})}", " where ([Y].[y1])", "m1 m2 a y1", "10 null"},
        {"non empty {[R].[ç]}", "{[M].[m1]}", "", "m1", ""},
    };
    for (const Case& row : cases) {
        const std::string mdx = "select " + row.rows + " on rows, " + row.columns + " on columns from [C]" + row.slicer;
        const Reply reply = Execute(mdx);
        EXPECT_EQ(values_of(reply.body, "Name"), row.members) << mdx;
        EXPECT_EQ(values_of(reply.body, "Value"), row.cells) << mdx;
    }
}

// Zeros that cancel out are as empty as no data, and a text is not added up into a consolidation.
TEST_F(StandinMdx, NonEmptyLooksAtWhatTheCellsAddUpTo) {
    server.Cube("C").Set({"a", "y2", "m2"}, 6.0).Set({"b]", "y2", "m2"}, 6.0).Set({"a", "y2", "text"}, "leaf note");
    const std::string texts = "{[R].[a], [R].[Net]} * {[M].[text]}";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{[R].[Net], [R].[Plus], [R].[All]} where ([Y].[y2], [M].[m2])", "Plus All y2 m2"},
        {"{[R].[Net], [R].[Plus]} where ([Y].[Ys], [M].[m2])", "Net Plus Ys m2"},
        {"{[M].[m2]} where ([Y].[y2], [R].[Net])", "y2 Net"},
        {texts + " where ([Y].[y2])", "a text y2"},
        {texts + " where ([Y].[y1])", "Net text y1"},
        {texts + " where ([Y].[Ys])", "Ys"},
    };
    for (const auto& row : cases) {
        const std::string set = row.first.substr(0, row.first.find(" where"));
        const std::string slicer = row.first.substr(set.size());
        const Reply reply = Execute("select {nonempty(" + set + ")} on columns from [C]" + slicer);
        EXPECT_EQ(values_of(reply.body, "Name"), row.second) << row.first << reply.body;
    }
}

TEST_F(StandinMdx, RefusesOtherMdx) {
    server.Hierarchy("R").MdxSubset("Loop", "TM1SubsetToSet([R], 'Loop')");
    for (const std::string columns : {"{[R].[nope]}", "{[R].[b]]}", "{[R].[a], [Y].[y1]}", "{[R].[a]} * {[R].[ç]}",
                                      "TM1SubsetToSet([R], 'Loop')", "{[M].[m1]}", "{[R].[a]}.", "{[R].[a]} on"}) {
        EXPECT_EQ(Execute("select " + columns + " on columns from [C] where ([M].[m2])").status, 400) << columns;
    }
}

// Valid MDX that is not evaluated here is not called wrong: the reply names what is missing.
TEST_F(StandinMdx, NamesWhatItDoesNotEvaluate) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"select {[R].[Net].Children} on columns from [C]", ".Children"},
        {"select {[R].[a]} dimension properties [R].[Code] on columns from [C]", "DIMENSION PROPERTIES"},
        {"select TM1Sort([R].Members, ASC) on columns from [C]", "TM1Sort"},
        {"select {Descendants([R].[All])} on columns from [C]", "Descendants"},
        {"with member [M].[x] as 1 select {[M].[x]} on columns from [C]", "WITH"},
        {"select {[R].[a]} on columns, {[Y].[y1]} on rows, {[M].[m1]} on pages from [C]", "pages"},
        {"select {[R].[a]} on columns from [C] cell properties value", "CELL PROPERTIES"},
    };
    for (const auto& [mdx, construct] : cases) {
        const Reply reply = Execute(mdx);
        EXPECT_EQ(reply.status, 501) << mdx;
        EXPECT_THAT(reply.body, testing::HasSubstr(construct)) << mdx;
    }
    server.Hierarchy("R").MdxSubset("Kids", "{[R].[Net].Children}");
    EXPECT_EQ(server.Call("GET", "Dimensions('R')/Hierarchies('R')/Subsets('Kids')/Elements").status, 501);
}

TEST_F(StandinMdx, ACellsetIsASnapshotOfWhatItsUserSees) {
    server.AddUser({"eve", "secret"});
    server.Cube("C").HideFrom("eve", "R", "a");
    const std::string mdx = "select {[R].[a], [R].[b]]], [R].[Net]} on columns from [C]";
    EXPECT_EQ(values_of(Execute(mdx, "eve").body, "Value"), "null 3 -3");

    const std::string cellset = "Cellsets('" + values_of(Execute(mdx).body, "ID") + "')";
    server.Cube("C").Calculate({"b]", "y1", "m1"}, "#N/A");
    EXPECT_EQ(values_of(server.Read(cellset + "?$expand=Cells($top=5;$skip=1)"), "Value"), "3 7");
    EXPECT_EQ(values_of(server.Read(cellset + "?$expand=Cells/$count"), "Cells@odata.count"), "3");
    EXPECT_FALSE(server.Exists(cellset, "eve"));
    EXPECT_EQ(values_of(Execute(mdx).body, "Value"), "10 #N/A #N/A");
}

}  // namespace
}  // namespace standin
