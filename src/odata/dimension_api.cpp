#include "foundation/escape.h"
#include "foundation/json_needs.h"
#include "foundation/numbers.h"
#include "odata/listing.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"DimensionAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

using Utils::EscapeJson;

/// Six digits where they are enough, else as many as it takes.
std::string weight_text(double weight) {
    std::string text = Utils::format("%g", weight);
    return Utils::ParseNumber(text) == weight ? text : Utils::NumberText(weight);
}

}  // namespace

bool TM1ODataAPI::DimensionExists(const std::string& dimension) {
    require(dimension, here(), Section::Dimensions, "ERR_DIMENSION_NOTSPECIFIED");
    return look_up(path("Dimensions('%s')", dimension))["Name"].Exists();
}

std::int32_t TM1ODataAPI::DimensionSubsetCountGet(const std::string& dimension, const std::string& hierarchy) {
    require_hierarchy(here(), Section::Dimensions, Section::Attributes, dimension, hierarchy);
    return get_int_response(hierarchy_path(dimension, hierarchy) + "/Subsets/$count");
}

std::int32_t TM1ODataAPI::DimensionSizeGet(const std::string& dimension, const std::string& hierarchy) {
    require(dimension, here(), Section::Dimensions, "ERR_DIMENSION_NOTSPECIFIED");
    return get_int_response(hierarchy_path(dimension, hierarchy) + "/Elements/$count");
}

std::int32_t TM1ODataAPI::DimensionDepthGet(const std::string& dimension, const std::string& hierarchy) {
    require(dimension, here(), Section::Dimensions, "ERR_DIMENSION_NOTSPECIFIED");
    return get_int_response(hierarchy_path(dimension, hierarchy) + "/Levels/$count");
}

void TM1ODataAPI::DimensionCreate(const std::string& dimension, std::string_view json) {
    require(dimension, here(), Section::Dimensions, "ERR_DIMENSION_NOTSPECIFIED");
    create_if_absent("Dimensions", json, path("Dimensions('%s')", dimension));
}

void TM1ODataAPI::DimensionDelete(const std::string& dimension) {
    require(dimension, here(), Section::Dimensions, "ERR_DIMENSION_NOTSPECIFIED");
    delet(path("Dimensions('%s')", dimension));
}

ScopedNames TM1ODataAPI::DimensionSubsetsGet(const std::string& dimension, const std::string& hierarchy,
                                             bool includePrivate) {
    require_hierarchy(here(), Section::Dimensions, Section::Attributes, dimension, hierarchy);
    const Path owner = hierarchy_path(dimension, hierarchy);
    ScopedNames subsets;
    const auto append = [&](const Path& collection, bool isPrivate) {
        const Json::Document reply = look_up(collection);
        if (!reply.IsValid()) return;
        Json::Require(_reporter, here(), Section::ServerResponses, reply.Root(), {{"value", Json::Kind::Array}});
        append_scoped_names(_reporter, subsets, reply["value"], isPrivate);
    };
    append(owner + "/Subsets", false);
    if (includePrivate) append(owner + "/PrivateSubsets", true);
    return subsets;
}

AttributeList TM1ODataAPI::DimensionAttributesGet(const std::string& dimension, const std::string& hierarchy) {
    require_hierarchy(here(), Section::Dimensions, Section::Attributes, dimension, hierarchy);
    return read_attributes(_reporter,
                           get_listing(hierarchy_path(dimension, hierarchy) + "/ElementAttributes")["value"]);
}

void TM1ODataAPI::DimensionElementInsert(const std::string& dimension, const std::string& hierarchy,
                                         const std::string& element, const std::string& parent, const std::string& type,
                                         std::int32_t /*index*/, double weight) {
    require_hierarchy(here(), Section::Dimensions, Section::Attributes, dimension, hierarchy);
    require(element, here(), Section::Dimensions, "ERR_MEMBER_NOTSPECIFIED", dimension);
    post(hierarchy_path(dimension, hierarchy) + "/Elements",
         Utils::format(R"({ "Name" : "%s","UniqueName" : "[%s].[%s].[%s]","Type" : "%s" })", EscapeJson(element),
                       EscapeJson(Utils::EscapeMdxName(dimension)), EscapeJson(Utils::EscapeMdxName(hierarchy)),
                       EscapeJson(Utils::EscapeMdxName(element)), EscapeJson(type)));
    if (!parent.empty()) ElementComponentSet(dimension, hierarchy, parent, element, weight);
}

void TM1ODataAPI::ElementComponentSet(const std::string& dimension, const std::string& hierarchy,
                                      const std::string& parent, const std::string& component, double weight) {
    require_hierarchy(here(), Section::Dimensions, Section::Attributes, dimension, hierarchy);
    require(parent, here(), Section::Dimensions, "ERR_MEMBER_NOTSPECIFIED", dimension);
    require(component, here(), Section::Dimensions, "ERR_MEMBER_COMPONENTNOTSPECIFIED", parent, dimension);
    post(hierarchy_path(dimension, hierarchy) + path("/Elements('%s')/tm1.SetComponent", parent),
         Utils::format(R"({ "Element@odata.bind" : "%s",  "Weight" : %s })",
                       element_bind_path(dimension, hierarchy, component), weight_text(weight)));
}

bool TM1ODataAPI::DimensionElementExists(const std::string& dimension, const std::string& hierarchy,
                                         const std::string& element) {
    require_hierarchy(here(), Section::Dimensions, Section::Attributes, dimension, hierarchy);
    require(element, here(), Section::Dimensions, "ERR_MEMBER_NOTSPECIFIED", dimension);
    return look_up(hierarchy_path(dimension, hierarchy) + path("/Elements('%s')", element))["Name"].Exists();
}

void TM1ODataAPI::DimensionAttributesInsert(const std::string& dimension, const std::string& hierarchy,
                                            const AttributeList& attributes) {
    require_hierarchy(here(), Section::Dimensions, Section::Attributes, dimension, hierarchy);
    std::vector<std::string> objects;
    objects.reserve(attributes.size());
    for (const auto& [name, type] : attributes) {
        objects.push_back(Utils::format(R"({ "Name" : "%s", "Type": "%s" })", EscapeJson(name), EscapeJson(type)));
    }
    post(hierarchy_path(dimension, hierarchy) + "/ElementAttributes", "[" + Utils::Join(objects, ",") + "]");
}

void TM1ODataAPI::DimensionAttributeInsert(const std::string& dimension, const std::string& hierarchy,
                                           const std::string& attribute, const std::string& type) {
    require_hierarchy(here(), Section::Dimensions, Section::Attributes, dimension, hierarchy);
    require(attribute, here(), Section::Dimensions, "ERR_ATTRIBUTE_NOTSPECIFIED", dimension);
    require(type, here(), Section::Dimensions, "ERR_ATTRIBUTE_TYPENOTSPECIFIED", attribute, dimension);
    post(hierarchy_path(dimension, hierarchy) + "/ElementAttributes",
         Utils::format(R"({ "Name" : "%s","Type" : "%s" })", EscapeJson(attribute), EscapeJson(type)));
}

}  // namespace Vantrel::Qor::TM1API
