#include <future>

#include "cache_fixture.h"

namespace Vantrel::Qor::Cache {
namespace {

using Objects::Member;
using Objects::MemberList;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr const char* kOff = R"("Enabled": false)";

std::string Describe(const MemberList& members);

/// Everything that a member carries, to any depth.
std::string Describe(const Member& member) {
    std::string text = Utils::format("%s '%s' type %d level %d index %d weight %s", member.Name, member.Caption,
                                     static_cast<int>(member.Type), member.Level, member.Index, member.Weight);
    for (const auto& attribute : member.Attributes) {
        text += Utils::format(" %s:%d:%d=%s", attribute->Name, static_cast<int>(attribute->Type),
                              static_cast<int>(attribute->Value.type), attribute->Value.GetExactString());
    }
    if (member.Parent) text += " parent(" + Describe(*member.Parent) + ")";
    if (!member.DimensionParents.empty()) text += " parents(" + Describe(member.DimensionParents) + ")";
    if (!member.Hierarchy.empty()) text += " path(" + Describe(member.Hierarchy) + ")";
    if (!member.Children.empty()) text += " children(" + Describe(member.Children) + ")";
    return text;
}

std::string Describe(const MemberList& members) {
    std::string text;
    for (const auto& member : members) text += Describe(*member) + "\n";
    return text;
}

std::string Describe(const Objects::View& view) {
    std::string text;
    for (const auto& title : view.TitleDimensions) text += Describe({title->Member});
    for (const auto& row : view.RowDimensions) text += Describe(row->Members);
    for (const auto& column : view.ColumnDimensions) text += Describe(column->Members);
    for (const auto& column : view.Columns) text += column->ID + " '" + column->Name + "'\n";
    return text;
}

using Option = void (*)(SubsetDefn&);
constexpr Option kAttributes = [](SubsetDefn& defn) {
    for (const char* name : {"Title", "Area", "Missing"}) defn.Attributes.emplace_back(name);
};
constexpr Option kFacts = [](SubsetDefn& defn) {
    for (const char* name : {"MemberLevel", "membertype", "MemberIndex"}) defn.Attributes.emplace_back(name);
};
constexpr Option kParentID = [](SubsetDefn& defn) {
    defn.DisplayParentID = true;
    defn.Attributes.emplace_back("ParentID");
};
constexpr Option kCaption = [](SubsetDefn& defn) { defn.Caption = "Title"; };
constexpr Option kWeight = [](SubsetDefn& defn) { defn.DisplayWeight = true; };
constexpr Option kNested = [](SubsetDefn& defn) { defn.BreakHierarchy = false; };
constexpr Option kPath = [](SubsetDefn& defn) { defn.IncludeHierarchy = true; };
constexpr Option kFullPath = [](SubsetDefn& defn) {
    defn.IncludeHierarchy = defn.IncludeAttributesInHierarchy = defn.IncludeMemberInHierarchy = true;
};

const std::vector<std::vector<Option>> kCombinations{
    {kAttributes},
    {kCaption},
    {kWeight},
    {kPath},
    {kFacts, kParentID},
    {kPath, kAttributes},
    {kPath, kCaption, kWeight},
    {kFullPath, kAttributes, kFacts},
    {kNested, kAttributes, kFacts, kCaption, kWeight},
    {kNested, kFullPath, kAttributes, kParentID, kWeight},
};

class MembersTest : public CacheFixture {
protected:
    /// Reads with the cache off, cold, warm, filled at start-up, and absent.
    void ExpectOneAnswer(const std::function<std::string()>& read) {
        Start(kOff);
        const std::string off = read();
        Start();
        EXPECT_EQ(read(), off) << "cold";
        EXPECT_EQ(read(), off) << "warm";
        cache->LoadDimension("Default", "Region", 60);
        EXPECT_EQ(read(), off) << "loaded whole";
        Objects::g_DataCache.Set(nullptr);
        EXPECT_EQ(read(), off) << "no cache";
    }

    SubsetDefn Stored(const Names& elements) {
        const std::string name = "Stored" + std::to_string(++_subsets);
        server.Hierarchy("Region").Subset(name, elements);
        SubsetDefn defn = Listing("Region", {}, {"Title"});
        defn.Type = SubsetType::ServerSubset;
        defn.Subset = name;
        kFullPath(defn);
        kWeight(defn);
        return defn;
    }

private:
    int _subsets = 0;
};

class SameAnswerTest : public MembersTest, public testing::WithParamInterface<const char*> {};

TEST_P(SameAnswerTest, Subsets) {
    for (const auto& options : kCombinations) {
        SCOPED_TRACE(&options - kCombinations.data());
        SubsetDefn defn = Listing("Region", {});
        defn.HierarchyName = GetParam();
        for (const Option option : options) option(defn);
        ExpectOneAnswer([&] { return Describe(Read(defn)); });
    }
    EXPECT_THAT(server.TemporarySubsets(), IsEmpty());
}

TEST_P(SameAnswerTest, Views) {
    for (const auto& options : kCombinations) {
        SCOPED_TRACE(&options - kCombinations.data());
        const auto defn = std::make_shared<ViewDefn>(Sales({}, {"Units", "Revenue"}));
        defn->SuppressZerosOnRows = false;
        defn->IsFlattened = options.size() % 2 == 0;
        defn->Rows[0].HierarchyName = GetParam();
        for (const Option option : options) {
            option(defn->Titles[0]);
            option(defn->Rows[0]);
            option(defn->Columns[0]);
        }
        ExpectOneAnswer([&] {
            return Describe(*facade.GetView(std::make_shared<Objects::ViewRequestContext>(defn, nullptr, nullptr)));
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Hierarchies, SameAnswerTest, testing::Values("Region", "Climate"));

TEST_F(MembersTest, PathsRunFromTheRootThroughTheLastParentAndAreFilledToTheDepth) {
    Start();
    const auto path = [&](const char* region, bool self, bool repeat, bool atFront) {
        return PathOf(region, [&](SubsetDefn& defn) {
            defn.IncludeMemberInHierarchy = self;
            defn.FillGapsInHierarchy = repeat;
            defn.FillGapsRToL = atFront;
        });
    };
    EXPECT_EQ(path("Belgium", false, false, false), "World/Europe/Benelux");
    EXPECT_EQ(path("Turkey", false, false, false), "World/Asia/");
    EXPECT_EQ(path("Antarctica", true, false, false), "World/Antarctica//");
    EXPECT_EQ(path("Antarctica", true, false, true), "//World/Antarctica");
    EXPECT_EQ(path("Antarctica", true, true, false), "World/Antarctica/Antarctica/Antarctica");
    EXPECT_EQ(path("Antarctica", true, true, true), "World/World/World/Antarctica");
    EXPECT_EQ(path("World", false, true, false), "//");
    EXPECT_EQ(PathOf("Belgium", [](SubsetDefn& defn) { defn.HierarchyName = "Climate"; }), "All/Mild");
}

TEST_F(MembersTest, MembersGetTypedAttributesOnceAndAncestorsGetTheirs) {
    Start();
    SubsetDefn defn = Listing("Region", {"Holland", "Belgium", "Belgium"}, {"Title", "Area"});
    for (const Option option : {kFullPath, kCaption, kWeight}) option(defn);
    const MemberList members = Read(defn);

    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[0]->Weight, -1);
    for (const auto& belgium : {members[1], members[2]}) {
        EXPECT_EQ(belgium->Caption, "BE");
        ASSERT_EQ(belgium->Attributes.size(), 2);
        EXPECT_EQ(belgium->Attributes[1]->Type, AttributeType::Numeric);
        EXPECT_EQ(belgium->Attributes[1]->Value.GetDouble(), 30.5);
        ASSERT_EQ(belgium->Hierarchy.size(), 4);
        EXPECT_EQ(belgium->Hierarchy[0]->Caption, "Everywhere");
        EXPECT_EQ(belgium->Hierarchy[1]->Attributes.at(0)->Value.GetString(), "Old World");
    }
}

TEST_F(MembersTest, OnlyMissesAreFetchedAndAWarmEntryCostsNoRequest) {
    Start("", R"("Subsets": {"BatchSize": 3})");
    const SubsetDefn four = Stored({"Belgium", "Holland", "Belgium", "Turkey", "Japan"});
    Pylora::SetLibrarySettings({});
    // Four leaves in two batches, then Benelux and Asia, then Europe and World.
    EXPECT_EQ(Requests([&] { Read(four); }, "POST"), 4);
    EXPECT_EQ(Requests([&] { Read(four); }), 1);
    EXPECT_EQ(Requests([&] { Read(Stored({"Japan", "Antarctica"})); }, "POST"), 1);
    EXPECT_THAT(server.Last("POST").body, testing::AllOf(HasSubstr("Antarctica"), testing::Not(HasSubstr("Japan"))));
}

TEST_F(MembersTest, AWholeDimensionLoadsInBatchesWhateverItsName) {
    server.AddDimension(kAwkwardName)
        .Consolidate("Top", {"a", "b", "c", "d"})
        .Subset("All", {"a", "b", "c", "d", "Top"});
    Start("", R"("Subsets": {"BatchSize": 2})");
    Pylora::SetLibrarySettings({});
    cache->LoadDimension("Default", kAwkwardName, 60);

    const Names pages = server.Lines("?$expand=Elements");
    ASSERT_EQ(pages.size(), 3);
    EXPECT_THAT(pages[0],
                testing::EndsWith("?$expand=Elements($select=Name,Attributes,Type,Level,Index;$expand=Parents("
                                  "$select=Name,Attributes,Type,Level,Index);$top=2),Hierarchy($expand="
                                  "Members($select=Weight,Name))"));
    EXPECT_THAT(pages[2], testing::EndsWith(";$top=1;$skip=4)"));
    EXPECT_THAT(server.TemporarySubsets(), IsEmpty());

    SubsetDefn defn = Stored({});
    defn.DimName = defn.HierarchyName = kAwkwardName;
    defn.Subset = "All";
    EXPECT_EQ(Requests([&] { EXPECT_EQ(Read(defn).at(3)->Hierarchy.at(0)->Name, "Top"); }), 1);
}

TEST_F(MembersTest, AnEntryIsStaleOnlyUntilItExpires) {
    const auto title = [&] {
        return Read(Listing("Region", {"Belgium"}, {"Title"})).at(0)->Attributes.at(0)->Value.GetString();
    };
    const auto rename = [&](const char* text) {
        server.Hierarchy("Region").Attribute("Title", standin::AttributeType::String, {{"Belgium", text}});
    };
    Start(R"("SessionCache": {"TimeToLive": 600})");
    EXPECT_EQ(title(), "BE");
    rename("second");
    cache->CleanupCache(After(500));
    EXPECT_EQ(title(), "BE");
    cache->CleanupCache(After(600));
    EXPECT_EQ(title(), "second");

    // Even if no cleanup has come by.
    cache->LoadDimension("Default", "Region", 0);
    rename("third");
    EXPECT_EQ(title(), "third");
}

TEST_F(MembersTest, AReaderKeepsItsAncestorsWhenTheEntryExpiresUnderIt) {
    Start();
    const SubsetDefn defn = Stored({"Belgium"});
    standin::Gate lastAncestor = server.Hold(standin::Nth(4, "POST"));
    auto reader = std::async(std::launch::async, [&] { return Read(defn); });
    ASSERT_TRUE(lastAncestor.WaitFor());
    cache->CleanupCache(After(10000));
    lastAncestor.Release();
    EXPECT_EQ(reader.get().at(0)->Hierarchy.at(2)->Name, "Benelux");
}

TEST_F(MembersTest, AFailureAtAnyRequestIsReportedAndSpoilsNothing) {
    const SubsetDefn defn = Stored({"Belgium", "Turkey"});
    Start();
    std::string expected;
    const std::size_t requests = Requests([&] { expected = Describe(Read(defn)); });

    for (const auto fault : {standin::Fault::InternalError, standin::Fault::Drop}) {
        for (std::size_t n = 1; n <= requests; ++n) {
            SCOPED_TRACE(n);
            Start();
            server.Inject(standin::Nth(n), fault);
            Testing::ErrorOf([&] { EXPECT_EQ(Describe(Read(defn)), expected); });
            server.ClearScripts();
            EXPECT_EQ(Describe(Read(defn)), expected);
            EXPECT_THAT(server.TemporarySubsets(), IsEmpty());
        }
    }
}

TEST_F(MembersTest, AReplyThatDoesNotHoldTheRequestedElementsIsAnError) {
    const SubsetDefn defn = Stored({"Belgium"});
    Start();
    for (const auto& [reply, code] : std::vector<std::pair<std::string, std::string>>{
             {"<html>", "ERR_PARSE_TOKENNOTFOUND"},
             {R"({"Elements": {}})", "ERR_PARSE_UNEXPECTEDTOKENTYPE"},
             {R"({"Elements": [], "Hierarchy": {"Members": []}})", "ERR_SUBSET_MEMBERNOTFOUND"},
             {R"({"Elements": [{"Name": "Belgium"}, 7]})", "ERR_PARSE_TOKENNOTFOUND"},
             // Without its parents it would stand at the top, without its attributes it would have none.
             {R"({"Elements": [{"Name": "Belgium", "Attributes": {}}]})", "ERR_PARSE_TOKENNOTFOUND"},
             {R"({"Elements": [{"Name": "Belgium", "Parents": []}]})", "ERR_PARSE_TOKENNOTFOUND"},
             {R"({"Elements": [{"Name": "Belgium", "Parents": {}, "Attributes": {}}]})",
              "ERR_PARSE_UNEXPECTEDTOKENTYPE"},
             // Without the weights asked for, every member would weigh the same.
             {R"({"Elements": [{"Name": "Belgium", "Parents": [], "Attributes": {}}]})", "ERR_PARSE_TOKENNOTFOUND"},
         }) {
        server.Script(standin::Next("?$expand=Elements($select=Name,Attributes"), {.body = reply});
        EXPECT_EQ(Testing::ErrorOf([&] { Read(defn); }).code, code) << reply;
    }

    server.Script(standin::Next("?$expand=Elements($select=Name,Attributes"),
                  {.body = R"({"Elements": [{"Name": "Belgium", "Attributes": {}, "Parents": [{"Name": "Belgium"}]}],
                                  "Hierarchy": {"Members": [{"Name": "Belgium", "Weight": 1}]}})"});
    EXPECT_EQ(Read(defn).at(0)->Hierarchy.size(), 4) << "an element that is its own parent";
}

TEST_F(MembersTest, AClientOfAnotherServerOrUserStillGetsItsOwnAnswer) {
    const auto title = [&] {
        return Read(Listing("Region", {"Belgium"}, {"Title"})).at(0)->Attributes.at(0)->Value.GetString();
    };
    Start();
    EXPECT_EQ(title(), "BE");

    standin::Server other;
    other.AddDimension("Region", {"Belgium"})
        .Attribute("Title", standin::AttributeType::String, {{"Belgium", "other"}});
    facade.SetConnection(Utils::format(R"({"Name": "Default", "TM1ODataUrl": "%s"})", other.Url()));
    EXPECT_EQ(title(), "other");

    // The configured user cannot log in, but the reader can.
    Start();
    server.AddUser({.name = standin::kUser, .passport = "changed"});
    SwitchToGuest();
    EXPECT_EQ(title(), "BE");
}

}  // namespace
}  // namespace Vantrel::Qor::Cache
