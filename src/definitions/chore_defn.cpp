/*
 * Fills a chore definition from the server's reply: GetDefn fetches the entity and parse copies
 * its fields and rebuilds the tasks. `API` must be set before GetDefn is called, while parse works
 * without it and leaves `Name` alone.
 */
#include "definitions/chore_defn.h"

#include "foundation/guard.h"
#include "foundation/json.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Definitions {
namespace {

constexpr Source here{"ChoreDefn", "Vantrel::Qor::Definitions::ChoreDefn"};

// The JSON type decides, not the content: 5 is numeric, but "5" in quotes stays a text.
ChoreProcessParameterDefn parse_parameter(Json::Node entry) {
    const Json::Node value = entry["Value"];
    ChoreProcessParameterDefn parameter;
    parameter.Name = entry["Name"].View();
    parameter.IsNumeric = !value.IsString();
    parameter.Value = parameter.IsNumeric ? Utils::Variant(value.Double()) : Utils::Variant(value.String());
    return parameter;
}

}  // namespace

void ChoreDefn::GetDefn(const std::string& chore) {
    const auto read = [&] {
        Json::Document reply;
        API->ChoreGet(reply, chore);
        Name = chore;
        parse(reply.Root());
    };
    Guard(here(), Section::Chores, {"ERR_PARSE_UNKNOWNEXCEPTION", kInternalException}, "chore", chore).Run(read);
}

void ChoreDefn::parse(Json::Node chore) {
    StartTime = chore["StartTime"].String(StartTime);
    Frequency = chore["Frequency"].String(Frequency);
    if (chore.Has("Active")) Active = chore["Active"].Bool();
    if (chore.Has("DSTSensitive")) DSTSensitive = chore["DSTSensitive"].Bool();
    ExecutionMode = chore["ExecutionMode"].String(ExecutionMode);
    // Without an array the old tasks stay; an empty array clears them.
    if (chore["Tasks"].IsArray()) Tasks.clear();

    for (const Json::Node entry : chore["Tasks"].Items()) {
        ChoreTaskDefn task{.Process = entry["Process"]["Name"].String()};
        // Drops a task that has no process name or no "Parameters" member; an empty parameter list
        // is enough to keep it.
        if (task.Process.empty() || !entry.Has("Parameters")) continue;
        for (const Json::Node parameter : entry["Parameters"].Items()) {
            task.Parameters.push_back(parse_parameter(parameter));
        }
        Tasks.push_back(std::move(task));
    }
}

}  // namespace Vantrel::Qor::Definitions
