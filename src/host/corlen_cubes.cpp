#include "definitions/cube_defn.h"
#include "foundation/strings.h"
#include "host/copy_listings.h"
#include "host/corlen_state.h"

namespace Vantrel::Qor {

using namespace Managed;
using namespace QorObjects;

std::shared_ptr<QorCubeList> Corlen::TM1ServerCubes(const QueryFilters& filters) {
    const TM1API::QueryFilters native{filters.IncludeControlObjects, filters.IncludeViews, filters.IncludeDimensions};
    return CopyCubes(_state->Call(&Facade::TM1ServerCubes, native));
}

void Corlen::TM1CubeCreate(const std::string& CubeName, const std::shared_ptr<StringList>& Dimensions) {
    _state->Call(&Facade::TM1CubeCreate, CubeName, MarshalManagedStrings(Required(Dimensions, "Dimensions")));
}

void Corlen::TM1CubeDelete(const std::string& CubeName) {
    _state->Call(&Facade::TM1CubeDelete, CubeName);
}

std::shared_ptr<TM1CubeDefn> Corlen::TM1CubeDefnGet(const std::string& CubeName) {
    const auto defn = _state->Call(&Facade::TM1CubeDefnGet, CubeName);
    auto host = std::make_shared<TM1CubeDefn>();
    host->LastSchemaUpdate = defn->LastSchemaUpdate;
    host->LastDataUpdate = defn->LastDataUpdate;
    return host;
}

std::shared_ptr<QorDimensions> Corlen::TM1CubeDimensions(const std::string& CubeName) {
    auto dimensions = std::make_shared<QorDimensions>();
    for (const std::string& name : _state->Call(&Facade::TM1CubeDimensions, CubeName)) {
        QorDimension& dimension = AppendNew(*dimensions);
        dimension.ID = dimension.Name = name;
    }
    return dimensions;
}

std::shared_ptr<QorList> Corlen::TM1CubeViews(const std::string& CubeName, bool IncludePrivateViews) {
    return CopyViewNames(QorListType::Views, _state->Call(&Facade::TM1CubeViews, CubeName, IncludePrivateViews));
}

std::shared_ptr<QorRuleDefn> Corlen::TM1RuleDefnGet(const std::string& CubeName) {
    auto host = std::make_shared<QorRuleDefn>();
    host->CubeName = CubeName;
    host->Rule = _state->Call(&Facade::TM1CubeRule, CubeName);
    Utils::rtrim(host->Rule);
    return host;
}

void Corlen::TM1CubeRuleCreate(const std::string& CubeName, const std::string& Rule) {
    _state->Call(&Facade::TM1CubeRuleCreate, CubeName, Rule);
}

void Corlen::TM1CubeRuleDelete(const std::string& CubeName) {
    _state->Call(&Facade::TM1CubeRuleDelete, CubeName);
}

}  // namespace Vantrel::Qor
