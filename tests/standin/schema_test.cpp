#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "standin/json.h"
#include "standin/schema.h"
#include "standin/server.h"

namespace standin {
namespace {

const std::string kRegion = "Dimensions('Region')/Hierarchies('Region')";

// The served type of that name, found among those that the service root leads to.
const EntityType* served(const std::string& name) {
    std::vector<const EntityType*> open = {&RootEntity()};
    std::set<const EntityType*> seen;
    while (!open.empty()) {
        const EntityType* type = open.back();
        open.pop_back();
        if (!seen.insert(type).second) continue;
        if (type->name == name) return type;
        for (const Field& field : type->fields) {
            if (field.target != nullptr) open.push_back(&field.target());
        }
    }
    return nullptr;
}

bool fits(const Json& value, std::string_view kind) {
    if (kind == "string") return value.IsText();
    if (kind == "number") return value.IsNumber();
    if (kind == "boolean") return value.IsBool();
    if (kind == "array") return value.IsArray();
    if (kind == "object") return value.IsObject();
    return value.IsText() || value.IsNumber() || value.IsBool();
}

/// Every member of the object is declared on its type, in the declared form, and null only where that may be.
void ExpectDeclared(const Json& object, const DeclaredType& type, const std::string& where);

void ExpectValue(const Json& value, const DeclaredMember& member, const std::string& where) {
    if (value.IsNull()) {
        EXPECT_TRUE(member.nullable) << where << " is null";
        return;
    }
    EXPECT_TRUE(fits(value, JsonKind(member.type))) << where << " is not of type " << member.type;
    const DeclaredType* item = FindDeclared(member.ItemType());
    if (item == nullptr) return;
    if (!member.IsCollection()) return ExpectDeclared(value, *item, where);
    if (!value.IsArray()) return;
    for (const Json& entry : value.Items()) ExpectDeclared(entry, *item, where + "[]");
}

void ExpectDeclared(const Json& object, const DeclaredType& type, const std::string& where) {
    ASSERT_TRUE(object.IsObject()) << where;
    const DeclaredType* actual = &type;
    if (const Json* subtype = object.Find("@odata.type")) {
        actual = FindDeclared(SubtypeIn(object));
        ASSERT_TRUE(actual != nullptr && actual->IsA(type.name)) << where << " " << subtype->Text();
    }
    for (const auto& [name, value] : object.Members()) {
        const std::string at = where + "/" + name;
        if (name.starts_with("@") || name.ends_with("@odata.count")) continue;
        if (const DeclaredMember* property = actual->Property(name)) {
            ExpectValue(value, *property, at);
        } else if (const DeclaredMember* navigation = actual->Navigation(name)) {
            ExpectValue(value, *navigation, at);
        } else {
            EXPECT_TRUE(actual->open || actual->Undeclared(name)) << at << " is not declared";
        }
    }
}

class StandinSchema : public testing::Test {
protected:
    StandinSchema() {
        server.LoadSample();
        cellset = Json::Parse(server.Post("ExecuteMDX", R"({"MDX": "SELECT {[Measure].[Units]} ON 0, )"
                                                        R"({[Region].[Europe]} ON 1 FROM [Sales]"})"))
                      .At("ID")
                      .Text();
    }

    // The object that the path leads to, or the first of the collection.
    Json Get(const std::string& path, const std::string& options) {
        const Reply reply = server.Call("GET", path + (path.find('?') == std::string::npos ? "?" : "&") + options);
        EXPECT_EQ(reply.status, 200) << path << " " << options << " " << reply.body;
        Json body = reply.status == 200 ? Json::Parse(reply.body) : Json(Json::Object());
        const Json* items = body.Find("value");
        if (items == nullptr || !items->IsArray()) return body;
        return items->Items().empty() ? Json(Json::Object()) : items->Items().front();
    }

    Server server;
    std::string cellset;
};

// Each property is asked for by its name, and each navigation expanded, one at a time.
TEST_F(StandinSchema, ServesEachMemberOfItsTypesAsTheSchemaDeclaresIt) {
    const std::string cells = "Cellsets('" + cellset + "')";
    const std::vector<std::pair<std::string, std::string>> probes = {
        {"Server", "Server"},
        {"Configuration", "Configuration"},
        {"ActiveUser", "User"},
        {"ActiveUser/Groups", "Group"},
        {"Dimensions('Region')", "Dimension"},
        {kRegion, "Hierarchy"},
        {kRegion + "/Elements('France')", "Element"},
        {kRegion + "/Members('France')", "Member"},
        {kRegion + "/Subsets('Leaves')", "Subset"},
        {kRegion + "/Levels", "Level"},
        {kRegion + "/Edges", "Edge"},
        {kRegion + "/ElementAttributes", "AttributeDefinition"},
        {"Cubes('Sales')", "Cube"},
        {"Cubes('Sales')/Views('By Continent')", "View"},
        {"Cubes('Sales')/Views('Units by Year')", "View"},
        {cells, "Cellset"},
        {cells + "/Axes", "CellsetAxis"},
        {cells + "/Cells", "CellsetCell"},
        {"Processes('Load Sales')", "Process"},
        {"Chores('Nightly Load')", "Chore"},
        {"Chores('Nightly Load')/Tasks", "ChoreTask"},
        {"Contents('Applications')", "Entry"},
        {"Contents('Applications')/Contents('Planning')/Contents('Notes.txt.blob')", "Entry"},
    };
    std::set<std::string> types;
    for (const auto& [path, name] : probes) {
        const EntityType* type = served(name);
        const DeclaredType* declared = FindDeclared(name);
        ASSERT_TRUE(type != nullptr && declared != nullptr) << name;
        const Json whole = Get(path, "$select=*");
        const std::string subtype = whole.Find("@odata.type") != nullptr ? SubtypeIn(whole) : "";
        ExpectDeclared(whole, *declared, path);
        for (const Field& field : type->fields) {
            if (!field.only.empty() && std::count(field.only.begin(), field.only.end(), subtype) == 0) continue;
            if (field.kind == Field::Kind::Stream) continue;
            const bool value = field.IsValue() || field.kind == Field::Kind::Nested;
            const Json object = Get(path, (value ? "$select=" : "$expand=") + field.name);
            EXPECT_NE(object.Find(field.name), nullptr) << path << " " << field.name;
            ExpectDeclared(object, *declared, path);
            types.insert(field.target != nullptr ? field.target().name : "");
        }
        types.insert(name);
    }
    // The probes reach every type that the stand-in serves.
    for (const char* name : {"Document", "ViewAxisSelection", "ViewTitle", "CellsetAxisTuple"}) {
        EXPECT_TRUE(types.contains(name)) << name;
    }
}

TEST_F(StandinSchema, IsBuiltOnlyAsTheSchemaHasIt) {
    EXPECT_NO_THROW(ConformAll(RootEntity()));
    const auto builds = [](auto add) {
        Schema<Model> schema("Cube");
        add(schema);
        return schema.Done();
    };
    EXPECT_THROW(builds([](auto& s) { s.Property("Nope", &Model::port); }), std::logic_error);
    EXPECT_THROW(builds([](auto& s) { s.Property("Dimensions", &Model::port); }), std::logic_error);
    EXPECT_THROW(builds([](auto& s) { s.One("Dimensions", DimensionEntity, [](Model&) { return nullptr; }); }),
                 std::logic_error);
    EXPECT_THROW(builds([](auto& s) { s.Action("tm1.SetComponent", [](Model&, const Json&) { return Entity(); }); }),
                 std::logic_error);
    EXPECT_NO_THROW(builds([](auto& s) { s.Property("Rules", &Model::port); }));
    EXPECT_THROW(Schema<Model>("Nope").Done(), std::logic_error);
}

}  // namespace
}  // namespace standin
