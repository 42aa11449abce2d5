#include "definitions/cube_defn.h"

#include "definitions/guarded.h"
#include "foundation/json.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Definitions {
namespace {

constexpr Source here{"CubeDefn", "Vantrel::Qor::Definitions::CubeDefn"};

}  // namespace

void CubeDefn::GetDefn(const std::string& cube) {
    const auto read = [&] {
        Json::Document reply;
        API->CubeGet(reply, cube);
        CubeName = cube;
        if (const Json::Node stamp = reply["LastSchemaUpdate"]; stamp.Exists()) LastSchemaUpdate = stamp.View();
        if (const Json::Node stamp = reply["LastDataUpdate"]; stamp.Exists()) LastDataUpdate = stamp.View();
    };
    Guarded(here(), Section::Cubes, read, "ERR_PARSE_UNKNOWNEXCEPTION", "cube", cube);
}

}  // namespace Vantrel::Qor::Definitions
