/*
 * Declares the copies of process and chore definitions between the host's form and the library's,
 * in both directions. The type of the argument picks the direction through overloading, while
 * process parameters are copied one way, into a plain list.
 */
#pragma once

#include <memory>
#include <vector>

#include "definitions/chore_defn.h"
#include "definitions/process_defn.h"
#include "qor/processes.h"

namespace Vantrel::Qor::Managed {

std::shared_ptr<QorObjects::QorProcessDefn> CopyProcessDefn(const Definitions::ProcessDefn& defn);
std::shared_ptr<Definitions::ProcessDefn> CopyProcessDefn(const QorObjects::QorProcessDefn& defn);
/// Null gives none, and a parameter without a name is skipped.
std::vector<Definitions::ProcessParameterDefn> CopyProcessParameters(
    const std::shared_ptr<QorObjects::QorProcessParameters>& parameters);

std::shared_ptr<QorObjects::QorChoreDefn> CopyChoreDefn(const Definitions::ChoreDefn& defn);
std::shared_ptr<Definitions::ChoreDefn> CopyChoreDefn(const QorObjects::QorChoreDefn& defn);

}  // namespace Vantrel::Qor::Managed
