#include "definitions/parameter_value.h"

#include <cmath>
#include <stdexcept>

#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Definitions {

std::string ParameterJson(std::string_view name, const Utils::Variant& value, bool numeric) {
    std::string text = value.GetExactString();
    if (!numeric) return '"' + Utils::EscapeJson(text) + '"';

    if (Utils::trim(text).empty()) return "0";
    if (value.IsNumber() && std::isfinite(value.GetDouble())) return text;
    if (const auto number = Utils::ParseNumber(text)) return Utils::NumberText(*number);
    throw std::invalid_argument(Utils::format("The value of the numeric parameter [%s] is not a number.", name));
}

}  // namespace Vantrel::Qor::Definitions
