/*
 * Offers the cube operations of the facade: creating, deleting and listing cubes, and reading
 * their dimensions, views and rules. Nearly all of them hand their arguments unchanged to the
 * shared API object inside a Guard, which carries the operation's error code and, where one is
 * named, the cube. Reading a full definition is the exception, since the definition object does
 * its own loading.
 */
#include "definitions/cube_defn.h"
#include "facade/guard.h"
#include "facade/pylora.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Pylora {

void Pylora::TM1CubeCreate(const std::string& cube, const std::vector<std::string>& dimensions) {
    Guard(here(), Section::Cubes, "ERR_CUBE_CREATEFAILED", cube).Run([&] { _api->CubeCreate(cube, dimensions); });
}

void Pylora::TM1CubeDelete(const std::string& cube) {
    Guard(here(), Section::Cubes, "ERR_CUBE_DELETEFAILED", cube).Run([&] { _api->CubeDelete(cube); });
}

std::vector<std::string> Pylora::TM1CubeDimensions(const std::string& cube) {
    return Guard(here(), Section::Cubes, "ERR_CUBE_DIMENSIONS_READFAILED", cube).Run([&] {
        return _api->CubeDimensionsGet(cube);
    });
}

TM1API::ScopedNames Pylora::TM1CubeViews(const std::string& cube, bool includePrivate) {
    return Guard(here(), Section::Cubes, "ERR_CUBE_VIEWS_READFAILED", cube).Run([&] {
        return _api->CubeViewsGet(cube, includePrivate);
    });
}

std::vector<TM1API::CubeListItem> Pylora::TM1ServerCubes(const TM1API::QueryFilters& filters) {
    return Guard(here(), Section::Cubes, "ERR_SERVER_CUBES_READFAILED").Run([&] {
        return _api->ServerCubesGet(filters);
    });
}

std::string Pylora::TM1CubeRule(const std::string& cube) {
    return Guard(here(), Section::Cubes, "ERR_CUBE_RULE_READFAILED", cube).Run([&] { return _api->CubeRuleGet(cube); });
}

// The rule's text goes to the guard as well as to the API, next to the cube's name.
void Pylora::TM1CubeRuleCreate(const std::string& cube, const std::string& rule) {
    Guard(here(), Section::Cubes, "ERR_CUBE_RULE_CREATEFAILED", cube, rule).Run([&] {
        _api->CubeRuleCreate(cube, rule);
    });
}

void Pylora::TM1CubeRuleDelete(const std::string& cube) {
    Guard(here(), Section::Cubes, "ERR_CUBE_RULE_DELETEFAILED", cube).Run([&] { _api->CubeRuleDelete(cube); });
}

// The definition needs the connection before GetDefn can load through it. The caller owns the
// result; if loading throws, the half-filled object is destroyed and nothing is returned.
std::unique_ptr<Definitions::CubeDefn> Pylora::TM1CubeDefnGet(const std::string& cube) {
    return traced(here(), [&] {
        auto defn = std::make_unique<Definitions::CubeDefn>();
        defn->SetAPI(_api);
        defn->GetDefn(cube);
        return defn;
    });
}

}  // namespace Vantrel::Qor::Pylora
