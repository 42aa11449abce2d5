/*
 * Handles server processes and chores: reading, creating, running, listing and deleting them.
 * Simple operations go to the shared API object inside a Guard. Whole definitions take another
 * path: the definition, or a Chore object acting for it, is given the connection and then does the
 * work itself. Running a process by name is the one case that builds a request body here, from the
 * list of parameters.
 */
#include "definitions/parameter_value.h"
#include "definitions/process_defn.h"
#include "facade/guard.h"
#include "facade/pylora.h"
#include "objects/attribute.h"
#include "objects/chore.h"
#include "objects/json_text.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Pylora {
namespace {

// Writes the parameters in the order given. A value of 2024 for "pYear" becomes
// {"Name":"pYear","Value":"2024"} if its type is "String"; for any other type the value is written
// as a bare number. An empty list gives an empty "Parameters" array.
std::string parameters_body(const std::vector<Definitions::ProcessParameterDefn>& parameters) {
    return Objects::CompactJson([&](Objects::CompactWriter& writer) {
        writer.StartObject();
        writer.Key("Parameters");
        writer.StartArray();
        for (const auto& parameter : parameters) {
            writer.StartObject();
            Objects::WriteText(writer, "Name", parameter.Name);
            // The declared type decides, not the type that the value happens to hold. The
            // comparison is exact, so "string" in lower case is treated as numeric.
            if (parameter.Type == "String") {
                Objects::WriteText(writer, "Value", parameter.Value.GetExactString());
            } else {
                writer.Key("Value");
                writer.Double(Definitions::ParameterNumber(parameter.Name, parameter.Value));
            }
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    });
}

}  // namespace

// The connection must be set before GetDefn, which loads through it. The caller owns the returned
// definition and can hand it to the create or patch methods, which set the connection again.
std::unique_ptr<Definitions::ProcessDefn> Pylora::TM1ProcessDefnGet(const std::string& process,
                                                                    const TM1API::ProcessDefnQueryFilters& filters) {
    return traced(here(), [&] {
        auto defn = std::make_unique<Definitions::ProcessDefn>();
        defn->SetAPI(_api);
        defn->GetDefn(process, filters);
        return defn;
    });
}

// The definition must not be null. There is no guard or trace at this level, so exceptions from
// the definition pass straight to the caller.
void Pylora::TM1ProcessCreateByDefn(const std::shared_ptr<Definitions::ProcessDefn>& defn) {
    defn->SetAPI(_api);
    defn->TM1ProcessCreate();
}

void Pylora::TM1ProcessPatchByDefn(const std::shared_ptr<Definitions::ProcessDefn>& defn) {
    defn->SetAPI(_api);
    defn->TM1ProcessPatch();
}

void Pylora::TM1ExecuteProcessByName(const std::string& process,
                                     const std::vector<Definitions::ProcessParameterDefn>& parameters) {
    Guard(here(), Section::Processes, "ERR_PROCESS_EXECUTEFAILED", process).Run([&] {
        // The body is built inside the guard, so a parameter that cannot be turned into a number
        // fails under this operation's error code and the process is not started.
        _api->ProcessExecute(process, parameters_body(parameters));
    });
}

void Pylora::TM1ProcessDelete(const std::string& process) {
    Guard(here(), Section::Processes, "ERR_PROCESS_DELETEFAILED", process).Run([&] { _api->ProcessDelete(process); });
}

std::vector<std::string> Pylora::TM1ServerProcesses(bool includeControlObjects, bool includePrivate) {
    return Guard(here(), Section::Processes, "ERR_SERVER_PROCESSES_READFAILED").Run([&] {
        return _api->ServerProcessesGet(includeControlObjects, includePrivate);
    });
}

std::vector<std::string> Pylora::TM1ProcessChores(const std::string& process) {
    return Guard(here(), Section::Processes, "ERR_PROCESS_CHORES_READFAILED", process).Run([&] {
        return _api->ProcessChoresGet(process);
    });
}

std::vector<std::string> Pylora::TM1ServerChores(bool includeControlObjects) {
    return Guard(here(), Section::Chores, "ERR_SERVER_CHORES_READFAILED").Run([&] {
        return _api->ServerChoresGet(includeControlObjects);
    });
}

// Works like TM1ProcessDefnGet: if loading throws, the new object is released and the closing log
// entry is not written.
std::unique_ptr<Definitions::ChoreDefn> Pylora::TM1ChoreDefnGet(const std::string& chore) {
    return traced(here(), [&] {
        auto defn = std::make_unique<Definitions::ChoreDefn>();
        defn->SetAPI(_api);
        defn->GetDefn(chore);
        return defn;
    });
}

void Pylora::TM1ChoreDelete(const std::string& chore) {
    Guard(here(), Section::Chores, "ERR_CHORE_DELETEFAILED", chore).Run([&] { _api->ChoreDelete(chore); });
}

void Pylora::TM1ChoreActivate(const std::string& chore) {
    Guard(here(), Section::Chores, "ERR_CHORE_ACTIVATEFAILED", chore).Run([&] { _api->ChoreActivate(chore); });
}

void Pylora::TM1ChoreCreateByDefn(const std::shared_ptr<Definitions::ChoreDefn>& defn) {
    traced(here(), [&] {
        // The Chore lives only for this call. It carries the connection, while the definition
        // keeps the data and stays shared with the caller.
        Objects::Chore chore;
        chore.SetAPI(_api);
        chore.Create(defn);
    });
}

}  // namespace Vantrel::Qor::Pylora
