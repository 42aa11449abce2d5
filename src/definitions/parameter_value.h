#pragma once

#include <string>
#include <string_view>

#include "foundation/variant.h"

namespace Vantrel::Qor::Definitions {

/// The value of a process parameter as JSON: a string or, when `numeric`, a number that reads back as the same value.
/// An empty numeric value is 0; for one that is no finite number it throws std::invalid_argument.
std::string ParameterJson(std::string_view name, const Utils::Variant& value, bool numeric);

}  // namespace Vantrel::Qor::Definitions
