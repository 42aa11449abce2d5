#pragma once

#include <string>
#include <string_view>

#include "definitions/process_defn.h"

// The texts in which a process keeps its wizard's settings: "key=value" items, each followed by a form feed.
namespace Vantrel::Qor::Definitions {

/// A value may hold "="; an item without one is dropped.
WizardItems ParseWizardItems(std::string_view text);
std::string WizardText(const WizardItems& items);

// One entry of "VariablesUIData". It holds no position, and a name only for a variable that the wizard added.
ProcessColumnDefn ParseWizardColumn(std::string_view text);
std::string WizardText(const ProcessColumnDefn& column);

/// Whether the process passes over this column of its source, so that no variable stands for it.
bool IsIgnoredInput(const ProcessColumnDefn& column);

}  // namespace Vantrel::Qor::Definitions
