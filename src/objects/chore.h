#pragma once

#include <memory>

#include "definitions/chore_defn.h"
#include "foundation/object_base.h"

namespace Vantrel::Qor::Objects {

/// Creates chores on the server.
class Chore : public SerializableBase {
public:
    std::shared_ptr<TM1API::TM1ODataAPI> API;

    void SetAPI(std::shared_ptr<TM1API::TM1ODataAPI> api) { API = std::move(api); }

    /// Raises "ERR_CHORE_SAVEFAILED", before anything is sent, when a numeric parameter holds no number.
    void Create(const std::shared_ptr<const Definitions::ChoreDefn>& defn) const;
};

}  // namespace Vantrel::Qor::Objects
