#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"ChoreAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

}  // namespace

void TM1ODataAPI::ChoreGet(Json::Document& document, const std::string& chore) {
    require(chore, here(), Section::Chores, "ERR_CHORE_NOTSPECIFIED");
    get_json_response(document, path("Chores('%s')?$expand=Tasks($expand=Process($select=Name))", chore));
}

void TM1ODataAPI::ChoreDelete(const std::string& chore) {
    require(chore, here(), Section::Chores, "ERR_CHORE_NOTSPECIFIED");
    delet(path("Chores('%s')", chore));
}

void TM1ODataAPI::ChoreActivate(const std::string& chore) {
    require(chore, here(), Section::Chores, "ERR_CHORE_NOTSPECIFIED");
    post(path("Chores('%s')/tm1.Activate", chore), "{}");
}

}  // namespace Vantrel::Qor::TM1API
