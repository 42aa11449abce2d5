#include "foundation/escape.h"
#include "odata/listing.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"CubeAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

}  // namespace

void TM1ODataAPI::CubeGet(Json::Document& document, const std::string& cube) {
    require(cube, here(), Section::Cubes, "ERR_CUBE_NOTSPECIFIED");
    get_json_response(document, path("Cubes('%s')?$select=Name,LastSchemaUpdate,LastDataUpdate", cube));
}

void TM1ODataAPI::CubeDelete(const std::string& cube) {
    require(cube, here(), Section::Cubes, "ERR_CUBE_NOTSPECIFIED");
    delet(path("Cubes('%s')", cube));
}

std::vector<std::string> TM1ODataAPI::CubeDimensionsGet(const std::string& cube) {
    require(cube, here(), Section::Cubes, "ERR_CUBE_NOTSPECIFIED");
    return read_names(_reporter, get_listing(path("Cubes('%s')/Dimensions?$select=Name", cube))["value"]);
}

ScopedNames TM1ODataAPI::CubeViewsGet(const std::string& cube, bool includePrivate) {
    require(cube, here(), Section::Cubes, "ERR_CUBE_NOTSPECIFIED");
    ScopedNames views;
    append_scoped_names(_reporter, views, get_listing(path("Cubes('%s')/Views?$select=Name", cube))["value"], false);
    if (includePrivate)
        append_scoped_names(_reporter, views, get_listing(path("Cubes('%s')/PrivateViews?$select=Name", cube))["value"],
                            true);
    return views;
}

std::string TM1ODataAPI::CubeRuleGet(const std::string& cube) {
    require(cube, here(), Section::Cubes, "ERR_CUBE_NOTSPECIFIED");
    return get_json(path("Cubes('%s')/Rules", cube))["value"].String();
}

void TM1ODataAPI::CubeCreate(const std::string& cube, const std::vector<std::string>& dimensions) {
    require(cube, here(), Section::Cubes, "ERR_CUBE_NOTSPECIFIED");
    if (dimensions.empty()) _reporter.Raise(here(), Section::Cubes, "ERR_CUBE_DIMENSIONSNOTSPECIFIED");

    std::vector<std::string> bindings;
    bindings.reserve(dimensions.size());
    for (const std::string& dimension : dimensions)
        bindings.push_back('"' + bind_path("Dimensions('%s')", dimension) + '"');
    const std::string body = Utils::format(R"({ "Name" : "%s","Dimensions@odata.bind": [%s ]})",
                                           Utils::EscapeJson(cube), Utils::Join(bindings, ","));
    create_if_absent("Cubes", body, path("Cubes('%s')", cube));
}

void TM1ODataAPI::CubeRuleCreate(const std::string& cube, const std::string& rules) {
    require(cube, here(), Section::Cubes, "ERR_CUBE_NOTSPECIFIED");
    patch(path("Cubes('%s')", cube), Utils::format(R"({ "Rules" : "%s" })", Utils::EscapeJson(rules)), true);
}

void TM1ODataAPI::CubeRuleDelete(const std::string& cube) {
    require(cube, here(), Section::Cubes, "ERR_CUBE_NOTSPECIFIED");
    CubeRuleCreate(cube, "");
}

}  // namespace Vantrel::Qor::TM1API
