/*
 * Checks for shutdown, loads the document if one is given, and only then reads the version from
 * it.
 */
#include "foundation/config.h"

namespace Vantrel::Qor::Utils {

void Config::Initialize(const std::string& pathOrText) {
    constexpr Source here{"Config", "Vantrel::Qor::Utils::Config"};
    check_shutdown(here());
    if (!pathOrText.empty()) Load(pathOrText);
    _version = GetDouble("Information/Version", kCurrentVersion);
}

}  // namespace Vantrel::Qor::Utils
