#include "platform/environment.h"

#include <unistd.h>

#include <cstdlib>

namespace Vantrel::Qor::Platform {

std::string EnvironmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool PathExists(const char* path) {
    return ::access(path, F_OK) == 0;
}

}  // namespace Vantrel::Qor::Platform
