#pragma once

#include <memory>
#include <string>

#include "foundation/object_base.h"

namespace Vantrel::Qor::TM1API {
class TM1ODataAPI;
}

namespace Vantrel::Qor::Definitions {

/// When a cube last changed, in the server's own words.
class CubeDefn : public SerializableBaseDefn {
public:
    std::string CubeName;
    std::string LastSchemaUpdate;
    std::string LastDataUpdate;
    std::shared_ptr<TM1API::TM1ODataAPI> API;

    void SetAPI(std::shared_ptr<TM1API::TM1ODataAPI> api) { API = std::move(api); }

    /// A stamp that the reply lacks stays as it was.
    void GetDefn(const std::string& cube);
};

}  // namespace Vantrel::Qor::Definitions
