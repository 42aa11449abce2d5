#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/json_fwd.h"
#include "foundation/object_base.h"
#include "foundation/variant.h"

namespace Vantrel::Qor::TM1API {
class TM1ODataAPI;
}

namespace Vantrel::Qor::Definitions {

class ChoreProcessParameterDefn : public BaseDefn {
public:
    std::string Name;
    /// For a numeric parameter: a number, the text of one, or nothing, which stands for 0.
    Utils::Variant Value;
    bool IsNumeric = false;
};

/// One run of a process within a chore.
struct ChoreTaskDefn {
    std::string Process;
    std::vector<ChoreProcessParameterDefn> Parameters;
};

/// A scheduled run of processes. The start time and the frequency are texts in the server's own form.
class ChoreDefn : public SerializableBaseDefn {
public:
    std::string Name;
    std::string StartTime;
    std::string Frequency;
    bool Active = false;
    /// Kept as read, so that a chore made from a read one keeps them.
    bool DSTSensitive = false;
    /// "SingleCommit" or "MultipleCommit".
    std::string ExecutionMode = "SingleCommit";
    /// In the order in which they run; a process may run more than once.
    std::vector<ChoreTaskDefn> Tasks;
    std::shared_ptr<TM1API::TM1ODataAPI> API;

    void SetAPI(std::shared_ptr<TM1API::TM1ODataAPI> api) { API = std::move(api); }

    void GetDefn(const std::string& chore);

    /// Takes what a chore entity of the server holds; the other fields stay as they are.
    void parse(Json::Node chore);
};

}  // namespace Vantrel::Qor::Definitions
