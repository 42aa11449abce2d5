/*
 * Parses JSON elements into members and checks their captions, attributes and parents, then how
 * members are written as JSON and released. No server takes part: asking_for states what a subset
 * wants, parsed hands that and the element to Member::parse, and attributes_of turns the result
 * into text. The last two tests build their members by hand.
 */
#include "objects/member.h"

#include "definitions/subset_defn.h"
#include "foundation/format.h"
#include "foundation/json.h"
#include "support/support.h"

namespace Vantrel::Qor::Objects {
namespace {

using testing::ElementsAre;

Definitions::SubsetDefn asking_for(std::initializer_list<const char*> attributes, const char* caption = "") {
    Definitions::SubsetDefn defn;
    for (const char* name : attributes) defn.Attributes.emplace_back(name);
    defn.Caption = caption;
    return defn;
}

// The JSON document is a temporary that is gone after the parse, so the member returned must not
// refer back into it. When types is null, the attributes are listed as String, whatever their
// values are.
Member parsed(const Definitions::SubsetDefn& defn, const std::string& element, bool allAttributes = false,
              const Utils::Dictionary<Attribute>* types = nullptr) {
    Member member;
    member.parse(defn, Json::Document(element).Root(), allAttributes, types);
    return member;
}

/// "name:attribute type:value type:value" for each attribute.
std::vector<std::string> attributes_of(const Member& member) {
    std::vector<std::string> texts;
    for (const auto& attribute : member.Attributes) {
        texts.push_back(Utils::format("%s:%s:%s:%s", attribute->Name, NameOf(AttributeTypeNames, attribute->Type),
                                      NameOf(Utils::ValueTypeNames, attribute->Value.type),
                                      attribute->Value.GetExactString()));
    }
    return texts;
}

// The second parent has a name and nothing else, which shows what a parent gets when level, index
// and attributes are absent.
const std::string kFrance = R"({"Name": "France", "Type": "Regular", "Level": 0, "Index": 7,
    "Attributes": {"Code": "FR", "Stores": 12},
    "Parents": [{"Name": "Europe", "Type": "Consolidated", "Level": 1, "Index": 2, "Attributes": {"Code": "EU"}},
                {"Name": "G7"}]})";

// The order of preference is the attribute with the wanted name, the element's own property of
// that name, Caption, and last Name. Numbers, nulls and empty attributes are passed over: with
// Text 1, Caption null and the attribute Text 2, the caption falls back to "n". Case does not
// matter, as "text" answers for "Text".
TEST(Member, TakesItsCaptionFromTheBestSource) {
    const struct {
        const char *caption, *element, *expected;
    } cases[] = {
        {"", R"({"Name": "n"})", "n"},
        {"", R"({"Name": "n", "Caption": "c", "Attributes": {"Caption": "a"}})", "c"},
        {"Text", R"({"Name": "n", "Caption": "c", "Text": "t"})", "t"},
        {"Text", R"({"Name": "n", "Text": "t", "Attributes": {"text": "a"}})", "a"},
        {"Text", R"({"Name": "n", "Text": 1, "Caption": null, "Attributes": {"Text": 2}})", "n"},
        {"Text", R"({"Name": "n", "Attributes": {"Text": ""}})", "n"},
        {"Text", R"({"Name": "n", "Text": "t", "Attributes": {"te xt": ""}})", "t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(asking_for({}, c.caption), c.element).Caption, c.expected) << c.element;
}

// The list follows the order and spelling of the request, not of the element. An attribute the
// element lacks is still listed for the member itself: Area is known as numeric and gets 0, Note
// has no known type and gets empty text.
TEST(Member, ListsRequestedAttributesInOrderAndTyped) {
    Utils::Dictionary<Attribute> types;
    types.add("Code", Attribute("Code", {}, AttributeType::Alias));
    types.add("Stores", Attribute("Stores", {}, AttributeType::Numeric));
    types.add("Area", Attribute("Area", {}, AttributeType::Numeric));
    const Member member =
        parsed(asking_for({"Stores", "memberINDEX", "MemberLevel", "MemberType", "Code", "Area", "Note"}, "code"),
               kFrance, false, &types);

    EXPECT_THAT(attributes_of(member),
                ElementsAre("Stores:Numeric:Double:12", "memberINDEX:Numeric:Uint64:7", "MemberLevel:Numeric:Int32:0",
                            "MemberType:String:String:N", "Code:Alias:String:FR", "Area:Numeric:Int32:0",
                            "Note:String:String:"));
    ASSERT_EQ(member.DimensionParents.size(), 2);
    EXPECT_EQ(member.DimensionParents[0]->Caption, "EU");
    // Parents are given just what they have, so Stores, Area and Note are left out here, and the
    // type table is not applied: Code is an Alias on the member but a String on its parent.
    EXPECT_THAT(attributes_of(*member.DimensionParents[0]),
                ElementsAre("memberINDEX:String:Int32:2", "MemberLevel:String:Int32:1", "MemberType:String:String:C",
                            "Code:String:String:EU"));
    // Of several parents, the last one becomes Parent. It is the same object as in the list, not a
    // copy.
    EXPECT_EQ(member.Parent, member.DimensionParents[1]);
    EXPECT_EQ(member.Parent->Caption, "G7");
    EXPECT_TRUE(member.Parent->Attributes.empty());
}

// When all attributes are asked for, the caption setting is ignored: Code holds "FR", yet the
// caption stays "France". Level, type and index come first, then the element's attributes in their
// own order, and likewise for a parent.
TEST(Member, ListsAllAttributesWithoutTakingACaption) {
    const Member member = parsed(asking_for({}, "Code"), kFrance, true);

    EXPECT_EQ(member.Caption, "France");
    EXPECT_THAT(attributes_of(member),
                ElementsAre("MemberLevel:String:Int32:0", "MemberType:String:String:N", "MemberIndex:String:Uint64:7",
                            "Code:String:String:FR", "Stores:String:Int32:12"));
    EXPECT_THAT(attributes_of(*member.DimensionParents.at(0)),
                ElementsAre("MemberLevel:String:Int32:1", "MemberType:String:String:C", "MemberIndex:String:Int32:2",
                            "Code:String:String:EU"));
}

TEST(Member, TakesASingleParentOnlyAsItsParent) {
    const Member member = parsed({}, R"({"Name": "a", "Parent": {"Name": "p", "Attributes": {"Name": "P"}}})");
    ASSERT_TRUE(member.Parent);
    // The attribute called Name supplies the caption "P", while the parent's own name stays "p".
    EXPECT_EQ(member.Parent->Name + member.Parent->Caption, "pP");
    EXPECT_TRUE(member.DimensionParents.empty());

    EXPECT_FALSE(parsed({}, R"({"Name": "a", "Parent": null})").Parent);
    // Without its name, a parent would be no parent at all.
    EXPECT_RAISES("ERR_PARSE_TOKENNOTFOUND", parsed({}, R"({"Name": "a", "Parent": {"Attributes": {}}})"));
    // One nameless entry fails the whole parse, even after a good one.
    EXPECT_RAISES("ERR_PARSE_UNEXPECTEDTOKENTYPE",
                  parsed({}, R"({"Name": "a", "Parents": [{"Name": "p"}, {"Name": 5}]})"));
}

// Having children decides the type written: A and B come out as Consolidated although they are set
// to String and Numeric. Of the leaves, C is Unknown and is written as Numeric, and D stays
// String.
TEST(Member, IsWrittenWithItsComponents) {
    const auto make = [](const char* name, MemberType type, MemberList children = {}) {
        auto member = std::make_shared<Member>();
        member->Name = name;
        member->Type = type;
        member->Children = std::move(children);
        return member;
    };
    const auto top =
        make("A\"", MemberType::String,
             {make("B", MemberType::Numeric, {make("C", MemberType::Unknown)}), make("D", MemberType::String)});

    EXPECT_EQ(top->ToJson(false), R"({"Name":"A\"","Type":"Consolidated","Components":[)"
                                  R"({"Name":"B","Type":"Consolidated","Components":[)"
                                  R"({"Name":"C","Type":"Numeric","Components":[]}]},)"
                                  R"({"Name":"D","Type":"String","Components":[]}]})");
    EXPECT_THAT(top->ToJson(true), testing::StartsWith("{\n    \"Name\": "));
}

// Each member owns the one made before it, by turns through Parent and through Children. Releasing
// such a chain by nested destructor calls would use stack for each of the 100,000 links and could
// overflow it.
TEST(Member, ReleasesAChainOfAnyLength) {
    auto head = std::make_shared<Member>();
    // Watches the first member made, which ends up at the far end of the chain and is released
    // only if every link before it is.
    const std::weak_ptr<Member> tail = head;
    for (int i = 0; i < 100'000; ++i) {
        auto next = std::make_shared<Member>();
        (i % 2 == 0 ? next->Parent : next->Children.emplace_back()) = std::move(head);
        head = std::move(next);
    }
    head.reset();
    EXPECT_TRUE(tail.expired());
}

}  // namespace
}  // namespace Vantrel::Qor::Objects
