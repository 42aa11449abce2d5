#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "standin/json.h"
#include "standin/schema.h"
#include "standin/server.h"

namespace standin {
namespace {

// Serves as a path and as the front part of longer ones, so it has no slash at the end.
const std::string kRegion = "Dimensions('Region')/Hierarchies('Region')";

// The served type of that name, found among those that the service root leads to.
const EntityType* served(const std::string& name) {
    // The list holds types still to be visited, taken from the back, so the walk goes deep first.
    // It keeps pointers to what the target functions return, which therefore have to refer to
    // lasting objects, and to the same one on each call.
    std::vector<const EntityType*> open = {&RootEntity()};
    std::set<const EntityType*> seen;
    while (!open.empty()) {
        const EntityType* type = open.back();
        open.pop_back();
        // Types lead back to each other, as a cube leads to its views and a view to its cube.
        // Without this check the walk would not end.
        if (!seen.insert(type).second) continue;
        if (type->name == name) return type;
        for (const Field& field : type->fields) {
            // The target is a function that yields the type, and fields that hold plain values
            // have none.
            if (field.target != nullptr) open.push_back(&field.target());
        }
    }
    return nullptr;
}

// Compares the JSON form only, not the range or format of a value. Null fits no kind here, so
// ExpectValue has to deal with it first.
bool fits(const Json& value, std::string_view kind) {
    if (kind == "string") return value.IsText();
    if (kind == "number") return value.IsNumber();
    if (kind == "boolean") return value.IsBool();
    if (kind == "array") return value.IsArray();
    if (kind == "object") return value.IsObject();
    // A kind other than the five above admits any single value, but no array and no object.
    return value.IsText() || value.IsNumber() || value.IsBool();
}

/// Every member of the object is declared on its type, in the declared form, and null only where that may be.
void ExpectDeclared(const Json& object, const DeclaredType& type, const std::string& where);

// Checks null first, then the JSON form, and then the contents if the type has members of its own.
// For a collection the form is judged on the array and the contents on each entry.
void ExpectValue(const Json& value, const DeclaredMember& member, const std::string& where) {
    if (value.IsNull()) {
        EXPECT_TRUE(member.nullable) << where << " is null";
        return;
    }
    EXPECT_TRUE(fits(value, JsonKind(member.type))) << where << " is not of type " << member.type;
    // Yields the type of the entries for a collection. Where no declaration is found there is
    // nothing further to descend into, and the check of the form is all.
    const DeclaredType* item = FindDeclared(member.ItemType());
    if (item == nullptr) return;
    if (!member.IsCollection()) return ExpectDeclared(value, *item, where);
    // The expectation above records a wrong form but does not stop the function, so this keeps
    // Items from being called on a value that is not an array.
    if (!value.IsArray()) return;
    // The suffix marks a step into a collection, so a failure inside a cube's views is reported at
    // a place such as Cubes('Sales')/Views[]/Name.
    for (const Json& entry : value.Items()) ExpectDeclared(entry, *item, where + "[]");
}

// Has to return void because the ASSERT macros leave the function with a plain return. They end
// only this call, so the caller goes on with the next member.
void ExpectDeclared(const Json& object, const DeclaredType& type, const std::string& where) {
    ASSERT_TRUE(object.IsObject()) << where;
    const DeclaredType* actual = &type;
    // An object that names its own type is checked against that type, which must descend from the
    // expected one. A view that says it is a NativeView may thus show Titles, while one without
    // the annotation is held to the members of the expected type.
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
            // An open type may carry any name, as element attributes do. For a closed type,
            // Undeclared decides whether the single name is tolerated.
            EXPECT_TRUE(actual->open || actual->Undeclared(name)) << at << " is not declared";
        }
    }
}

class StandinSchema : public testing::Test {
protected:
    // The sample has to be loaded before the query runs, since the query reads the Sales cube. The
    // ID of the resulting cellset is kept because it is the only part of the sample paths that is
    // not known beforehand.
    StandinSchema() {
        server.LoadSample();
        cellset = Json::Parse(server.Post("ExecuteMDX", R"({"MDX": "SELECT {[Measure].[Units]} ON 0, )"
                                                        R"({[Region].[Europe]} ON 1 FROM [Sales]"})"))
                      .At("ID")
                      .Text();
    }

    // The object that the path leads to, or the first of the collection.
    Json Get(const std::string& path, const std::string& options) {
        // Lets callers pass a path that already has a query, to which the options are then joined
        // with an ampersand.
        const Reply reply = server.Call("GET", path + (path.find('?') == std::string::npos ? "?" : "&") + options);
        EXPECT_EQ(reply.status, 200) << path << " " << options << " " << reply.body;
        // A failed request has been recorded above. An empty object takes the place of the error
        // body, so that the remaining probes still run and the error is not mistaken for an
        // entity.
        Json body = reply.status == 200 ? Json::Parse(reply.body) : Json(Json::Object());
        const Json* items = body.Find("value");
        // A collection comes wrapped in a member called "value" that holds an array, and anything
        // else is the object itself. An empty collection gives an empty object, so the caller then
        // finds its fields missing instead of reading past the end.
        if (items == nullptr || !items->IsArray()) return body;
        return items->Items().empty() ? Json(Json::Object()) : items->Items().front();
    }

    // A path to an object of each type that the stand-in serves, or to a collection of them, with the type's name.
    std::vector<std::pair<std::string, std::string>> Probes() const {
        // Cellsets are reached by the ID that the constructor stored, so these paths are valid
        // only for this fixture's own server.
        const std::string cells = "Cellsets('" + cellset + "')";
        // View and Entry have two paths each. Which fields an object has can depend on its
        // subtype, and the first test skips those that do not apply, so one object alone could
        // leave fields unvisited. For a path to a collection, Get looks at the first entry only.
        return {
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
    }

    Server server;
    std::string cellset;
};

// The status of a request for a name that the schema declares: served, or else declined as not served here.
testing::Matcher<int> ServedOrDeclined() {
    // Leaves out 400 and 404 on purpose, as those would mean that a declared name was not
    // recognised. 204 belongs here because a property without a value is answered that way, as
    // Rules/$value is.
    return testing::AnyOf(200, 201, 204, 501);
}

// Each property is asked for by its name, and each navigation expanded, one at a time.
TEST_F(StandinSchema, ServesEachMemberOfItsTypesAsTheSchemaDeclaresIt) {
    std::set<std::string> types;
    for (const auto& [path, name] : Probes()) {
        const EntityType* type = served(name);
        const DeclaredType* declared = FindDeclared(name);
        // Both lookups are needed: the served type says which fields to ask for, and the declared
        // one says what the answers may look like.
        ASSERT_TRUE(type != nullptr && declared != nullptr) << name;
        const Json whole = Get(path, "$select=*");
        // Stays empty for objects that do not name a subtype. That matters only to fields whose
        // list of subtypes is not empty.
        const std::string subtype = whole.Find("@odata.type") != nullptr ? SubtypeIn(whole) : "";
        ExpectDeclared(whole, *declared, path);
        for (const Field& field : type->fields) {
            // A field limited to certain subtypes cannot be asked of an object of another one, so
            // it is left to a different probe.
            if (!field.only.empty() && std::count(field.only.begin(), field.only.end(), subtype) == 0) continue;
            if (field.kind == Field::Kind::Stream) continue;
            // Nested fields are chosen with $select like plain values although they hold objects,
            // and the rest are navigations that need $expand.
            const bool value = field.IsValue() || field.kind == Field::Kind::Nested;
            const Json object = Get(path, (value ? "$select=" : "$expand=") + field.name);
            // Checks only that the member is present. Whether it may be null is judged by
            // ExpectDeclared on the same answer.
            EXPECT_NE(object.Find(field.name), nullptr) << path << " " << field.name;
            ExpectDeclared(object, *declared, path);
            // Counts the type behind an expanded field as reached, in addition to the probe's own
            // type. Fields without a target add an empty name, which nothing below looks up.
            types.insert(field.target != nullptr ? field.target().name : "");
        }
        types.insert(name);
    }
    // The probes reach every type that the stand-in serves.
    for (const char* name : {"Document", "ViewAxisSelection", "ViewTitle", "CellsetAxisTuple"}) {
        EXPECT_TRUE(types.contains(name)) << name;
    }
}

// A name that the schema declares is served, or answered 501; never 400 or 404.
TEST_F(StandinSchema, ServesOrDeclinesEveryNameThatTheSchemaDeclares) {
    const auto status = [&](const std::string& method, const std::string& path, const std::string& body = "") {
        return server.Call(method, path, body).status;
    };
    const DeclaredType& service = *FindDeclared("Service");
    for (const DeclaredMember& root : service.navigations) {
        EXPECT_THAT(status("GET", std::string(root.name)), ServedOrDeclined()) << root.name;
    }
    for (const std::string_view operation : service.operations) {
        const std::string name(operation);
        // Operations that the root implements would run here with an empty body and answer in
        // their own way, so only the others must give 501. They are tried both as an action by
        // POST and as a function by GET with parentheses.
        if (RootEntity().actions.contains(name)) continue;
        EXPECT_EQ(status("POST", name, "{}"), 501) << name;
        EXPECT_EQ(status("GET", name + "()"), 501) << name;
    }
    // These paths are not names of members or operations, yet they too are declined and not
    // reported as unknown.
    for (const std::string path : {"", "$metadata", "$batch"}) EXPECT_EQ(status("GET", path), 501) << path;

    for (const auto& [path, name] : Probes()) {
        const Json whole = Get(path, "$select=*");
        // Starts from the subtype that the object names, if any, so that members declared only
        // there are asked for as well.
        const DeclaredType* type = FindDeclared(whole.Find("@odata.type") != nullptr ? SubtypeIn(whole) : name);
        // A body without "value" is a single object. Member and operation paths can be added only
        // to such a path, so for a collection just the query options are tried.
        const bool single = Json::Parse(server.Call("GET", path).body).Find("value") == nullptr;
        const auto& actions = served(name)->actions;
        // Climbs from the type to its bases, because each declaration lists its own members and
        // inherited ones stand further up. The loop ends at the first base for which no
        // declaration is found.
        for (; type != nullptr; type = FindDeclared(type->base)) {
            for (const auto* members : {&type->properties, &type->navigations}) {
                for (const DeclaredMember& declared : *members) {
                    const std::string member(declared.name);
                    // The two lists have the same type, so the address tells which one is being
                    // walked and with it which option asks for the member.
                    const std::string option = (members == &type->properties ? "$select=" : "$expand=") + member;
                    EXPECT_THAT(status("GET", path + "?" + option), ServedOrDeclined()) << path << "?" << option;
                    if (single) {
                        EXPECT_THAT(status("GET", path + "/" + member), ServedOrDeclined()) << path << "/" << member;
                    }
                }
            }
            for (const std::string_view operation : type->operations) {
                const std::string action(operation);
                // Actions that are implemented are left out, since posting to them would carry
                // them out on the sample that later probes still read.
                if (single && !actions.contains(action)) {
                    EXPECT_EQ(status("POST", path + "/" + action, "{}"), 501) << path << "/" << action;
                }
            }
        }
    }
}

// What a client of the real server sends is served or declined, and only what OData itself refuses is refused.
TEST_F(StandinSchema, AnswersAsTheServerDoes) {
    struct Case {
        std::string method, path, body;
        int status;
        std::string shows;
    };
    const std::string cells = "Cellsets('" + cellset + "')/Cells";
    // The rows built on this show that enumerations compare by number and not by spelling.
    // Consolidated is 3, so it is found by name and by number alike, and "gt 'Numeric'" gives the
    // 5 consolidated elements although C sorts before N.
    const std::string count = kRegion + "/Elements/$count?$filter=";
    // The order of the rows matters. The elements One and Two are posted near the end because they
    // would raise the counts above them, where 5 consolidated and 10 other elements make up the
    // whole hierarchy.
    const std::vector<Case> cases = {
        // Names of the service root.
        {"GET", "ActiveConfiguration", "", 501, "'ActiveConfiguration'"},
        {"GET", "ModelCubes()", "", 501, "'ModelCubes'"},
        {"GET", "Threads?$top=1", "", 501, "'Threads'"},
        {"POST", "ExecuteProcessWithReturn", "{}", 501, "'ExecuteProcessWithReturn'"},
        {"GET", "$metadata", "", 501, "'$metadata'"},
        {"GET", "Nope", "", 404, "'Nope'"},
        // Raw values and "*".
        {"GET", "Configuration/ProductVersion/$value", "", 200, "11.5.00000.23"},
        {"GET", "Cubes('Sales')/Name/$value", "", 200, "Sales"},
        {"GET", "Cubes('Sales')/Rules/$value", "", 204, ""},
        {"GET", "Cubes('Sales')/Name/$value?$select=Name", "", 400, ""},
        {"GET", kRegion + "/Elements('France')/Attributes/$value", "", 400, ""},
        {"GET", "Cubes('Sales')?$select=*,Rules", "", 200, R"("LastDataUpdate":)"},
        {"GET", kRegion + "/Subsets('Leaves')?$select=*,Alias", "", 200,
         R"("UniqueName":"[Region].[Region].[Leaves]","Alias":"","Expression":null})"},
        {"GET", "Cubes('Sales')?$select=Name&$expand=*", "", 200, R"("Dimensions":[{"Name":"Region")"},
        {"GET", kRegion + "/Elements('France')/Attributes?$select=*", "", 200, R"("Stores":12)"},
        {"GET", "Cubes?$expand=*/$ref", "", 501, ""},
        // Members that the types declare.
        {"POST", "Cubes",
         R"j({"Name": "Ruled", "Dimensions@odata.bind": ["Dimensions('Year')", "Dimensions('Measure')"], "Rules": "SKIPCHECK;"})j",
         201, R"("Rules":"SKIPCHECK;")"},
        {"POST", "Dimensions", R"({"Name": "Attributed", "Attributes": {"Caption": "A"}})", 501, "'Attributes'"},
        {"POST", "Processes", R"({"Name": "Attributed", "Attributes": {}})", 501, "'Attributes'"},
        {"PATCH", "Cubes('Sales')", R"({"Name": "Elsewhere", "Rules": "FEEDERS;"})", 200,
         R"("Name":"Sales","Rules":"FEEDERS;")"},
        {"POST", kRegion + "/Edges", R"({"ParentName": "Europe", "ComponentName": "Japan", "Weight": 2})", 201,
         R"("ParentName":"Europe","ComponentName":"Japan","Weight":2)"},
        {"POST", kRegion + "/Subsets('Leaves')/tm1.SaveAs", R"({"Name": "Copy", "MakePrivate": true})", 501,
         "'MakePrivate'"},
        {"POST", kRegion + "/Subsets('Leaves')/tm1.SaveAs", R"({"Name": "Copy", "Nope": true})", 400, "'Nope'"},
        {"POST", kRegion + "/Elements('Europe')/tm1.SetComponent",
         R"j({"Element@odata.bind": ")j" + kRegion + R"j(/Elements('Japan')", "Before@odata.bind": ")j" + kRegion +
             R"j(/Elements('France')"})j",
         501, "'Before@odata.bind'"},
        {"POST", "Cubes('Sales')/Views('By Continent')/tm1.Execute", R"({"SuppressEmptyRows": true})", 501, ""},
        // A cell's value against a literal of the other kind, and enumerations by name, number and literal.
        {"GET", cells + "?$filter=Value ne ''", "", 200, R"("Ordinal":0)"},
        {"GET", cells + "?$filter=Value eq '' or Value lt '' or Value gt ''", "", 200, R"("value":[])"},
        {"GET", cells + "?$filter=Value eq 'x' or Value gt 0", "", 200, R"("Ordinal":0)"},
        {"GET", count + "Type eq 'Consolidated'", "", 200, "5"},
        {"GET", count + "Type eq 3", "", 200, "5"},
        {"GET", count + "Type eq '3'", "", 200, "5"},
        {"GET", count + "Type eq ibm.tm1.api.v1.ElementType'Consolidated'", "", 200, "5"},
        {"GET", count + "tm1.ElementType'3' ne Type", "", 200, "10"},
        {"GET", count + "Type lt 'Consolidated'", "", 200, "10"},
        {"GET", count + "Type gt 'Numeric'", "", 200, "5"},
        {"GET", count + "Type eq 'Consolidate'", "", 400, ""},
        {"GET", count + "Type eq 4", "", 400, ""},
        {"GET", count + "Type eq tm1.AttributeType'String'", "", 400, ""},
        {"GET", count + "Type eq tm1.Nope'String'", "", 400, ""},
        {"GET", count + "Name eq 3", "", 400, ""},
        // Writes that the schema does not restrict, and what OData has no such write for.
        {"PATCH", kRegion + "/Elements('France')", R"({"Type": "String"})", 501, ""},
        {"DELETE", kRegion + "/Elements('France')", "", 501, ""},
        {"PUT", kRegion + "/Subsets('Leaves')/Elements/$ref", "{}", 501, ""},
        {"PATCH", "Cubes('Sales')/Views('By Continent')", "{}", 501, ""},
        {"PATCH", "Dimensions('Region')", "{}", 501, ""},
        {"PATCH", "Chores('Nightly Load')", "{}", 501, ""},
        {"PUT", "Cubes('Sales')/Name/$value", "x", 501, ""},
        {"POST", "Cubes('Sales')", "{}", 405, ""},
        {"PATCH", "Cubes", "{}", 405, ""},
        {"DELETE", "Configuration", "", 405, ""},
        {"GET", "Cubes('Sales')/tm1.UpdateCells", "", 405, ""},
        {"POST", kRegion + "/Levels/$count", "{}", 405, ""},
        // Context URLs name entity sets, and a POST answers with one entity.
        {"GET", "Cubes('Sales')?$select=Name", "", 200,
         R"({"@odata.context":"$metadata#Cubes/$entity","Name":"Sales"})"},
        {"GET", "Cubes('Sales')/Views('Sales')/Cube?$select=Name", "", 200, R"("$metadata#Cubes/$entity")"},
        {"GET", "Configuration?$select=ServerName", "", 200, R"({"@odata.context":"$metadata#Configuration",)"},
        {"GET", kRegion + "/Levels?$top=1", "", 200,
         R"({"@odata.context":"$metadata#Dimensions('Region')/Hierarchies('Region')/Levels","value":[)"},
        {"POST", "ExecuteMDX", R"({"MDX": "SELECT {[Year].[2019]} ON 0 FROM [Sales]"})", 201,
         R"({"@odata.context":"$metadata#Cellsets/$entity","ID":)"},
        {"POST", kRegion + "/Elements?$select=Name", R"([{"Name": "One"}, {"Name": "Two"}])", 201,
         R"({"@odata.context":"$metadata#Dimensions('Region')/Hierarchies('Region')/Elements/$entity","Name":"Two"})"},
        {"POST", kRegion + "/ElementAttributes",
         R"([{"Name": "A1", "Type": "String"}, {"Name": "A2", "Type": "Alias"}])", 201,
         R"({"@odata.context":"$metadata#Dimensions('Region')/Hierarchies('Region')/ElementAttributes/$entity",)"
         R"("Name":"A2","Type":"Alias"})"},
    };
    for (const Case& row : cases) {
        const Reply reply = server.Call(row.method, row.path, row.body);
        EXPECT_EQ(reply.status, row.status) << row.method << " " << row.path << " " << reply.body;
        // A bare value or count is shown whole.
        const bool bare = reply.content_type == "text/plain";
        // A plain count has to match in full, or an expected 5 would also be found in 15. The
        // first branch is spelled out as a Matcher because Eq and HasSubstr return different
        // types, and the conditional needs a common one.
        const auto shows = bare ? testing::Matcher<std::string>(testing::Eq(row.shows)) : testing::HasSubstr(row.shows);
        EXPECT_THAT(reply.body, shows) << row.path;
        // Declined requests with 501 and wrong methods with 405 carry the same error envelope as
        // those with 400 and 404.
        if (row.status >= 400) {
            EXPECT_THAT(reply.body, testing::StartsWith(R"({"error":{"code":"278")")) << row.path;
        }
    }
    // The replies in the table might merely echo what was sent, so what the writes stored is read
    // back here.
    EXPECT_EQ(server.Read("Cubes('Ruled')/Rules"), "SKIPCHECK;");
    EXPECT_EQ(server.Call("GET", "Configuration/ProductVersion/$value").content_type, "text/plain");
    // The weight 2 comes from the row that posted an edge. It also shows that the declined
    // tm1.SetComponent for the same pair did not touch that edge.
    EXPECT_EQ(server.Hierarchy("Region").Components("Europe").at("Japan"), 2);
}

TEST_F(StandinSchema, IsBuiltOnlyAsTheSchemaHasIt) {
    EXPECT_NO_THROW(ConformAll(RootEntity()));
    // Construction, the added member and Done all run inside the lambda, so an exception from
    // whichever of them notices the mismatch is caught by the expectation.
    const auto builds = [](auto add) {
        Schema<Model> schema("Cube");
        add(schema);
        return schema.Done();
    };
    EXPECT_THROW(builds([](auto& s) { s.Property("Nope", &Model::port); }), std::logic_error);
    // Dimensions is declared on a cube, but as a navigation, so declaring it as a property has to
    // fail.
    EXPECT_THROW(builds([](auto& s) { s.Property("Dimensions", &Model::port); }), std::logic_error);
    // The name and target fit, but Dimensions is a collection and One describes a single entity.
    // The getter is only a placeholder, as building must fail before it could be used.
    EXPECT_THROW(builds([](auto& s) { s.One("Dimensions", DimensionEntity, [](Model&) { return nullptr; }); }),
                 std::logic_error);
    EXPECT_THROW(builds([](auto& s) { s.Action("tm1.SetComponent", [](Model&, const Json&) { return Entity(); }); }),
                 std::logic_error);
    // Uses the same data member as the failing cases above, which shows that they fail because of
    // the name and not because of port.
    EXPECT_NO_THROW(builds([](auto& s) { s.Property("Rules", &Model::port); }));
    EXPECT_THROW(Schema<Model>("Nope").Done(), std::logic_error);
}

}  // namespace
}  // namespace standin
