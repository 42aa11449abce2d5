/*
 * Wraps getenv so that callers get a string and no null pointer.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace Vantrel::Qor::Platform {

std::string EnvironmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace Vantrel::Qor::Platform
