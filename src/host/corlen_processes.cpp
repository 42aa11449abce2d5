#include "foundation/format.h"
#include "host/copy_listings.h"
#include "host/copy_processes.h"
#include "host/corlen_state.h"
#include "platform/clock.h"
#include "platform/process.h"

namespace Vantrel::Qor {

using namespace Managed;
using namespace QorObjects;

namespace {

/// Reads a definition, converts it, and tells on standard error how long both took.
template <class Read, class Convert>
auto timed(const Read& read, const Convert& convert) {
    const std::int64_t start = Platform::ClockMilliseconds();
    const auto native = read();
    const double response = Platform::SecondsSince(start);
    auto host = convert(*native);
    const double total = Platform::SecondsSince(start);
    Platform::WriteToStandardError(
        Utils::format("    Get Response: %f,  Parse: %f,  Total: %f\n", response, total - response, total));
    return host;
}

}  // namespace

std::shared_ptr<QorList> Corlen::TM1ServerProcesses(bool IncludeControlObjects, bool IncludePrivateProcesses) {
    return CopyNames(QorListType::Processes,
                     _state->Call(&Facade::TM1ServerProcesses, IncludeControlObjects, IncludePrivateProcesses));
}

std::shared_ptr<QorProcessDefn> Corlen::TM1ProcessDefnGet(const std::string& ProcessName,
                                                          const ProcessDefnQueryFilters& filters) {
    const TM1API::ProcessDefnQueryFilters native{.IncludeProlog = filters.IncludeProlog,
                                                 .IncludeMetadata = filters.IncludeMetadata,
                                                 .IncludeData = filters.IncludeData,
                                                 .IncludeEpilog = filters.IncludeEpilog,
                                                 .IncludeDatasource = filters.IncludeDatasource,
                                                 .IncludeVariables = filters.IncludeVariables,
                                                 .IncludeParameters = filters.IncludeParameters};
    return timed([&] { return _state->Call(&Facade::TM1ProcessDefnGet, ProcessName, native); },
                 [](const auto& defn) { return CopyProcessDefn(defn); });
}

std::shared_ptr<QorProcessDefn> Corlen::TM1ProcessDefnGet(const std::string& ProcessName) {
    return TM1ProcessDefnGet(ProcessName, {true, true, true, true, true, true, true});
}

void Corlen::TM1ProcessCreateByDefn(const std::shared_ptr<QorProcessDefn>& defn) {
    _state->Call(&Facade::TM1ProcessCreateByDefn, CopyProcessDefn(Required(defn, "defn")));
}

void Corlen::TM1ProcessPatchByDefn(const std::shared_ptr<QorProcessDefn>& defn) {
    _state->Call(&Facade::TM1ProcessPatchByDefn, CopyProcessDefn(Required(defn, "defn")));
}

void Corlen::TM1ExecuteProcessByName(const std::string& ProcessName,
                                     const std::shared_ptr<QorProcessParameters>& Parameters) {
    _state->Call(&Facade::TM1ExecuteProcessByName, ProcessName, CopyProcessParameters(Parameters));
}

void Corlen::TM1ExecuteProcessByName(const std::string& ProcessName) {
    TM1ExecuteProcessByName(ProcessName, nullptr);
}

void Corlen::TM1ProcessDelete(const std::string& ProcessName) {
    _state->Call(&Facade::TM1ProcessDelete, ProcessName);
}

std::shared_ptr<QorList> Corlen::TM1ProcessChores(const std::string& ProcessName) {
    TM1API::ScopedNames chores;
    for (const std::string& chore : _state->Call(&Facade::TM1ProcessChores, ProcessName))
        chores.emplace_back(chore, false);
    return CopyViewNames(QorListType::Chores, chores);
}

std::shared_ptr<QorList> Corlen::TM1ServerChores(bool IncludeControlObjects) {
    return CopyNames(QorListType::Chores, _state->Call(&Facade::TM1ServerChores, IncludeControlObjects));
}

std::shared_ptr<QorChoreDefn> Corlen::TM1ChoreDefnGet(const std::string& ChoreName) {
    return timed([&] { return _state->Call(&Facade::TM1ChoreDefnGet, ChoreName); },
                 [](const auto& defn) { return CopyChoreDefn(defn); });
}

void Corlen::TM1ChoreCreateByDefn(const std::shared_ptr<QorChoreDefn>& defn) {
    _state->Call(&Facade::TM1ChoreCreateByDefn, CopyChoreDefn(Required(defn, "defn")));
}

void Corlen::TM1ChoreActivate(const std::string& ChoreName) {
    _state->Call(&Facade::TM1ChoreActivate, ChoreName);
}

void Corlen::TM1ChoreDelete(const std::string& ChoreName) {
    _state->Call(&Facade::TM1ChoreDelete, ChoreName);
}

}  // namespace Vantrel::Qor
