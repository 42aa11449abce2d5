#include "foundation/numbers.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"AttributeAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

}  // namespace

std::string TM1ODataAPI::AttributeValueGet(const std::string& dimension, const std::string& hierarchy,
                                           const std::string& element, const std::string& attribute) {
    require_hierarchy(here(), Section::Attributes, Section::Attributes, dimension, hierarchy);
    require(element, here(), Section::Attributes, "ERR_MEMBER_NOTSPECIFIED", dimension);
    require(attribute, here(), Section::Attributes, "ERR_ATTRIBUTE_NOTSPECIFIED", dimension);
    // A name with blanks, commas or quotes cannot be selected, so all values come, each under the name as the server
    // spells it, which may differ in blanks and letter case.
    const Json::Document reply =
        get_json(hierarchy_path(dimension, hierarchy) + path("/Elements('%s')/Attributes", element));
    const Json::Node value = reply.Root().Named(attribute);
    // A numeric attribute's value arrives as a number, and is handed over in the digits that read back as it.
    return value.IsNumber() ? Utils::NumberText(value.Double()) : value.String();
}

void TM1ODataAPI::AttributeDelete(const std::string& dimension, const std::string& hierarchy,
                                  const std::string& attribute) {
    require_hierarchy(here(), Section::Attributes, Section::Attributes, dimension, hierarchy);
    require(attribute, here(), Section::Attributes, "ERR_ATTRIBUTE_NOTSPECIFIED", dimension);
    delet(hierarchy_path(dimension, hierarchy) + path("/ElementAttributes('%s')", attribute));
}

}  // namespace Vantrel::Qor::TM1API
