#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/config.h"
#include "qor/config.h"

namespace Vantrel::Qor::Managed {

/// Rebuilds `config` from the host's object, keeping the connections, the locale and the e-mail settings. Those that
/// are secured are written over only when `securedConnection` names the connection to write.
void WriteConfig(const QorObjects::QorConfig& host, const std::optional<std::string>& securedConnection,
                 Utils::Config& config);

/// The configuration as a host's object, with the connection "Default".
std::shared_ptr<QorObjects::QorConfig> ReadConfig(const Utils::Config& config);

}  // namespace Vantrel::Qor::Managed
