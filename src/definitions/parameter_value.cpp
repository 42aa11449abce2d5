/*
 * Turns a process parameter's value into a number or into JSON; ParameterJson leaves it to
 * ParameterNumber to refuse what is no number.
 */
#include "definitions/parameter_value.h"

#include <cmath>
#include <stdexcept>

#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Definitions {

double ParameterNumber(std::string_view name, const Utils::Variant& value) {
    std::string text = value.GetExactString();
    if (Utils::trim(text).empty()) return 0;
    if (const auto number = Utils::ParseNumber(text)) return *number;
    throw std::invalid_argument(Utils::format("The value of the numeric parameter [%s] is not a number.", name));
}

std::string ParameterJson(std::string_view name, const Utils::Variant& value, bool numeric) {
    if (!numeric) return '"' + Utils::EscapeJson(value.GetExactString()) + '"';
    // A finite number keeps its exact text. Texts, empty values and non-finite numbers go through
    // ParameterNumber, where blanks alone count as 0.
    if (value.IsNumber() && std::isfinite(value.GetDouble())) return value.GetExactString();
    return Utils::NumberText(ParameterNumber(name, value));
}

}  // namespace Vantrel::Qor::Definitions
