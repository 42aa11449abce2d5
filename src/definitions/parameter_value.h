#pragma once

#include <string>
#include <string_view>

#include "foundation/variant.h"

namespace Vantrel::Qor::Definitions {

/// The value of a numeric process parameter. Empty is 0; what is no finite number throws std::invalid_argument.
double ParameterNumber(std::string_view name, const Utils::Variant& value);

/// The value of a process parameter as JSON: a string or, when `numeric`, its `ParameterNumber` with every digit.
std::string ParameterJson(std::string_view name, const Utils::Variant& value, bool numeric);

}  // namespace Vantrel::Qor::Definitions
