/*
 * Reads, stores, patches and deletes dimension subsets through the host interface, and checks both
 * the objects that come back and what the server holds afterwards. A test shapes a definition,
 * mostly with the fixture's helper, and passes it to a read or to a call that stores it. Server
 * handles then show the stored elements without going through the host interface. The
 * configuration is shared as well: a test that changes the cache setting calls Start before it
 * reads again.
 */
#include "lists.h"

namespace Vantrel::Qor::Testing {
namespace {

class Subsets : public HostFixture {
protected:
    static std::shared_ptr<QorSubsetDefn> Defn(const std::string& dimension, const StringList& members = {}) {
        auto defn = New<QorSubsetDefn>();
        // DimName selects the dimension. With this text in Name, a read that looked the dimension
        // up by Name would not find Region or Year.
        defn->Name = "the definition's own name";
        defn->DimName = dimension;
        *defn->Members = members;
        return defn;
    }
};

TEST_F(Subsets, EachWayOfSelectingGivesWayToTheNext) {
    const auto defn = New<QorDimensionDefn>();
    defn->Name = "Year";
    // The lambda holds the definition by reference, so each call reads it as it stands then.
    // Earlier settings stay in place, and the results show which one wins: 5 members with none, 4
    // through the subset, then the MDX, then the list in its own order.
    const auto read = [&] { return IdsOf(qor().GetSubset(defn)->Members); };
    EXPECT_EQ(read().size(), 5U);
    defn->Subset = "Leaves";
    EXPECT_EQ(read().size(), 4U);
    defn->MDX = "{[Year].[2018]}";
    EXPECT_THAT(read(), ElementsAre("2018"));
    *defn->Members = {"2021", "2019"};
    EXPECT_THAT(read(), ElementsAre("2021", "2019"));
    // A library without an MDX text does not take over: the member list still decides until the
    // next step fills the text in.
    defn->Library = New<QorLibraryDefn>();
    EXPECT_THAT(read(), ElementsAre("2021", "2019"));
    defn->Library->MDX = "{[Year].[2020]}";
    EXPECT_THAT(read(), ElementsAre("2020"));
    EXPECT_THAT(server.TemporarySubsets(), IsEmpty());
}

TEST_F(Subsets, ASubsetDefinitionIsPrivateSortedAndPagedAlsoAsItsBaseType) {
    const auto defn = Defn("Region");
    defn->Subset = "Favourites";
    defn->Private = true;
    EXPECT_THAT(IdsOf(qor().GetSubset(defn)->Members), ElementsAre("Japan", "France"));
    // Skip comes before Top: of Japan and France one is skipped and one taken, which gives France.
    // Taking one first and then skipping it would leave nothing.
    EXPECT_THAT(IdsOf(qor().GetSubset(defn, QorQueryOptions{.Top = 1, .Skip = 1})->Members), ElementsAre("France"));

    defn->SortDirection = QorSortDirection::ASC;
    ::testing::internal::CaptureStderr();
    // The cast passes the definition as its base type, yet the private subset and the sort order
    // of the derived object must still count: Japan, France comes back as France, Japan. Capturing
    // starts just before this call because the pattern has to match the whole of the error output.
    const auto subset = qor().GetSubset(std::shared_ptr<QorDimensionDefn>(defn), std::nullopt);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::MatchesRegex("Marshal: [0-9]+\\.[0-9]{6}\n"));
    EXPECT_EQ(subset->DimName, "Region");
    EXPECT_THAT(IdsOf(subset->Members), ElementsAre("France", "Japan"));
}

TEST_F(Subsets, MembersCarryTypedAttributesAndRelativesWithAndWithoutTheCache) {
    const auto defn = Defn("Region", {"France", "Kenya"});
    defn->Caption = "Code";
    defn->IncludeHierarchy = true;
    // "cur rency" is how a host may spell the server's "Currency": the server takes it for the same name.
    for (const char* name : {"Stores", "Currency", "MemberType", "MemberIndex", "ParentID", "STORES", "cur rency"}) {
        Append(defn->Attributes).Name = name;
    }
    for (const bool cached : {false, true}) {
        // The setting is changed before Start, so the same expectations are met once without and
        // once with the cache.
        config->CacheSettings->All = cached;
        const auto subset = Start().corlen.GetSubset(defn);
        const QorMember& france = *subset->Members->at(0);
        // Caption names the attribute that supplies Name, so Name is FR while ID stays France.
        EXPECT_EQ(std::tuple(france.ID, france.Name, france.Type, france.ParentId),
                  std::tuple("France", "FR", QorMemberType::Numeric, "Europe"));
        EXPECT_EQ(Named(france.Attributes, "Stores")->Value.ToDouble(), 12);
        EXPECT_EQ(Named(france.Attributes, "Stores")->DataType, QorAttributeType::Numeric);
        EXPECT_EQ(Named(france.Attributes, "Currency")->Value, "EUR");
        // Stores and STORES reach the same value but were asked for separately, and each answers
        // under the spelling of its own request.
        EXPECT_EQ(Named(france.Attributes, "STORES")->Value.ToDouble(), 12);
        EXPECT_EQ(Named(france.Attributes, "STORES")->DataType, QorAttributeType::Numeric);
        EXPECT_EQ(Named(france.Attributes, "cur rency")->Value, "EUR");
        EXPECT_EQ(Named(france.Attributes, "MemberIndex")->Value, france.Index);
        EXPECT_EQ(Named(france.Attributes, "ParentID")->Value, "Europe");
        EXPECT_THAT(IdsOf(france.Hierarchy), ElementsAre("World", "Europe"));
        // Ancestors run from the root down, so the last one is the direct parent, Europe. The
        // attributes asked for are not filled in on it.
        EXPECT_THAT(*france.Hierarchy->back()->Attributes, IsEmpty());
        EXPECT_EQ(subset->Members->at(1)->Attributes->size(), france.Attributes->size());
    }
}

TEST_F(Subsets, FlatAndNestedMembersKeepFractionalWeights) {
    server.AddDimension("Share").Consolidate("Total", {{"Half", 2.5}, {"Minus", -1}});
    const auto defn = Defn("Share", {"Total", "Half", "Minus"});
    Append(defn->Attributes).Name = "MemberWeight";
    for (const bool cached : {false, true}) {
        config->CacheSettings->All = cached;
        Start();
        for (const bool flat : {false, true}) {
            defn->BreakHierarchy = flat;
            const auto subset = qor().GetSubset(defn);
            // Flat, the three elements stand side by side; nested, Total is the one top member and
            // the other two are its children.
            ASSERT_EQ(subset->Members->size(), flat ? 3U : 1U);
            const auto& members = flat ? subset->Members : subset->Members->at(0)->Children;
            EXPECT_EQ(Named(members, "Half")->Weight, 2.5);
            EXPECT_EQ(Named(Named(members, "Half")->Attributes, "MemberWeight")->Value, Decimal(2.5));
            EXPECT_EQ(Named(Named(members, "Minus")->Attributes, "MemberWeight")->Value, -1);
            // MemberType is not among the attributes asked for here, and Type stays Unknown; the
            // test above asks for it and gets Numeric.
            EXPECT_EQ(Named(members, "Half")->Type, QorMemberType::Unknown);
        }
    }
}

TEST_F(Subsets, AreStoredChangedAndDeletedUnderTheNamesTheHostWrote) {
    const std::string& odd = kAwkwardName;
    const auto hierarchy = server.AddDimension(odd, {odd, "plain"}).Attribute("Short", standin::AttributeType::Alias);
    const auto defn = Defn(odd, {odd});
    defn->Subset = odd;
    defn->Alias = "Short";
    qor().TM1SubsetCreateByDefn(defn);
    EXPECT_THAT(hierarchy.SubsetElements(odd), ElementsAre(odd));
    EXPECT_EQ(qor().TM1SubsetAliasGet(odd, odd, odd, false), "Short");
    EXPECT_EQ(qor().TM1SubsetExpressionGet(odd, odd, odd, false), "");
    EXPECT_TRUE(qor().TM1SubsetExists(odd, odd, odd));
    EXPECT_FALSE(qor().TM1SubsetExistsPrivate(odd, odd, odd));

    const auto stored = qor().GetSubsetDefn(odd, odd, odd, false);
    EXPECT_EQ(std::tuple(stored->DimName, stored->HierarchyName, stored->Subset, stored->Alias),
              std::tuple(odd, odd, odd, "Short"));
    EXPECT_THAT(*stored->Members, ElementsAre(odd));
    EXPECT_THAT(IdsOf(qor().GetSubset(stored)->Members), ElementsAre(odd));

    *stored->Members = {"plain"};
    qor().TM1SubsetPatchByDefn(stored);
    EXPECT_EQ(qor().TM1SubsetSizeGet(odd, odd, odd), 1);
    // The copy is taken before the original is emptied. That order lets the checks below tell them
    // apart: the copy still holds the patched list, the original nothing.
    qor().TM1SubsetSaveAs(odd, odd, odd, odd + "2");
    qor().TM1SubsetEmpty(odd, odd, odd, false);
    EXPECT_THAT(hierarchy.SubsetElements(odd), IsEmpty());
    EXPECT_THAT(hierarchy.SubsetElements(odd + "2"), ElementsAre("plain"));
    qor().TM1SubsetDelete(odd, odd, odd);
    EXPECT_THAT(NamesOf(qor().TM1DimensionSubsets(odd, odd, true)->Items), ElementsAre(odd + "2"));
}

TEST_F(Subsets, APrivateSubsetIsKeptApartFromItsPublicNamesake) {
    const auto defn = Defn("Year");
    defn->Subset = "Leaves";
    defn->Private = true;
    defn->MDX = "{[Year].[2019]}";
    qor().TM1SubsetCreateByDefn(defn);
    EXPECT_EQ(qor().TM1SubsetExpressionGet("Year", "Year", "Leaves", true), defn->MDX);
    const auto stored = qor().GetSubsetDefn("Year", "Year", "Leaves", true);
    EXPECT_EQ(std::tuple(stored->MDX, stored->Subset, stored->Private), std::tuple(defn->MDX, "Leaves", true));

    const auto list = qor().TM1DimensionSubsets("Year", "Year", true);
    // The two entries have equal IDs, so Type is what tells them apart, with the public one first.
    ASSERT_THAT(IdsOf(list->Items), ElementsAre("Leaves", "Leaves"));
    EXPECT_EQ(list->Items->at(0)->Type, QorObjectType::Public);
    EXPECT_EQ(list->Items->at(1)->Type, QorObjectType::Private);
    EXPECT_EQ(qor().TM1DimensionSubsets("Year", "Year", false)->Items->size(), 1U);

    qor().TM1SubsetDelete("Year", "Year", "Leaves", true);
    EXPECT_FALSE(qor().TM1SubsetExistsPrivate("Year", "Year", "Leaves"));
    // The public subset still has its 4 elements, so the delete took the private one.
    EXPECT_EQ(qor().TM1SubsetSizeGet("Year", "Year", "Leaves"), 4);
    EXPECT_FALSE(qor().TM1SubsetExists("Region", "Region", "Favourites"));
    EXPECT_TRUE(qor().TM1SubsetExistsPrivate("Region", "Region", "Favourites"));
}

TEST_F(Subsets, PercentSignsInTheNamesOfAnExpressionSurviveReadingAndPatching) {
    // Decoding these names by mistake would change them: %De and %41 are valid percent codes,
    // though %sa is not. 5%41 would become 5A, which is an element of its own here, so the wrong
    // match would show in the list at the end.
    const auto hierarchy = server.AddDimension("M", {"%Delta", "%sales", "a]%41", "5%41", "5A"});
    const auto defn = Defn("M");
    defn->Subset = "Shares";
    const std::string set = R"({[M].[%Delta],[M].[%sales],[M].[a]]%41],TM1FILTERBYPATTERN({[M].Members},"5%41")})";
    // The leading %20 is decoded to one space, while the percent signs inside the names and the
    // quoted pattern stay.
    defn->MDX = "%20" + set;
    qor().TM1SubsetCreateByDefn(defn);
    qor().TM1SubsetPatchByDefn(qor().GetSubsetDefn("M", "M", "Shares", false));
    EXPECT_EQ(qor().TM1SubsetExpressionGet("M", "M", "Shares", false), " " + set);
    EXPECT_THAT(hierarchy.SubsetElements("Shares"), ElementsAre("%Delta", "%sales", "a]%41", "5%41"));
}

TEST_F(Subsets, AnAliasIsReadPercentDecoded) {
    const auto defn = Defn("Year", {"2019"});
    defn->Subset = "Coded";
    defn->Alias = "Short%20Name";
    qor().TM1SubsetCreateByDefn(defn);
    EXPECT_EQ(qor().TM1SubsetAliasGet("Year", "Year", "Coded", false), "Short Name");
}

TEST_F(Subsets, AListThatTheServerRefusesLeavesTheSubsetAsItWas) {
    const auto hierarchy = server.Hierarchy("Region", "Region");
    const std::string expression = qor().TM1SubsetExpressionGet("Region", "Region", "Starting with C", false);
    for (const char* name : {"Leaves", "Starting with C"}) {
        const Names before = hierarchy.SubsetElements(name);
        // France exists and Nowhere does not, so a list written element by element would leave
        // France behind. One of the two subsets has an expression, which must survive the refused
        // patch as well.
        const auto defn = Defn("Region", {"France", "Nowhere"});
        defn->Subset = name;
        EXPECT_HOST_ERROR("ERR_TM1_ERROR", qor().TM1SubsetPatchByDefn(defn)) << name;
        EXPECT_EQ(hierarchy.SubsetElements(name), before) << name;
    }
    EXPECT_EQ(qor().TM1SubsetExpressionGet("Region", "Region", "Starting with C", false), expression);
    EXPECT_EQ(qor().TM1SubsetExpressionGet("Region", "Region", "Leaves", false), "");
}

TEST_F(Subsets, AnUnusableReplyIsAnError) {
    const auto read = [&] { qor().TM1SubsetExpressionGet("Year", "Year", "Leaves", false); };
    // Both scripted replies have status 200, so the body alone makes the call fail: an empty one
    // and one that is not JSON give different error codes, and the second keeps the text in
    // Details.
    server.Script(standin::Next("Subsets('Leaves')"), {200, ""});
    EXPECT_HOST_ERROR("ERR_TM1_NORESPONSE", read());
    server.Script(standin::Next("Subsets('Leaves')"), {200, "not JSON"});
    const QorError error = HostErrorOf(read);
    EXPECT_EQ(error.ErrorCode, "ERR_TM1_INVALIDRESPONSE");
    EXPECT_THAT(error.Details, HasSubstr("not JSON"));
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
