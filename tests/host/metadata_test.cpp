/*
 * Drives the dimension, hierarchy, attribute and cube calls of the host and checks them from two
 * sides: what the calls return, and what the test server then holds or was sent. The helpers build
 * member graphs and the keyed tables that the create calls take. Checks on Last(), Lines() and
 * Count() read the server's request log, so their place among the calls matters. Many tests use
 * kAwkwardName as the name of an object, so that it has to survive both the way out and the way
 * back.
 */
#include "lists.h"

namespace Vantrel::Qor::Testing {
namespace {

using Weights = std::map<std::string, double>;

// The name goes into ID and Name is not set. The child pointers are copied but not the children,
// so one member passed to two parents is a single object with one weight under both. Giving
// children makes the member Consolidated; without them it keeps the default type.
std::shared_ptr<QorMember> member(const std::string& name, double weight = 1, const QorMembers& children = {}) {
    auto result = New<QorMember>();
    result->ID = name;
    result->Weight = weight;
    *result->Children = children;
    if (!children.empty()) result->Type = QorMemberType::Consolidated;
    return result;
}

// Enters only the members passed in, keyed by ID. Children are not added on their own, so the
// tests name them beside their parents.
std::shared_ptr<Hashtable> table(const QorMembers& members) {
    auto result = New<Hashtable>();
    for (const auto& item : members) result->Add(item->ID, item);
    return result;
}

using Dimensions = HostFixture;

TEST_F(Dimensions, AreCountedAndListed) {
    EXPECT_TRUE(qor().TM1DimensionExists("Region"));
    EXPECT_FALSE(qor().TM1DimensionExists("Nowhere"));
    EXPECT_EQ(qor().TM1DimensionSizeGet("Region", "Region"), 15);
    EXPECT_EQ(qor().TM1DimensionDepthGet("Region", "Region"), 3);
    EXPECT_EQ(qor().TM1DimensionSubsetCountGet("Region", "Region"), 3);
    EXPECT_TRUE(qor().TM1MemberExists("Region", "Language", "Côte d'Ivoire"));
    EXPECT_FALSE(qor().TM1MemberExists("Region", "Language", "Japan"));

    EXPECT_THAT(IdsOf(qor().TM1ServerDimensions({})->Items),
                UnorderedElementsAre("Region", "Product", "Year", "Measure"));
    // Control objects are expected only when asked for: the exact list above, read with default
    // filters, has none.
    EXPECT_THAT(NamesOf(qor().TM1ServerDimensions({.IncludeControlObjects = true})->Items),
                ::testing::Contains("}ElementAttributes_Region"));

    // Names are matched as the server matches keys, ignoring letter case and blanks.
    const auto list =
        qor().TM1ServerDimensions({.NameFilters = std::make_shared<StringList>(StringList{"re gion", "Nowhere"})});
    EXPECT_EQ(list->Type, QorListType::Dimensions);
    ASSERT_THAT(NamesOf(list->Items), ElementsAre("Region"));
    const auto hierarchy = Named(list->Items->at(0)->Hierarchies->Items, "Region");
    EXPECT_THAT(IdsOf(hierarchy->Subsets->Items), UnorderedElementsAre("Leaves", "Continents", "Starting with C"));
    // Private subsets come in a list of their own, which is why Favourites is missing from the
    // three subsets matched above.
    EXPECT_EQ(Named(hierarchy->PrivateSubsets->Items, "Favourites")->Type, QorObjectType::Private);
    EXPECT_EQ(Named(hierarchy->Attributes->Items, "Code")->Type, "Alias");
    EXPECT_EQ(Named(hierarchy->Attributes->Items, "Currency")->Type, "String");
}

TEST_F(Dimensions, EveryDistinctEdgeIsWrittenOnce) {
    // "A" + "BC" and "AB" + "C" run together alike, and "AB" is reached twice.
    const auto c = member("C", 0.5);
    const auto bc = member("BC", -1);
    const auto odd = member(kAwkwardName);
    const auto ab = member("AB", 1, {c, odd});
    // The clone is a second object with the content of ab, so the edges from AB to C and to the
    // awkward name are reached through two different pointers. Comparing pointers would not reveal
    // the repeat; the names have to be compared, and kept apart: joined without a separator, both
    // A to BC and AB to C would read ABC, and one weight, -1 or 0.5, would be lost.
    const auto a = member("A", 1, {bc, Extensions::Clone(ab), c});
    const auto note = member("Note");
    note->Type = QorMemberType::String;
    qor().TM1DimensionCreate(kAwkwardName, table({a, ab, bc, c, odd, note}));

    const auto created = server.Hierarchy(kAwkwardName);
    EXPECT_EQ(created.Components("A"), (Weights{{"BC", -1}, {"AB", 1}, {"C", 0.5}}));
    EXPECT_EQ(created.Components("AB"), (Weights{{"C", 0.5}, {kAwkwardName, 1}}));
    // Note has no parent and no children, so it shows up in no edge and is looked for in the
    // request itself. This must come before the delete, since Last() gives the latest request.
    EXPECT_THAT(server.Last().body, HasSubstr(R"({"Name":"Note","Type":"String"})"));
    qor().TM1DimensionDelete(kAwkwardName);
    EXPECT_FALSE(qor().TM1DimensionExists(kAwkwardName));

    // A null table still creates the dimension, with a body that names it and mentions no
    // hierarchy.
    qor().TM1DimensionCreate("D", nullptr);
    EXPECT_EQ(server.Last().body, R"({"Name":"D","UniqueName":"D"})");
}

TEST_F(Dimensions, AnUnusableTableIsRefusedBeforeAnythingIsSent) {
    const auto create = [&](const BoxedValue& key, const std::shared_ptr<QorBase>& value) {
        const auto members = New<Hashtable>();
        members->Add(key, value);
        qor().TM1DimensionCreate("D", members);
    };
    // The key is boxed as the number 7 although the member's ID is the text 7, so it is the type
    // of the key that is refused. The next two calls have a valid key and a value of the wrong
    // class or none.
    EXPECT_THROW(create(7, member("7")), InvalidCastError);
    EXPECT_THROW(create("a", New<QorRow>()), InvalidCastError);
    EXPECT_THROW(create("a", nullptr), NullReferenceError);
    const auto circle = member("a");
    // Closes a loop in which a holds b and b holds a, so a walk down the children would never end
    // by itself.
    circle->Children->push_back(member("b", 1, {circle}));
    EXPECT_HOST_ERROR("ERR_MEMBER_TOODEEP", create("a", circle));
    // The loop is made of shared pointers and would keep both members alive for good, so it is cut
    // once the call has been checked.
    circle->Children->clear();
    // Covers all four refusals at once: not one of them may have left a request in the log.
    EXPECT_THAT(server.Lines(), IsEmpty());
}

TEST_F(Dimensions, HierarchiesAreCreatedPatchedCopiedAndDeleted) {
    const std::string& name = kAwkwardName;
    const auto leaf = member("2019");
    qor().TM1HierarchyCreate("Year", name, table({member("Odd", 1, {leaf}), leaf}));
    EXPECT_EQ(server.Hierarchy("Year", name).Components("Odd"), (Weights{{"2019", 1}}));
    const auto other = member("2021", 2);
    // The patch passes the whole hierarchy again, old leaf included, and adds 2021 with weight 2.
    // The copy made below shows both edges, which proves the patch as well as the copy.
    qor().TM1HierarchyPatch("Year", name, table({member("Odd", 1, {leaf, other}), leaf, other}));

    qor().TM1HierarchySaveAs("Year", name, "Copy", false, true);
    EXPECT_EQ(server.Hierarchy("Year", "Copy").Components("Odd"), (Weights{{"2019", 1}, {"2021", 2}}));
    // Copy exists by now, so the flags that worked for a new name are expected to fail here, while
    // the other pair on the next line goes through.
    EXPECT_THROW(qor().TM1HierarchySaveAs("Year", "Year", "Copy", false, true), QorError);
    qor().TM1HierarchySaveAs("Year", "Year", "Copy", true, false);
    qor().TM1HierarchyDelete("Year", name);
    EXPECT_THAT(server.List("Dimensions('Year')/Hierarchies"), UnorderedElementsAre("Year", "Copy"));
}

TEST_F(Dimensions, ElementsAreInsertedSinglyOrTogether) {
    // Taken once before the inserts and read after them, so the later checks rely on Components
    // and Elements answering from the server's present state.
    const auto regions = server.Hierarchy("Region");
    qor().TM1DimensionElementInsert("Region", "Region", kAwkwardName, "Africa", "Numeric", 0, 0.25);
    // France is already an element of Region. The insert is expected to add an edge under Africa
    // with weight -1 beside the existing children, not to replace them.
    qor().TM1DimensionElementInsert("Region", "Region", "France", "Africa", "Numeric", 0, -1);
    EXPECT_EQ(regions.Components("Africa"),
              (Weights{{"Côte d'Ivoire", 1}, {"Kenya", 1}, {kAwkwardName, 0.25}, {"France", -1}}));
    // Clears the log so that the count below covers just the next two calls. One line in total
    // means that the insert without a type was refused before it sent a request.
    server.ClearLog();
    qor().TM1DimensionElementInsert("Region", "Region", "France", "", "Numeric", 0, 1);
    EXPECT_THROW(qor().TM1DimensionElementInsert("Region", "Region", "X", "", std::nullopt, 0, 1), ArgumentNullError);
    EXPECT_EQ(server.Lines().size(), 1U);

    const QorMembers members{member("O'Hara"), member("Poles", 1, {member("North"), member("South", -1)})};
    // The hierarchy name is empty, and the members are still expected in the hierarchy that
    // regions reads. North and South are given only as children of Poles, not as entries of the
    // list.
    qor().TM1DimensionElementsInsert("Region", "", std::make_shared<QorMembers>(members));
    EXPECT_THAT(regions.Elements(), ::testing::Contains("O'Hara"));
    EXPECT_EQ(regions.Components("Poles"), (Weights{{"North", 1}, {"South", -1}}));
}

using Attributes = HostFixture;

TEST_F(Attributes, AreCreatedSetReadAndDeleted) {
    const std::string& odd = kAwkwardName;
    // Dimension, element and, further down, an attribute all share the awkward name, so each place
    // where a name enters a request is tried with it.
    server.AddDimension(odd, {odd});
    const auto defns = New<TM1AttributeDefns>();
    // No type is set for Plain, which is expected to be listed as String. Size gets its type
    // through back(), because the reference from Append is not kept.
    Append(defns).Name = "Plain";
    Append(defns).Name = "Size";
    defns->back()->AttributeType = QorAttributeType::Numeric;
    qor().TM1DimensionAttributesInsert(odd, odd, defns);
    qor().TM1DimensionAttributeInsert(odd, odd, odd, "Alias");

    const auto listed = qor().TM1DimensionAttributes(odd, odd);
    EXPECT_EQ(Named(listed, "Plain")->DataType, QorAttributeType::String);
    EXPECT_EQ(Named(listed, "Size")->DataType, QorAttributeType::Numeric);
    EXPECT_EQ(Named(listed, odd)->DataType, QorAttributeType::Alias);

    qor().TM1AttributeValueSet(odd, odd, odd, "Plain", odd + "\r\n");
    qor().TM1AttributeValueSet(odd, odd, odd, odd, "other name");
    EXPECT_EQ(server.Hierarchy(odd).AttributeValue(odd, odd), Value("other name"));
    EXPECT_EQ(qor().TM1AttributeValueGet(odd, odd, odd, "Plain"), odd + "\r\n");
    // A numeric value is read in the digits that it holds.
    qor().TM1AttributeValueSet(odd, odd, odd, "Size", "0.1234567890123456789");
    // The text is stored as a double, so it comes back as the 17 digits that identify the nearest
    // one and not as the 19 digits that were sent.
    EXPECT_EQ(qor().TM1AttributeValueGet(odd, odd, odd, "Size"), "0.12345678901234568");
    EXPECT_EQ(qor().TM1AttributeValueGet("Region", "Region", "France", "Stores"), "12");
    // The server takes a name in other blanks and letter case for the same, and answers in its own spelling.
    EXPECT_EQ(qor().TM1AttributeValueGet("Region", "Region", "france", "cur Rency"), "EUR");
    qor().TM1AttributeDelete(odd, odd, odd);
    EXPECT_THAT(NamesOf(qor().TM1DimensionAttributes(odd, odd)), ElementsAre("Plain", "Size"));
}

TEST_F(Attributes, ManyValuesAreMatchedByNameInOneRequest) {
    const auto with = [](const std::string& name, const std::vector<std::pair<std::string, BoxedValue>>& values) {
        auto result = member(name);
        for (const auto& [attribute, value] : values) {
            QorAttribute& item = Append(result->Attributes);
            item.Name = attribute;
            item.Value = value;
            // Only Stores is marked numeric; other attributes keep the default type. Kenya's
            // Stores is given as the text 3 and is expected on the server as the number 3.0.
            if (attribute == "Stores") item.DataType = QorAttributeType::Numeric;
        }
        return result;
    };
    qor().TM1AttributeValuesSet("Region", "Region", nullptr);
    qor().TM1AttributeValuesSet("Region", "Region",
                                table({with("France", {{"Stores", 1e-20}}),
                                       with("Kenya", {{"Currency", "KES"}, {"Stores", "3"}, {"Code", "KE"}}),
                                       with("Japan", {{"Code", "NI"}, {"Currency", "Yen"}})}));
    // The call with a null table is part of this count too, so it must add no update, and the
    // three members have to share one.
    EXPECT_EQ(server.Count("UpdateCells"), 1U);

    const auto values = [&](const std::string& element) {
        const auto regions = server.Hierarchy("Region");
        return std::vector{regions.AttributeValue(element, "Code"), regions.AttributeValue(element, "Currency"),
                           regions.AttributeValue(element, "Stores")};
    };
    // Code and Currency were not sent for France and must keep their old values, as must Stores
    // for Japan. Kenya and Japan list their attributes in different orders, so a value matched by
    // position would land in the wrong cell.
    EXPECT_THAT(values("France"), ElementsAre(Value("FR"), Value("EUR"), Value(1e-20)));
    EXPECT_THAT(values("Kenya"), ElementsAre(Value("KE"), Value("KES"), Value(3.0)));
    EXPECT_THAT(values("Japan"), ElementsAre(Value("NI"), Value("Yen"), Value(7.0)));
}

using Cubes = HostFixture;

TEST_F(Cubes, AreCreatedGivenRulesAndDeleted) {
    const std::string& odd = kAwkwardName;
    server.AddDimension(odd, {"a"});
    qor().TM1CubeCreate(odd, std::make_shared<StringList>(StringList{"Year", odd}));
    // The order is checked as well as the names, since ElementsAre compares position by position.
    EXPECT_THAT(IdsOf(qor().TM1CubeDimensions(odd)), ElementsAre("Year", odd));
    const auto defn = qor().TM1CubeDefnGet("Sales");
    EXPECT_EQ(defn->LastDataUpdate, server.Read("Cubes('Sales')/LastDataUpdate"));
    EXPECT_EQ(defn->LastSchemaUpdate, server.Read("Cubes('Sales')/LastSchemaUpdate"));

    const std::string rule = " SKIPCHECK;\r\n\t['a'] = N: 1 \\ 2; # \"€\"";
    // The line breaks added at the end are expected to be gone when the rule is read, while the
    // blank at its start and the break, tab, backslash, quotes and euro sign inside it have to
    // stay.
    qor().TM1CubeRuleCreate(odd, rule + "\r\n\n");
    EXPECT_EQ(qor().TM1RuleDefnGet(odd)->Rule, rule);
    qor().TM1CubeRuleDelete(odd);
    EXPECT_EQ(qor().TM1RuleDefnGet(odd)->Rule, "");

    qor().TM1CubeDelete(odd);
    EXPECT_THAT(NamesOf(qor().TM1ServerCubes({})->Items), ElementsAre("Sales"));
    EXPECT_HOST_ERROR("ERR_CUBE_NOTSPECIFIED", qor().TM1CubeDelete(""));
    EXPECT_HOST_ERROR("ERR_CUBE_DIMENSIONSNOTSPECIFIED", qor().TM1CubeCreate("C", New<StringList>()));
}

TEST_F(Cubes, AreListedAsTheFiltersAsk) {
    const auto bare = qor().TM1ServerCubes({})->Items->at(0);
    EXPECT_EQ(bare->ID, "Sales");
    // HasChildren is expected to be true while views and dimensions are left out and false once
    // they are loaded, so it tells that there is more to fetch and not that the lists are filled.
    EXPECT_TRUE(bare->HasChildren);
    EXPECT_EQ(bare->Views->Items->size() + bare->Dimensions->Items->size(), 0U);

    const auto all = qor().TM1ServerCubes({true, true, true});
    EXPECT_GT(all->Items->size(), 1U);
    const auto sales = Named(all->Items, "Sales");
    EXPECT_FALSE(sales->HasChildren);
    EXPECT_EQ(sales->Views->Items->size(), 3U);
    EXPECT_EQ(Named(sales->PrivateViews->Items, "My Bikes")->Type, QorObjectType::Private);
    const auto regions = Named(Named(sales->Dimensions->Items, "Region")->Hierarchies->Items, "Region");
    EXPECT_THAT(NamesOf(regions->PrivateSubsets->Items), ElementsAre("Favourites"));
    EXPECT_THAT(NamesOf(regions->Attributes->Items), ElementsAre("Code", "Currency", "Stores"));

    EXPECT_EQ(qor().TM1CubeViews("Sales", false)->Items->size(), 3U);
    const auto views = qor().TM1CubeViews("Sales", true);
    EXPECT_EQ(views->Type, QorListType::Views);
    // A cast to a reference throws when the item has another class, so these lines check the class
    // as well. Three public views come first, which makes index 3 the first private one.
    EXPECT_EQ(dynamic_cast<QorViewItem&>(*views->Items->at(0)).Type, QorObjectType::Public);
    EXPECT_EQ(dynamic_cast<QorViewItem&>(*views->Items->at(3)).Type, QorObjectType::Private);
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
