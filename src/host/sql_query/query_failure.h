#pragma once

#include <string>
#include <utility>

#include "foundation/error.h"

namespace Vantrel::Qor::Managed {

/// Fails an SQL query with an error record that has nothing but a message.
[[noreturn]] inline void FailQuery(std::string message) {
    throw Utils::Error{.section = Section::SQL, .message = std::move(message)};
}

}  // namespace Vantrel::Qor::Managed
