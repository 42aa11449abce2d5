#pragma once

#include <string>

namespace Vantrel::Qor::Platform {

/// Empty when the variable is not set.
std::string EnvironmentVariable(const char* name);

}  // namespace Vantrel::Qor::Platform
