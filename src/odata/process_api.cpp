#include "odata/listing.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"ProcessAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

// The schema declares only a data source's type; the server sends each other member only when it is selected by name.
constexpr const char* kDataSourceMembers[] = {
    "Type",
    "dataSourceNameForClient",
    "dataSourceNameForServer",
    "view",
    "query",
    "subset",
    "userName",
    "password",
    "usesUnicode",
    "asciiDecimalSeparator",
    "asciiDelimiterChar",
    "asciiDelimiterType",
    "asciiHeaderRecords",
    "asciiQuoteCharacter",
    "asciiThousandSeparator",
};

}  // namespace

void TM1ODataAPI::ProcessGet(Json::Document& document, const std::string& process, ProcessDefnQueryFilters filters) {
    require(process, here(), Section::Processes, "ERR_PROCESS_NOTSPECIFIED");
    Path query = path("Processes('%s')?$select=Name", process);
    if (filters.IncludeProlog) query += ",PrologProcedure";
    if (filters.IncludeMetadata) query += ",MetadataProcedure";
    if (filters.IncludeData) query += ",DataProcedure";
    if (filters.IncludeEpilog) query += ",EpilogProcedure";
    if (filters.IncludeDatasource) {
        for (const char* member : kDataSourceMembers) query += std::string(",DataSource/") + member;
    }
    if (filters.IncludeParameters) query += ",Parameters";
    if (filters.IncludeVariables) query += ",Variables,VariablesUIData,UIData";
    get_json_response(document, query + ",HasSecurityAccess");
}

void TM1ODataAPI::ProcessExecute(const std::string& process, std::string_view parametersJson) {
    require(process, here(), Section::Processes, "ERR_PROCESS_NOTSPECIFIED");
    post(path("Processes('%s')/tm1.Execute", process), parametersJson);
}

void TM1ODataAPI::ProcessDelete(const std::string& process) {
    require(process, here(), Section::Processes, "ERR_PROCESS_NOTSPECIFIED");
    delet(path("Processes('%s')", process));
}

std::vector<std::string> TM1ODataAPI::ProcessChoresGet(const std::string& process) {
    require(process, here(), Section::Processes, "ERR_PROCESS_NOTSPECIFIED");
    return read_names(_reporter, get_listing(Path("Chores?$filter=Tasks/any(t:") +
                                             name_matches("t/Process/Name", process) + ")")["value"]);
}

}  // namespace Vantrel::Qor::TM1API
