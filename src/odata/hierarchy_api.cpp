#include "foundation/escape.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"HierarchyAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

}  // namespace

void TM1ODataAPI::HierarchyPatch(const std::string& dimension, const std::string& hierarchy, std::string_view json) {
    require_hierarchy(here(), Section::Dimensions, Section::Dimensions, dimension, hierarchy);
    patch(hierarchy_path(dimension, hierarchy), json, true);
}

void TM1ODataAPI::HierarchyCreate(const std::string& dimension, std::string_view json) {
    require(dimension, here(), Section::Dimensions, "ERR_DIMENSION_NOTSPECIFIED");
    post(path("Dimensions('%s')/Hierarchies", dimension), json);
}

void TM1ODataAPI::HierarchyDelete(const std::string& dimension, const std::string& hierarchy) {
    require_hierarchy(here(), Section::Dimensions, Section::Dimensions, dimension, hierarchy);
    delet(hierarchy_path(dimension, hierarchy));
}

void TM1ODataAPI::HierarchySaveAs(const std::string& dimension, const std::string& hierarchy,
                                  const std::string& newName, bool overwrite, bool keepExistingAttributes) {
    require_hierarchy(here(), Section::Dimensions, Section::Dimensions, dimension, hierarchy);
    require(newName, here(), Section::Dimensions, "ERR_HIERARCHY_NOTSPECIFIED", dimension);
    post(
        hierarchy_path(dimension, hierarchy) + "/tm1.SaveAs",
        Utils::format(R"({ "Name" : "%s", "Overwrite" : %s,"KeepExistingAttributes" : %s })",
                      Utils::EscapeJson(newName), Utils::BoolText(overwrite), Utils::BoolText(keepExistingAttributes)));
}

}  // namespace Vantrel::Qor::TM1API
