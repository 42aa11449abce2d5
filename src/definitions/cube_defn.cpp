/*
 * Asks the server for one cube and copies its two update stamps as plain text; `API` must be set
 * before the call.
 */
#include "definitions/cube_defn.h"

#include "foundation/guard.h"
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
        // Comes after the request, so a request that throws leaves the old name in place.
        CubeName = cube;
        if (const Json::Node stamp = reply["LastSchemaUpdate"]; stamp.Exists()) LastSchemaUpdate = stamp.View();
        if (const Json::Node stamp = reply["LastDataUpdate"]; stamp.Exists()) LastDataUpdate = stamp.View();
    };
    Guard(here(), Section::Cubes, {"ERR_PARSE_UNKNOWNEXCEPTION", kInternalException}, "cube", cube).Run(read);
}

}  // namespace Vantrel::Qor::Definitions
