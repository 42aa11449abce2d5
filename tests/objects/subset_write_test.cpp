#include "objects/subset.h"
#include "support/server_fixture.h"

namespace Vantrel::Qor::Objects {
namespace {

using Definitions::SubsetDefn;
using testing::ElementsAre;
using Testing::kAwkwardName;

class SubsetWrite : public Testing::ServerFixture {
protected:
    // The alias has a quote in its name, so it breaks any JSON or address it is put into
    // unescaped.
    SubsetWrite() {
        subset.SetAPI(api);
        defn->DimName = defn->HierarchyName = defn->Subset = kAwkwardName;
        hierarchy.Attribute("Al\"ias", standin::AttributeType::Alias);
    }

    // Just the address and the privacy are taken over from `defn`; everything else must come from
    // the server. Private is set before parse() because a private and a public subset can share a
    // name.
    SubsetDefn ReadBack() const {
        SubsetDefn stored;
        stored.SetAPI(api);
        stored.Private = defn->Private;
        stored.parse(defn->DimName, defn->HierarchyName, defn->Subset);
        return stored;
    }

    standin::HierarchyHandle hierarchy = server.AddDimension(kAwkwardName, {"a b", kAwkwardName});
    std::shared_ptr<SubsetDefn> defn = std::make_shared<SubsetDefn>();
    Subset subset;
};

TEST(SubsetMdx, StandsForEachKindOfDefinition) {
    SubsetDefn defn;
    defn.DimName = "D]";
    defn.HierarchyName = "H";
    defn.Subset = "O'Hara";
    defn.MDX = "{x}";
    // A definition whose type was never set and that has no members gives the empty set, even
    // though its MDX is filled in.
    EXPECT_EQ(defn.GetMDX(), "{}");

    defn.Members = {Definitions::MemberDefn("A"), Definitions::MemberDefn("a]b")};
    // All fields are filled for every row, so the type alone decides which are used. A closing
    // bracket within a name is doubled, so "D]" becomes [D]]], and a quote is doubled within the
    // quoted subset name.
    const std::pair<SubsetType, const char*> cases[] = {
        {SubsetType::Dimension, "{ [D]]].[H].Members }"},
        {SubsetType::MemberList, "{[D]]].[H].[A],[D]]].[H].[a]]b]}"},
        {SubsetType::MDX, "{x}"},
        {SubsetType::Library, ""},
        {SubsetType::ServerSubset, "{ TM1SubsetToSet( [D]]].[H], 'O''Hara' ) }"},
    };
    for (const auto& [type, expected] : cases) {
        defn.Type = type;
        EXPECT_EQ(defn.GetMDX(), expected);
    }
}

TEST_F(SubsetWrite, StoresAndReplacesAMemberList) {
    defn->Private = true;
    defn->Alias = "Al\"ias";
    defn->Members = {Definitions::MemberDefn(kAwkwardName), Definitions::MemberDefn("a b")};
    subset.CreateSubset(defn);

    const SubsetDefn stored = ReadBack();
    EXPECT_EQ(stored.GetMDX(), defn->GetMDX());
    EXPECT_EQ(stored.Alias, "Al\"ias");
    EXPECT_EQ(stored.MDX, "");
    // The order is that of the definition, the reverse of the order in the dimension.
    EXPECT_THAT(hierarchy.SubsetElements(kAwkwardName, standin::kUser), ElementsAre(kAwkwardName, "a b"));

    // A list replaces what the subset held, be it elements or an expression.
    defn->Members = {Definitions::MemberDefn("a b")};
    subset.PatchSubset(defn);
    EXPECT_THAT(hierarchy.SubsetElements(kAwkwardName, standin::kUser), ElementsAre("a b"));
    // This leaves an expression in the subset, which the next patch with a list has to clear.
    defn->Type = SubsetType::Dimension;
    subset.PatchSubset(defn);
    defn->Type = SubsetType::MemberList;
    defn->Members = {Definitions::MemberDefn(kAwkwardName)};
    subset.PatchSubset(defn);
    EXPECT_THAT(hierarchy.SubsetElements(kAwkwardName, standin::kUser), ElementsAre(kAwkwardName));
    EXPECT_EQ(ReadBack().MDX, "");
}

TEST_F(SubsetWrite, DropsTheLinksOfAListBeforeBindingAnotherAndRestoresThemWhenRefused) {
    const standin::HierarchyHandle d = server.AddDimension("D", {"a", "b"});
    defn->DimName = defn->HierarchyName = "D";
    defn->Subset = "S";
    defn->Members = {Definitions::MemberDefn("a")};
    subset.CreateSubset(defn);

    server.ClearLog();
    defn->Members = {Definitions::MemberDefn("b")};
    subset.PatchSubset(defn);
    const std::string path = "Dimensions('D')/Hierarchies('D')/Subsets('S')";
    // Binding in a PATCH adds links to those already there, so the old ones are deleted first;
    // otherwise a would remain beside b.
    EXPECT_THAT(server.Lines(), ElementsAre(testing::StartsWith("GET " + path + "?"),
                                            "DELETE " + path + "/Elements/$ref", "PATCH " + path));
    EXPECT_THAT(d.SubsetElements("S"), ElementsAre("b"));

    // By the time the PATCH is refused, the link to b has been deleted, so finding b afterwards
    // proves that it was put back. The script refuses one PATCH, and a later one can succeed.
    server.Script(standin::Next("PATCH"), standin::ErrorReply(400, "refused"));
    defn->Members = {Definitions::MemberDefn("a")};
    EXPECT_ANY_THROW(subset.PatchSubset(defn));
    EXPECT_THAT(d.SubsetElements("S"), ElementsAre("b"));
}

TEST_F(SubsetWrite, StoresAndReplacesAnExpression) {
    defn->Type = SubsetType::Dimension;
    defn->Alias = "Al\"ias";
    subset.CreateSubset(defn);
    EXPECT_THAT(hierarchy.SubsetElements(kAwkwardName), ElementsAre("a b", kAwkwardName));
    // A Dimension definition is stored as its expression, so reading it back gives MDX text and no
    // members.
    EXPECT_EQ(ReadBack().MDX, defn->GetMDX());
    EXPECT_TRUE(ReadBack().Members.empty());

    defn->Type = SubsetType::MDX;
    defn->MDX = "{%20[%s].[%s].[a b]}\r\n";
    // An empty alias must clear the stored one rather than leave it alone.
    defn->Alias = "";
    subset.PatchSubset(defn);
    EXPECT_THAT(hierarchy.SubsetElements(kAwkwardName), ElementsAre("a b"));
    EXPECT_EQ(ReadBack().Alias, "");
}

TEST_F(SubsetWrite, SendsTheContentOfItsKind) {
    defn->DimName = "D";
    defn->HierarchyName = "H";
    defn->Subset = "T";
    // The text is percent-decoded once: %2541 becomes %41 and not "A", while %s is no valid escape
    // and stays.
    defn->MDX = "%7B%5B%s%5D.%5BO'Hara%20%2541%5D%7D";
    defn->Members = {Definitions::MemberDefn("a'"), Definitions::MemberDefn("b")};
    // Every request gets an empty object, so D and H need not exist on the server.
    server.Script(standin::Every(), {.body = "{}"});
    // The name "a'" becomes 'a''' in the address: its quote is doubled and the closing one
    // follows. The raw strings with the delimiter j are needed because the text contains a bracket
    // followed by a quote, which would end a plain one.
    const std::pair<SubsetType, std::string> cases[] = {
        {SubsetType::ServerSubset, ""},
        {SubsetType::MDX, R"(,"Expression": "{[%s].[O'Hara %41]}")"},
        {SubsetType::MemberList, R"j(,"Elements@odata.bind": ["Dimensions('D')/Hierarchies('H')/Elements('a''')",)j"
                                 R"j("Dimensions('D')/Hierarchies('H')/Elements('b')" ])j"},
    };
    for (const auto& [type, content] : cases) {
        defn->Type = type;
        subset.CreateSubset(defn);
        EXPECT_EQ(server.Last("POST Dimensions('D')/Hierarchies('H')/Subsets").body,
                  R"({ "Name" : "T")" + content + " }");
    }
}

TEST_F(SubsetWrite, PassesOverWhatIsNoTextInAStoredDefinition) {
    // A number as alias counts as none, and of the four elements just the one with a text as its
    // name is kept.
    server.Script(standin::Next(), {.body = R"({"Alias": 5, "Elements": [null, {"Name": null}, {"Name": "a"}, {}]})"});
    const SubsetDefn stored = ReadBack();
    EXPECT_EQ(stored.Alias, "");
    ASSERT_EQ(stored.Members.size(), 1);
    EXPECT_EQ(stored.Members[0].Name, "a");
}

}  // namespace
}  // namespace Vantrel::Qor::Objects
