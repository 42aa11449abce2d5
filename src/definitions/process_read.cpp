/*
 * Fetches one process from the server as JSON and spreads it over a ProcessDefn. GetDefn makes the
 * request and hands the root of the reply to parse, which fills the members and the data source.
 * The variables and the wizard's columns arrive as separate lists, and parse_columns joins them
 * through the Variables class, which hands each variable out once at most.
 */
#include <unordered_map>

#include "definitions/process_defn.h"
#include "definitions/process_wizard.h"
#include "foundation/guard.h"
#include "foundation/json.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Definitions {
namespace {

constexpr Source here{"ProcessDefn", "Vantrel::Qor::Definitions::ProcessDefn"};

constexpr std::pair<const char*, std::string ProcessDatasourceDefn::*> kDatasourceTexts[] = {
    {"Type", &ProcessDatasourceDefn::Type},
    {"dataSourceNameForClient", &ProcessDatasourceDefn::DataSourceNameForClient},
    {"dataSourceNameForServer", &ProcessDatasourceDefn::DataSourceNameForServer},
    {"view", &ProcessDatasourceDefn::View},
    {"query", &ProcessDatasourceDefn::Query},
    {"subset", &ProcessDatasourceDefn::Subset},
    {"userName", &ProcessDatasourceDefn::Username},
    {"password", &ProcessDatasourceDefn::Password},
    {"asciiDecimalSeparator", &ProcessDatasourceDefn::DecimalSeparator},
    {"asciiDelimiterChar", &ProcessDatasourceDefn::Delimiter},
    {"asciiQuoteCharacter", &ProcessDatasourceDefn::Quote},
    {"asciiThousandSeparator", &ProcessDatasourceDefn::ThousandsSeparator},
    {"asciiDelimiterType", &ProcessDatasourceDefn::DelimiterType},
};

void parse_datasource(Json::Node json, ProcessDatasourceDefn& source) {
    // The current value is the fallback, so a key that the reply lacks leaves its field as it was.
    for (const auto& [key, field] : kDatasourceTexts) source.*field = json[key].String(source.*field);
    if (json.Has("usesUnicode")) source.Unicode = json["usesUnicode"].Bool();
    source.HeaderRecords = json["asciiHeaderRecords"].Int32(source.HeaderRecords);
    // Lists the settings that the reply did not give, so that datasource_json can leave them out
    // of an update instead of sending a default in their place.
    source.Unread.clear();
    for (const char* key : {"usesUnicode", "asciiHeaderRecords", "asciiQuoteCharacter"}) {
        if (!json.Has(key)) source.Unread.emplace_back(key);
    }
}

ProcessParameterDefn parse_parameter(Json::Node entry) {
    const Json::Node value = entry["Value"];
    ProcessParameterDefn parameter;
    parameter.Name = entry["Name"].View();
    parameter.Prompt = entry["Prompt"].View();
    parameter.Type = entry["Type"].View();
    // The JSON type decides which type is held: "5" stays text, 5 becomes a 64-bit integer, and
    // the rest, such as 5.5, goes through Double().
    parameter.Value = value.IsString()  ? Utils::Variant(value.String())
                      : value.IsInt64() ? Utils::Variant(value.Int64())
                                        : Utils::Variant(value.Double());
    return parameter;
}

/// The variables of a process, each to be given to one column. Writing lists the variables from the columns, so a
/// variable that no column stands for would be lost by the next update.
class Variables {
public:
    explicit Variables(Json::Node variables) {
        for (const Json::Node variable : variables.Items()) {
            if (!variable["Name"].IsString()) continue;
            // For a name that occurs twice, emplace keeps the first index. GiveNamed can reach
            // only that one, and the later variable stays for GiveNext.
            _positions.emplace(variable["Name"].View(), _left.size());
            _left.push_back(variable);
        }
    }

    void GiveNamed(ProcessColumnDefn& column) {
        if (const auto found = _positions.find(column.Name); found != _positions.end()) give(found->second, column);
    }

    /// False when none is left.
    bool GiveNext(ProcessColumnDefn& column) {
        // _next stays on the variable just given; the following call finds that slot emptied and
        // steps past it, as it does for those taken by GiveNamed.
        for (; _next < _left.size(); ++_next) {
            if (give(_next, column)) return true;
        }
        return false;
    }

private:
    bool give(std::size_t index, ProcessColumnDefn& column) {
        // Leaving an absent node behind is what keeps a variable from going to two columns.
        const Json::Node variable = std::exchange(_left[index], Json::Node());
        if (!variable.Exists()) return false;
        column.Name = variable["Name"].View();
        column.VarPosition = variable["Position"].Int32();
        // A type from the wizard's settings wins; the variable's own type only fills a gap.
        if (column.Type.empty()) column.Type = variable["Type"].View();
        return true;
    }

    /// Absent once given.
    std::vector<Json::Node> _left;
    // The keys are views that own no text, so the JSON reply has to outlive this object.
    std::unordered_map<std::string_view, std::size_t> _positions;
    std::size_t _next = 0;
};

std::vector<ProcessColumnDefn> parse_columns(Json::Node process) {
    std::vector<ProcessColumnDefn> columns;
    for (const Json::Node entry : process["VariablesUIData"].Items())
        columns.push_back(ParseWizardColumn(entry.View()));

    // Without columns an update leaves the variables alone.
    if (columns.empty()) return columns;

    // Named columns choose first, wherever they stand, or a nameless one before them could take
    // their variable. With variables Year, Month, Sales and columns nameless, Month, nameless, the
    // first loop settles Month, and the second gives Year to the first column and Sales to the
    // third.
    Variables variables(process["Variables"]);
    for (ProcessColumnDefn& column : columns) {
        if (!column.Name.empty() && !IsIgnoredInput(column)) variables.GiveNamed(column);
    }
    for (ProcessColumnDefn& column : columns) {
        if (column.Name.empty() && !IsIgnoredInput(column)) variables.GiveNext(column);
    }
    // Variables still left get columns of their own at the end. Without the reset to {}, the type
    // of the previous column would stick, because give does not replace a type.
    for (ProcessColumnDefn column; variables.GiveNext(column); column = {}) {
        column.ColType = ProcessColumnType::Other;
        columns.push_back(column);
    }
    return columns;
}

}  // namespace

void ProcessDefn::GetDefn(const std::string& process, const TM1API::ProcessDefnQueryFilters& filters) {
    const auto read = [&] {
        Name = process;
        Json::Document reply;
        API->ProcessGet(reply, Name, filters);
        parse(reply.Root());
    };
    Guard(here(), Section::Processes, {"ERR_PARSE_UNKNOWNEXCEPTION", kInternalException}, "process", Name).Run(read);
}

void ProcessDefn::parse(Json::Node process) {
    Prolog = process["PrologProcedure"].String(Prolog);
    MetaData = process["MetadataProcedure"].String(MetaData);
    Data = process["DataProcedure"].String(Data);
    Epilog = process["EpilogProcedure"].String(Epilog);
    parse_datasource(process["DataSource"], *Datasource);
    if (process.Has("HasSecurityAccess")) HasSecurityAccess = process["HasSecurityAccess"].Bool();

    // The lists from here on are appended to, so entries held before the call stay in front of
    // those read.
    for (const Json::Node entry : process["Parameters"].Items()) Parameters.push_back(parse_parameter(entry));
    for (const Json::Node variable : process["Variables"].Items()) {
        if (variable["Name"].IsString()) VariableNames.push_back(variable["Name"].String());
        VariablePositions.push_back(variable["Position"].Int32());
    }
    for (ProcessColumnDefn& column : parse_columns(process)) Datasource->Columns.push_back(std::move(column));
    for (auto& item : ParseWizardItems(process["UIData"].View())) UIData.push_back(std::move(item));
}

}  // namespace Vantrel::Qor::Definitions
