#pragma once

#include "foundation/names.h"
#include "qor/logging.h"

namespace Vantrel::Qor::Managed {

/// The log's section of the same name. The log has one section more, "Hierarchies", which lies before "Subsets".
constexpr Section ToNative(AppSection section) {
    if (section < AppSection::Startup || section > AppSection::StoredProcedures) return Section::Startup;
    return static_cast<Section>(static_cast<int>(section) + (section >= AppSection::Subsets ? 1 : 0));
}

constexpr Level ToNative(LogLevel level) {
    return static_cast<Level>(level);
}

}  // namespace Vantrel::Qor::Managed
