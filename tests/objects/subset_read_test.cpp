#include "foundation/config.h"
#include "foundation/trace_log.h"
#include "objects/subset.h"
#include "support/server_fixture.h"

namespace Vantrel::Qor::Objects {
namespace {

using Definitions::SubsetDefn;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Testing::kAwkwardName;

/// "World(Europe(France) Asia)", with weights after "*" and attribute values after ":".
std::string outline(const MemberList& members) {
    std::vector<std::string> texts;
    for (const auto& member : members) {
        std::string text = member->Name;
        // A weight of 0 leaves no mark, so a text without stars means that no weights were filled
        // in.
        if (member->Weight != 0) text += Utils::format("*%g", member->Weight);
        for (const auto& attribute : member->Attributes) {
            // The "#" tells numbers from strings: Size 1.5 and Code "bee" on b give "b:#1.5:bee".
            // An element without values shows the type's default instead, as in "A:#0:".
            text += (attribute->Type == AttributeType::Numeric ? ":#" : ":") + attribute->Value.GetExactString();
        }
        if (!member->Children.empty()) text += "(" + outline(member->Children) + ")";
        texts.push_back(text);
    }
    return Utils::Join(texts, " ");
}

// Without a subset name, a ServerSubset definition made here counts as incomplete, which the
// validation test relies on.
SubsetDefn defn_of(SubsetType type, const std::string& subset = "") {
    SubsetDefn defn;
    defn.Type = type;
    defn.DimName = defn.HierarchyName = "D";
    defn.Subset = subset;
    return defn;
}

// Order and duplicates are kept, so {"d", "c", "d"} stays three members.
SubsetDefn list_of(std::initializer_list<std::string> names) {
    SubsetDefn defn = defn_of(SubsetType::MemberList);
    for (const auto& name : names) defn.Members.emplace_back(name);
    return defn;
}

// The definition is taken by value, so shared ones such as `stored` stay as they are. Calls can be
// nested, and the inner change is applied first.
template <class Change>
SubsetDefn with(SubsetDefn defn, const Change& change) {
    change(defn);
    return defn;
}

class SubsetRead : public Testing::ServerFixture {
protected:
    // Ragged, and "b" has two parents.
    SubsetRead() {
        // The leaf d hangs directly under Top, beside the consolidations West and East. The leaf b
        // weighs 1 in West and 0.5 in East, so its weight depends on the parent it is shown under.
        // S exists twice, public with "b A c" and private with "d c", so that a mix-up of the two
        // shows in the result.
        server.AddDimension("D", {"b", "A", "c", "d"})
            .Consolidate("Top", {"West", {"East", 2}, {"d", 3}})
            .Consolidate("West", {"b", {"A", -1}})
            .Consolidate("East", {"c", {"b", 0.5}})
            .Attribute("Size", standin::AttributeType::Numeric, {{"b", 1.5}, {"c", 4.0}})
            .Attribute("Code", standin::AttributeType::String, {{"b", "bee"}, {"West", "w"}})
            .Subset("S", {"b", "A", "c"})
            .Subset("S", {"d", "c"}, standin::kUser)
            .Subset("Tree", {"Top", "West", "b", "A", "East", "c", "b", "d"});
    }
    // The settings belong to the library and outlive the fixture, so the batch size must be reset
    // here or it would leak into later tests.
    ~SubsetRead() override { Pylora::SetLibrarySettings({}); }

    // A batch size of 0 reads everything with one request, a positive one reads pages of that many
    // members. It is set on each call, before GetSubset(), so that no value is left over from an
    // earlier read.
    Subset Read(const SubsetDefn& defn, const QueryOptions& options = {}, std::int32_t batchSize = 0) {
        Pylora::SetLibrarySettings({.SubsetBatchSize = batchSize});
        Subset subset;
        subset.SetAPI(api);
        subset.GetSubset(std::make_shared<SubsetDefn>(defn), options);
        return subset;
    }

    const SubsetDefn stored = defn_of(SubsetType::ServerSubset, "S");
    // Without BreakHierarchy the members come back nested under their parents instead of as a flat
    // list.
    const SubsetDefn tree = with(defn_of(SubsetType::ServerSubset, "Tree"), [](auto& d) { d.BreakHierarchy = false; });
};

TEST_F(SubsetRead, AsksOnlyForWhatTheDefinitionNeeds) {
    // The smaller of MemberLimit and Top ends up in $top: 50 against 100 gives 50, and 50 against
    // 2 gives 2. An attribute called "memberINDEX" also requests Index, whatever its letter case.
    // A nested read sends no $orderby even when sorted; it asks for levels and parents instead.
    const struct {
        void (*change)(SubsetDefn&);
        QueryOptions options;
        // What follows the common start of the request, up to its very end, so an unneeded field
        // fails the comparison too.
        const char* selection;
    } cases[] = {
        {[](SubsetDefn&) {}, {}, ")"},
        {[](SubsetDefn& d) { d.DisplayLevel = d.DisplayIndex = d.DisplayParentID = true; },
         {},
         ",Level,Index;$expand=Parents($select=Name))"},
        {[](SubsetDefn& d) { d.Attributes.emplace_back("memberINDEX"); },
         {},
         ",Index,Attributes),Hierarchy($expand=ElementAttributes)"},
        {[](SubsetDefn& d) { d.Caption = "Code"; }, {}, ",Attributes;$expand=Parents($select=Name,Attributes))"},
        {[](SubsetDefn& d) { d.MemberLimit = 50; }, {.Top = 100, .Skip = 200}, ";$top=50;$skip=200)"},
        {[](SubsetDefn& d) { d.MemberLimit = 50; }, {.Top = 2}, ";$top=2)"},
        {[](SubsetDefn& d) { d.SortDirection = SortDirectionType::DESC, d.DisplayDepth = d.DisplayWeight = true; },
         {},
         ";$orderby=Name desc),Hierarchy($expand=Levels,Members($select=Weight,Name;$expand=Parent($select=Name)"
         ";$orderby=Name desc))"},
        {[](SubsetDefn& d) { d.SortDirection = SortDirectionType::ASC, d.BreakHierarchy = false; },
         {},
         ",Level;$expand=Parents($select=Name))"},
    };
    const std::string start = "GET Dimensions('D')/Hierarchies('D')/Subsets('S')?$expand=Elements($select=Name,Type";
    for (const auto& c : cases) {
        // The log grows across reads, and each case must find exactly one line in it.
        server.ClearLog();
        Read(with(stored, c.change), c.options);
        EXPECT_THAT(server.Lines(), ElementsAre(start + c.selection));
    }
}

TEST_F(SubsetRead, GivesTheSameMembersWholeAndInPages) {
    // The inner lambda copies its value, because it is called after the outer one has returned and
    // its parameter is gone.
    const auto sorted = [](SortDirectionType direction) { return [=](SubsetDefn& d) { d.SortDirection = direction; }; };
    const auto limit = [](int count) { return [=](SubsetDefn& d) { d.MemberLimit = count; }; };
    const auto weights = [](SubsetDefn& d) { d.DisplayWeight = true; };
    const SubsetDefn list = list_of({"d", "c", "d", "A", "b"});
    // MemberLimit cuts the list before sorting and Top cuts after it. With a limit of 3, "d c d A
    // b" becomes "d c d" and then "c d d"; S sorted downwards is "c b A", of which a Top of 2
    // leaves "c b". When Skip drops Top from the tree, West, East and d become roots but keep the
    // weights they have in Top.
    const struct {
        SubsetDefn defn;
        QueryOptions options;
        const char* expected;
    } cases[] = {
        {stored, {}, "b A c"},
        {stored, {.IsPrivateSubset = true}, "d c"},
        {with(stored, [](auto& d) { d.Private = true; }), {.SkipValidation = false}, "d c"},
        {with(stored, sorted(SortDirectionType::ASC)), {}, "A b c"},
        {with(stored, sorted(SortDirectionType::DESC)), {.Top = 2}, "c b"},
        {with(stored, weights), {}, "b*1 A*-1 c*1"},
        {with(stored, [](auto& d) { d.DisplayDepth = true, d.Attributes.emplace_back("Size"); }),
         {},
         "b:#1.5 A:#0 c:#4"},
        // The server takes names that differ in blanks and letter case for one.
        {with(stored, [](auto& d) { d.Attributes.emplace_back("SIZE"), d.Attributes.emplace_back("co de"); }),
         {},
         "b:#1.5:bee A:#0: c:#4:"},
        {list, {}, "d c d A b"},
        {list, {.Top = 3, .Skip = 1}, "c d A"},
        {list, {.Skip = 5}, ""},
        {with(with(list, limit(3)), sorted(SortDirectionType::ASC)), {}, "c d d"},
        {with(defn_of(SubsetType::ServerSubset, "Tree"), limit(5)), {}, "Top West b A East"},
        {with(defn_of(SubsetType::MDX), [](auto& d) { d.MDX = "{[D].[East], [D].[A]}"; }), {}, "East A"},
        {with(defn_of(SubsetType::Dimension), sorted(SortDirectionType::ASC)), {.Top = 1}, "A"},
        {tree, {}, "Top(West(b A) East(c b) d)"},
        {with(tree, sorted(SortDirectionType::ASC)), {}, "Top(d East(b c) West(A b))"},
        {with(tree, weights), {.Skip = 1}, "West*1(b*1 A*-1) East*2(c*1 b*0.5) d*3"},
    };
    for (const auto& c : cases) {
        // The sizes cover one request for all, single members, a last page that is partly filled,
        // a page that S fills exactly with its three members, and a page larger than any result
        // here.
        for (const int batchSize : {0, 1, 2, 3, 100}) {
            EXPECT_EQ(outline(Read(c.defn, c.options, batchSize).Members), c.expected) << "batches of " << batchSize;
        }
    }
    // Member lists are read through a temporary subset on the server, and none may be left after
    // all these reads.
    EXPECT_THAT(server.TemporarySubsets(), IsEmpty());
}

TEST_F(SubsetRead, AsksForTheHierarchyWithTheFirstPageOnly) {
    // S has three members, so pages of two take two requests. The second page is not full, which
    // ends the read without a third.
    const Subset subset = Read(with(stored, [](auto& d) { d.DisplayDepth = true; }), {}, 2);

    // The levels are Top, then West and East, then the leaves. The depth from the first page must
    // survive the parsing of the second, which carries no hierarchy.
    EXPECT_EQ(subset.DimensionDepth, 3);
    EXPECT_THAT(server.Lines(), ElementsAre(testing::EndsWith(";$top=2),Hierarchy($expand=Levels)"),
                                            testing::EndsWith(";$top=2;$skip=2)")));
}

// Without the weights asked for, every member would weigh the same.
TEST_F(SubsetRead, RefusesAReplyWithoutTheWeightsItAskedFor) {
    const SubsetDefn weighed = with(stored, [](auto& d) { d.DisplayWeight = true; });
    // The replies lack the hierarchy, then its members, and then hold an object where a list is
    // expected.
    for (const auto& [body, code] : std::vector<std::pair<std::string, std::string>>{
             {R"({"Elements": [{"Name": "A"}]})", "ERR_PARSE_TOKENNOTFOUND"},
             {R"({"Elements": [{"Name": "A"}], "Hierarchy": {}})", "ERR_PARSE_TOKENNOTFOUND"},
             {R"({"Elements": [{"Name": "A"}], "Hierarchy": {"Members": {}}})", "ERR_PARSE_UNEXPECTEDTOKENTYPE"},
         }) {
        server.Script(standin::Next("$expand=Elements"), {.body = body});
        EXPECT_RAISES(code, Read(weighed)) << body;
    }
    // Each scripted reply served one request, so this read gets the server's own answer again. In
    // a flat list b shows its weight in West, not the 0.5 of East.
    EXPECT_EQ(outline(Read(weighed).Members), "b*1 A*-1 c*1");
}

// One name serves as dimension, element and subset, and with a "2" added as hierarchy, so it has
// to survive both in a request's address and inside an MDX expression.
TEST_F(SubsetRead, ReachesElementsWithAwkwardNames) {
    server.AddDimension(kAwkwardName)
        .Alternate(kAwkwardName + "2")
        .Add({kAwkwardName})
        .Subset(kAwkwardName, {kAwkwardName});
    SubsetDefn defn = list_of({kAwkwardName});
    defn.DimName = defn.Subset = kAwkwardName;
    defn.HierarchyName = kAwkwardName + "2";

    for (const SubsetType type : {SubsetType::Dimension, SubsetType::MemberList, SubsetType::ServerSubset}) {
        defn.Type = type;
        EXPECT_EQ(outline(Read(defn).Members), kAwkwardName);
        // GetMDX() must run before the type changes: for the type MDX it returns the definition's
        // own MDX text, which is not filled in yet.
        const SubsetDefn asSet = with(defn, [](auto& d) { d.MDX = d.GetMDX(), d.Type = SubsetType::MDX; });
        EXPECT_EQ(outline(Read(asSet).Members), kAwkwardName) << asSet.MDX;
    }
}

TEST_F(SubsetRead, BuildsHierarchyPathsWithoutACache) {
    const Subset subset = Read(with(list_of({"c"}), [](auto& d) { d.IncludeHierarchy = true; }));
    // The path runs from the outermost ancestor down to the direct parent and leaves out the
    // member itself.
    EXPECT_EQ(outline(subset.Members.at(0)->Hierarchy), "Top East");
}

TEST_F(SubsetRead, ReplacesItsMembersAndKeepsThemByNameOnRequest) {
    Subset subset = Read(list_of({"Top", "b"}), {.ExpandHierarchy = true});
    // A list has no name of its own, so the subset takes that of the temporary one.
    EXPECT_THAT(subset.SubsetName, testing::StartsWith("_tmp_"));

    // The second read on the same object yields just b. Members and SubsetName are replaced, while
    // MembersByName still finds Top from the first read.
    subset.GetSubset(std::make_shared<SubsetDefn>(stored), {.Top = 1});
    subset.Attributes.push_back(std::make_shared<Attribute>("Caption", "N", AttributeType::Alias));
    EXPECT_EQ(subset.MembersByName->at("Top").Type, MemberType::Consolidated);
    EXPECT_EQ(subset.ToJson(false),
              R"({"Version":"4.2","SubsetName":"S","DimensionName":"D","DimensionDepth":0,)"
              R"("Members":[{"Name":"b","Type":"Numeric","Components":[]}],)"
              R"("Attributes":[{"Type":"Alias","Name":"Caption","Value":{"Type":"String","Value":"N"}}]})");
}

TEST_F(SubsetRead, RefusesAnIncompleteDefinitionBeforeReading) {
    // Each definition passes the checks of the rows before it and fails at its own: the first has
    // no dimension, the later ones have D but lack what their type needs.
    const std::pair<SubsetDefn, const char*> cases[] = {
        {SubsetDefn(), "ERR_SUBSET_DIMENSIONNOTSPECIFIED"},
        {defn_of(SubsetType::MemberList), "ERR_SUBSET_MEMBERSNOTSPECIFIED"},
        {defn_of(SubsetType::MDX), "ERR_SUBSET_MDXNOTSPECIFIED"},
        {defn_of(SubsetType::ServerSubset), "ERR_SUBSET_NOTSPECIFIED"},
        {defn_of(SubsetType::ServerSubset, "Missing"), "ERR_SUBSET_NOTFOUND"},
        {defn_of(SubsetType::Library), "ERR_NOTIMPLEMENTED"},
    };
    for (const auto& c : cases) {
        for (const int batchSize : {0, 2}) EXPECT_RAISES(c.second, Read(c.first, {.SkipValidation = false}, batchSize));
    }
    // No request for elements may go out, with or without paging.
    EXPECT_THAT(server.Lines("Elements"), IsEmpty());
}

TEST_F(SubsetRead, DeletesItsTemporarySubsetAfterAFailure) {
    const std::pair<standin::Reply, const char*> cases[] = {
        {standin::ErrorReply(500, "no"), "ERR_TM1_ERROR"},
        {{.body = R"({"Elements": [)"}, "ERR_TM1_INVALIDRESPONSE"},
        {{.body = "{}"}, "ERR_PARSE_TOKENNOTFOUND"},
        {{.body = R"({"Elements": {}})"}, "ERR_PARSE_UNEXPECTEDTOKENTYPE"},
        {{.body = R"({"Elements": [{"Name": 1}]})"}, "ERR_PARSE_TOKENNOTFOUND"},
    };
    for (const auto& c : cases) {
        // Page 1 runs with a batch size of 0, so the single request fails. Page 2 runs with a
        // batch size of 1, so b arrives and the request for c fails, when part of the result has
        // already been read.
        for (const int page : {1, 2}) {
            server.Script(standin::Nth(page, "$expand=Elements"), c.first);
            EXPECT_RAISES(c.second, Read(list_of({"b", "c"}), {}, page - 1));
            EXPECT_THAT(server.TemporarySubsets(), IsEmpty());
        }
    }
}

TEST_F(SubsetRead, KeepsTheFirstErrorWhenTheDeletionFailsToo) {
    // The empty object makes the read fail first; the deletion of the temporary subset then fails
    // as well, and its error must not replace the one that explains the problem.
    server.Script(standin::Next("$expand=Elements"), {.body = "{}"});
    server.Inject(standin::Every("DELETE"), standin::Fault::Unavailable);
    EXPECT_RAISES("ERR_PARSE_TOKENNOTFOUND", Read(list_of({"b"})));
}

TEST_F(SubsetRead, StopsWhenAborted) {
    Subset subset;
    subset.SetAPI(api);
    // The abort comes while the request is being served, and the hook supplies no reply of its
    // own. The subset is built by hand here because the hook needs the object during the read.
    server.Hook(standin::Next("$expand=Elements"),
                [&](const standin::Request&) { return subset.Abort(), std::nullopt; });

    EXPECT_RAISES("ERR_ABORT", subset.GetSubset(std::make_shared<SubsetDefn>(list_of({"b"}))));
    // The deletion has to go through even though the subset is already aborted.
    EXPECT_THAT(server.TemporarySubsets(), IsEmpty());
}

TEST_F(SubsetRead, TracesTheRequestAndItsResult) {
    const Testing::TempDir folder;
    Utils::Config config;
    config.SetBool("Configuration/Logging/Enabled", true);
    config.SetString("Configuration/Logging/LogFile", folder.Path("log.txt"));
    config.SetString("Configuration/Logging/TraceFile", folder.Path("trace.txt"));
    config.SetString("Configuration/Logging/Flags/Subsets", "Trace");
    const auto log = std::make_shared<Log::TraceLog>();
    log->Initialize(config);
    g_TraceLog.Set(log);

    Read(list_of({"West", "c"}));
    // Closing comes before reading, so that everything logged is in the file.
    log->Close();
    EXPECT_THAT(folder.Read("trace.txt"), testing::AllOf(HasSubstr("Subset members [2] requested from dimension [D]."),
                                                         HasSubstr("Subset reponse generated."), HasSubstr("West")));
}

/// Parses elements given as "name/level/parent/parent...".
Subset nested(const std::vector<std::string>& elements) {
    // "x/0/P" becomes {"Name":"x","Level":0,"Parents":[{"Name":"P"}]}. Names go into the JSON
    // unescaped, so they must not contain quotes, and a slash would split them.
    std::vector<std::string> entries;
    for (const std::string& element : elements) {
        const auto parts = Utils::Split(element, '/');
        // Name and level are required, since the parents are taken from the third part on; with
        // just two parts the list is empty.
        std::vector<std::string> parents(parts.begin() + 2, parts.end());
        for (std::string& parent : parents) parent = Utils::format(R"({"Name":"%s"})", parent);
        entries.push_back(
            Utils::format(R"({"Name":"%s","Level":%s,"Parents":[%s]})", parts[0], parts[1], Utils::Join(parents, ",")));
    }
    Subset subset;
    subset.parse(with(SubsetDefn(), [](auto& d) { d.BreakHierarchy = false; }),
                 std::make_shared<std::string>(R"({"Elements":[)" + Utils::Join(entries, ",") + "]}"));
    return subset;
}

TEST(SubsetOrder, IgnoresLetterCaseAndKeepsEqualNamesInReplyOrder) {
    const auto reply = std::make_shared<std::string>(
        R"({"Elements":[{"Name":"b"},{"Name":"A"},{"Name":"é"},{"Name":"C"},{"Name":"a"}]})");
    // "A" stands before "a" in both directions because the reply has them so; descending order is
    // therefore not simply the ascending one reversed. Byte order would put "C" before "b".
    for (const auto& [direction, expected] :
         {std::pair{SortDirectionType::ASC, "A a b C é"}, std::pair{SortDirectionType::DESC, "é C b A a"}}) {
        SubsetDefn defn;
        defn.SortDirection = direction;
        Subset subset;
        subset.parse(defn, reply);
        EXPECT_EQ(outline(subset.Members), expected);
    }
}

TEST(SubsetNesting, HangsAMemberUnderItsNearestOpenParent) {
    // In the first row x precedes P and so stays a root. In the second, Q has the same level as P
    // and closes it, so y finds no open parent. In the third, P takes the first x, T the second,
    // and the last becomes a root, as both already have one. The fourth shows that a member naming
    // itself as parent does not end up in a loop.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"x/0/P", "P/1", "y/0/P"}, "x P(y)"},
        {{"P/1", "x/0/P", "Q/1", "y/0/P"}, "P(x) Q y"},
        {{"T/2", "P/1/T", "x/0/P/T", "x/0/P/T", "x/0/P/T"}, "T(P(x) x) x"},
        {{"P/1/P", "Q/0/P", "P/-1/Q"}, "P(Q(P))"},
    };
    for (const auto& [elements, expected] : cases) EXPECT_EQ(outline(nested(elements).Members), expected);
}

TEST(SubsetNesting, CopesWithAnyDepth) {
    constexpr int kDepth = 40'000;
    std::vector<std::string> elements;
    // Each element names the next higher number as its parent. The topmost names 40001, which is
    // not in the reply, and becomes the single root.
    for (int level = kDepth; level > 0; --level) elements.push_back(Utils::format("%d/%d/%d", level, level, level + 1));

    const Subset subset = nested(elements);
    ASSERT_EQ(subset.Members.size(), 1);
    // outline() calls itself once per level, so the depth is checked through ToJson(). The closing
    // brackets show 1 inside 2 inside 3.
    EXPECT_THAT(subset.ToJson(false), HasSubstr(R"("Components":[{"Name":"1","Type":"Numeric","Components":[]}]}]})"));
}

}  // namespace
}  // namespace Vantrel::Qor::Objects
