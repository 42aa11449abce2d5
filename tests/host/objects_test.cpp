/*
 * Checks the value and copy semantics of the host's objects: how boxed values turn into text and
 * numbers, and how deep Clone copies. Most clone tests change the copy or compare pointers,
 * because equal content alone would not show that nothing is shared.
 */
#include <cmath>

#include "lists.h"

namespace Vantrel::Qor::Testing {
namespace {

TEST(BoxedValue, TextsKeepEveryDigit) {
    const std::pair<BoxedValue, std::string> cases[] = {
        {{}, ""},
        {true, "True"},
        {std::int64_t{-9007199254740993}, "-9007199254740993"},
        {0.1 + 0.2, "0.30000000000000004"},
        {Decimal(1e21), "1000000000000000000000"},
        {Decimal(-1.5e-7), "-0.00000015"},
        {"text", "text"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value.ToString(), text);
    // The smallest positive double must survive as plain decimal text and be read back exactly.
    EXPECT_EQ(BoxedValue(Decimal(5e-324).ToString()).ToDouble(), 5e-324);
}

TEST(BoxedValue, RefusesWhatItCannotBe) {
    EXPECT_THROW(Decimal(8e28), OverflowError);
    EXPECT_THROW(Decimal(std::nan("")), OverflowError);
    EXPECT_THROW(BoxedValue("12 apples").ToDouble(), InvalidCastError);
}

TEST(Clone, SharesNothingAndKeepsRunTimeTypes) {
    const auto defn = New<QorViewDefn>();
    QorRowDefn& row = AddAxis(defn->RowDims, "Region", {"France"});
    row.MemberCount = 7;
    row.Library = New<QorLibraryDefn>();
    Append(row.Attributes).Name = "Code";
    defn->Mappings = nullptr;

    // The pointer passed in has the base type, so the cast succeeds only if Clone copied the
    // run-time class.
    const auto copy = std::dynamic_pointer_cast<QorViewDefn>(Extensions::Clone(std::shared_ptr<TM1ViewDefn>(defn)));
    ASSERT_TRUE(copy);
    const auto copied = copy->RowDims->at(0);
    EXPECT_EQ(copied->MemberCount, 7);
    EXPECT_EQ(copy->Mappings, nullptr);
    // Both the letter case and the object matter: the lookup has to find the copied row and not
    // the original.
    EXPECT_EQ(copy->GetDimensionDefnByName("REGION"), copied);

    copied->Members->push_back("Japan");
    copied->Library->MDX = "{}";
    copied->Attributes->at(0)->Name = "Other";
    AddAxis(copy->TitleDims, "Year");
    EXPECT_THAT(*row.Members, ElementsAre("France"));
    EXPECT_EQ(row.LibraryToMDX(), "");
    EXPECT_THAT(NamesOf(row.Attributes), ElementsAre("Code"));
    EXPECT_THAT(NamesOf(defn->CubeDimensions()), ElementsAre("Region"));
}

TEST(Clone, KeepsTheShapeOfTheGraph) {
    const auto parent = New<QorMember>();
    const auto child = New<QorMember>();
    child->Parent = parent;
    *parent->Children = {child, child};

    // The child is reached three times, twice below the parent and once from the list, and must
    // become one copy. The null entry keeps its place.
    const auto copies = Extensions::Clone(std::make_shared<QorMembers>(QorMembers{parent, child, nullptr}));
    EXPECT_NE(copies->at(0), parent);
    EXPECT_THAT(*copies->at(0)->Children, ElementsAre(copies->at(1), copies->at(1)));
    EXPECT_EQ(copies->at(1)->Parent, copies->at(0));
    EXPECT_EQ(copies->at(2), nullptr);
    // Parent and child hold each other, so both the original and the copied pair need this cut to
    // be freed.
    child->Parent = copies->at(1)->Parent = nullptr;
}

TEST(Clone, CopiesAHostsOwnClassOnlyAsItsBase) {
    struct Own : QorSubsetDefn {};
    const auto own = New<Own>();
    own->DimName = "Region";
    EXPECT_EQ(Extensions::Clone(std::shared_ptr<QorSubsetDefn>(own))->DimName, "Region");
    // The same object is refused when its static type is Own, since a copy made as the base class
    // could not be returned as Own.
    EXPECT_THROW(Extensions::Clone(own), InvalidCastError);
}

using CloneResults = HostFixture;

TEST_F(CloneResults, ViewsAndListingsAreCopiedToTheirLeaves) {
    const auto view = qor().GetNativeView("Sales", "By Continent", false);
    const auto viewCopy = Extensions::Clone(view);
    const auto cell = [](const auto& of) { return of->RowSet->Rows->at(1)->Columns->at(2); };
    EXPECT_NE(cell(viewCopy), cell(view));
    EXPECT_EQ(cell(viewCopy)->Value, cell(view)->Value);

    const auto cubes = qor().TM1ServerCubes({.IncludeDimensions = true});
    const auto cubesCopy = Extensions::Clone(cubes);
    const auto subset = [](const auto& of) {
        return of->Items->at(0)->Dimensions->Items->at(0)->Hierarchies->Items->at(0)->Subsets->Items->at(0);
    };
    EXPECT_NE(subset(cubesCopy), subset(cubes));
    EXPECT_EQ(subset(cubesCopy)->Name, subset(cubes)->Name);
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
