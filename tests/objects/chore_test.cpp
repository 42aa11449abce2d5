/*
 * Creates chores on the test server and checks both the body sent and the definition read back.
 * The fixture adds two processes for tasks to run and prepares a definition that each test
 * completes before passing it to Create. ReadBack then fetches a separate definition, and tasks_of
 * turns tasks into text so that order, repeats and parameters are compared together.
 */
#include "objects/chore.h"

#include "support/server_fixture.h"

namespace Vantrel::Qor::Objects {
namespace {

using Definitions::ChoreDefn;
using testing::ElementsAre;
using Testing::kAwkwardName;

Definitions::ChoreProcessParameterDefn parameter(const char* name, Utils::Variant value, bool numeric) {
    Definitions::ChoreProcessParameterDefn made;
    made.Name = name;
    made.Value = std::move(value);
    made.IsNumeric = numeric;
    return made;
}

// A task reads like "B n=0 s='x'". Quotes mark the text parameters, so a number that came back as
// text would not compare equal.
std::vector<std::string> tasks_of(const ChoreDefn& chore) {
    std::vector<std::string> texts;
    for (const auto& task : chore.Tasks) {
        // The reference stays valid because nothing is added to texts until the next task.
        std::string& text = texts.emplace_back(task.Process);
        for (const auto& p : task.Parameters) {
            text += Utils::format(p.IsNumeric ? " %s=%s" : " %s='%s'", p.Name, p.Value.GetExactString());
        }
    }
    return texts;
}

class Chores : public Testing::ServerFixture {
protected:
    Chores() {
        server.AddProcess("B", "", {{"n", 0.0}, {"s", ""}});
        server.AddProcess(kAwkwardName);
        chore.SetAPI(api);
        defn->Name = "C";
        defn->StartTime = "2024-02-29T01:02:03Z";
        defn->Frequency = "P1DT02H03M04S";
    }

    // Looks the chore up by the current name in defn, so a test that renames it must do so before
    // Create.
    ChoreDefn ReadBack() const {
        ChoreDefn stored;
        stored.SetAPI(api);
        stored.GetDefn(defn->Name);
        return stored;
    }

    std::shared_ptr<ChoreDefn> defn = std::make_shared<ChoreDefn>();
    Chore chore;
};

TEST_F(Chores, KeepTheOrderAndRepeatsOfTheirTasks) {
    defn->Name = kAwkwardName;
    defn->Active = true;
    defn->DSTSensitive = true;
    defn->ExecutionMode = "MultipleCommit";
    // Process B runs twice with different parameters, so tasks keyed by process name would merge.
    // The long fraction would show any rounding on the way.
    defn->Tasks = {{"B", {parameter("n", 0.1234567890123, true), parameter("s", "5\"\r\n", false)}},
                   {kAwkwardName, {}},
                   {"B", {parameter("n", 0.0, true)}}};
    chore.Create(defn);

    const ChoreDefn stored = ReadBack();
    EXPECT_EQ(tasks_of(stored), tasks_of(*defn));
    EXPECT_EQ(stored.Name, kAwkwardName);
    EXPECT_EQ(stored.StartTime, defn->StartTime);
    EXPECT_EQ(stored.Frequency, defn->Frequency);
    EXPECT_TRUE(stored.Active);
    EXPECT_TRUE(stored.DSTSensitive);
    EXPECT_EQ(stored.ExecutionMode, "MultipleCommit");
}

TEST_F(Chores, AreSentInTheFormThatTheServerTakes) {
    // A numeric parameter with no value is sent as 0.
    defn->Tasks = {{"B", {parameter("n", {}, true), parameter("s", "x", false)}}};
    chore.Create(defn);
    EXPECT_EQ(server.Last("POST Chores").body,
              R"({ "Name" : "C", "StartTime" : "2024-02-29T01:02:03Z", "DSTSensitive" : false, "Active" : false, )"
              R"("ExecutionMode" : "SingleCommit", "Frequency" : "P1DT02H03M04S", )"
              R"j("Tasks" : [{ "Process@odata.bind" : "Processes('B')","Parameters" : [)j"
              R"({ "Name" : "n","Value" : 0 },{ "Name" : "s","Value" :  "x" } ] } ] })");
}

// The decimal comma makes "1,5" no number, and Create must find that out before it sends anything.
TEST_F(Chores, RefuseANumericParameterThatIsNoNumber) {
    defn->Tasks = {{"B", {parameter("n", "1,5", true)}}};
    EXPECT_RAISES("ERR_CHORE_SAVEFAILED", chore.Create(defn));
    EXPECT_EQ(server.Count(), 0);
}

// Three of the four tasks are dropped: the null, the one without a process, and A, which has no
// Parameters. B stays, and its null value reads as 0. Active is the text "true", not a boolean,
// and so counts as false.
TEST_F(Chores, PassOverIncompleteTasks) {
    server.Script(standin::Next(), {.body = R"({"Active": "true", "Tasks": [null, {"Parameters": []},
        {"Process": {"Name": "A"}}, {"Process": {"Name": "B"}, "Parameters": [{"Name": "n", "Value": null}]}]})"});
    const ChoreDefn stored = ReadBack();
    EXPECT_THAT(tasks_of(stored), ElementsAre("B n=0"));
    EXPECT_FALSE(stored.Active);
}

}  // namespace
}  // namespace Vantrel::Qor::Objects
