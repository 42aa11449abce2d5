#pragma once

#include <string>

namespace Vantrel::Qor::Platform {

/// Empty when the variable is not set.
std::string EnvironmentVariable(const char* name);

/// Whether there is anything of that name; a relative path starts at the working directory.
bool PathExists(const char* path);

}  // namespace Vantrel::Qor::Platform
