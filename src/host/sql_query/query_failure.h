#pragma once

#include <string>
#include <utility>

#include "foundation/error.h"

namespace Vantrel::Qor::Managed {

/// Fails an SQL query with an error record that has nothing but a message, and the details of why when there are.
[[noreturn]] inline void FailQuery(std::string message, std::string details = {}) {
    throw Utils::Error{.section = Section::SQL, .message = std::move(message), .details = std::move(details)};
}

}  // namespace Vantrel::Qor::Managed
