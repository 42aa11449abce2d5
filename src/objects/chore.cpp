/*
 * Turns a chore definition into one JSON body, with its tasks and their parameters nested inside,
 * and posts it to the server's chores. The text is built from the inside out, so the whole body
 * exists before the single request is sent.
 */
#include "objects/chore.h"

#include "definitions/parameter_value.h"
#include "foundation/escape.h"
#include "foundation/guard.h"
#include "foundation/strings.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Objects {
namespace {

using Utils::EscapeJson;
using Utils::format;

constexpr Source here{"Chore", "Vantrel::Qor::Objects::Chore"};

std::string task_json(const Definitions::ChoreTaskDefn& task) {
    std::vector<std::string> parameters;
    parameters.reserve(task.Parameters.size());
    for (const auto& parameter : task.Parameters) {
        // The value is inserted without quotes, so ParameterJson has to return a complete JSON
        // value.
        parameters.push_back(format(R"({ "Name" : "%s","Value" : %s%s })", EscapeJson(parameter.Name),
                                    parameter.IsNumeric ? "" : " ",
                                    Definitions::ParameterJson(parameter.Name, parameter.Value, parameter.IsNumeric)));
    }
    return format(R"({ "Process@odata.bind" : "%s","Parameters" : [%s ] })",
                  TM1API::bind_path("Processes('%s')", task.Process), Utils::Join(parameters, ","));
}

std::string chore_json(const Definitions::ChoreDefn& defn) {
    std::vector<std::string> tasks;
    tasks.reserve(defn.Tasks.size());
    for (const auto& task : defn.Tasks) tasks.push_back(task_json(task));
    return format(R"({ "Name" : "%s", "StartTime" : "%s", "DSTSensitive" : %s, "Active" : %s, )"
                  R"("ExecutionMode" : "%s", "Frequency" : "%s", "Tasks" : [%s ] })",
                  EscapeJson(defn.Name), EscapeJson(defn.StartTime), Utils::BoolText(defn.DSTSensitive),
                  Utils::BoolText(defn.Active), EscapeJson(defn.ExecutionMode), EscapeJson(defn.Frequency),
                  Utils::Join(tasks, ","));
}

}  // namespace

void Chore::Create(const std::shared_ptr<const Definitions::ChoreDefn>& defn) const {
    // The body is built inside the guarded step, so an error while rendering a parameter is
    // handled like a failed post, and nothing is sent. `defn` must not be null: its name is read
    // before the guard runs.
    const auto create = [&] { API->post("Chores", chore_json(*defn)); };
    Guard(here(), Section::Chores, {"ERR_CHORE_SAVEFAILED", kInternalException}, defn->Name).Run(create);
}

}  // namespace Vantrel::Qor::Objects
