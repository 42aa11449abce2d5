/*
 * Writes a ProcessDefn to the server as one JSON body, and deletes a temporary process when its
 * definition is destroyed. TM1ProcessCreate and TM1ProcessPatch both run SerializeJSON inside a
 * Guard, the first to post a new process and the second to patch the stored one. SerializeJSON
 * gathers the members from the helpers above it, which return JSON fragments that it joins with
 * commas.
 */
#include <algorithm>
#include <map>
#include "foundation/guard.h"

#include "definitions/parameter_value.h"
#include "definitions/process_defn.h"
#include "definitions/process_wizard.h"
#include "foundation/escape.h"
#include "foundation/json.h"
#include "foundation/strings.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Definitions {
namespace {

using Utils::EscapeJson;
using Utils::format;

constexpr Source here{"ProcessDefn", "Vantrel::Qor::Definitions::ProcessDefn"};

// Turns each doubled backslash into a single one, so that EscapeJson, which runs afterwards, does
// not double it a second time. The text C:\\data, with two backslashes, is sent as the JSON for
// C:\data.
std::string undouble(std::string_view text) {
    return Utils::replaceString(text, R"(\\)", R"(\)");
}

std::string datasource_json(const ProcessDatasourceDefn& source) {
    // Type is written even when it is empty, so every later member can begin with a comma.
    std::string json = format(R"({"Type" : "%s")", EscapeJson(source.Type));
    const auto add = [&](const char* key, std::string_view text) {
        if (!text.empty()) json += format(R"(, "%s" : "%s")", key, EscapeJson(text));
    };
    // What a read did not find stays as it is on the server.
    const auto known = [&](const char* key) {
        return std::find(source.Unread.begin(), source.Unread.end(), key) == source.Unread.end();
    };

    add("dataSourceNameForClient", source.DataSourceNameForClient);
    add("dataSourceNameForServer", source.DataSourceNameForServer);
    add("query", undouble(source.Query));
    add("userName", source.Username);
    add("password", source.Password);
    // Only the settings that belong to the source's type are sent; for a type not named here the
    // body ends with the common ones above.
    if (source.Type == "ODBC") {
        if (known("usesUnicode")) json += format(R"(, "usesUnicode" : %s)", Utils::BoolText(source.Unicode));
    } else if (source.Type == "TM1CubeView") {
        add("view", source.View);
    } else if (source.Type == "TM1DimensionSubset") {
        add("subset", source.Subset);
    } else if (source.Type == "ASCII") {
        add("asciiDecimalSeparator", source.DecimalSeparator);
        add("asciiDelimiterChar", source.Delimiter);
        add("asciiDelimiterType", source.DelimiterType);
        if (known("asciiHeaderRecords")) json += format(R"(, "asciiHeaderRecords" : %d)", source.HeaderRecords);
        // Unlike the texts that go through add, an empty quote character is sent, since it can be
        // a setting of its own; only one that the read did not find is left out.
        if (known("asciiQuoteCharacter")) json += format(R"(, "asciiQuoteCharacter" : "%s")", EscapeJson(source.Quote));
        add("asciiThousandSeparator", source.ThousandsSeparator);
    }
    return json += '}';
}

std::string parameters_json(const std::vector<ProcessParameterDefn>& parameters) {
    std::vector<std::string> entries;
    entries.reserve(parameters.size());
    for (const ProcessParameterDefn& parameter : parameters) {
        // The value has no quotes in this format, so ParameterJson has to return finished JSON,
        // with the quotes included for a text.
        entries.push_back(format(R"({"Name" : "%s","Prompt" : "%s","Type" : "%s","Value" : %s})",
                                 EscapeJson(parameter.Name), EscapeJson(undouble(parameter.Prompt)),
                                 EscapeJson(parameter.Type),
                                 ParameterJson(parameter.Name, parameter.Value, parameter.Type == "Numeric")));
    }
    return Utils::Join(entries, ",");
}

std::string wizard_columns_json(const std::vector<ProcessColumnDefn>& columns) {
    std::vector<std::string> entries;
    entries.reserve(columns.size());
    // The wizard's text holds form feeds, which JSON does not allow unescaped within a string.
    for (const ProcessColumnDefn& column : columns) entries.push_back('"' + EscapeJson(WizardText(column)) + '"');
    return Utils::Join(entries, ",");
}

/// By position, the members that place each variable of a stored process in a line of its fixed-width file.
using ByteRanges = std::map<std::int32_t, std::string>;

// Reads the ranges from the server while it still holds the old variables, so this has to run
// before the patch. A variable at position 2 with bytes 1 to 10 gives ranges[2] the text
// ,"StartByte" : 1,"EndByte" : 10 with its leading comma, ready to follow the position.
ByteRanges stored_byte_ranges(TM1API::TM1ODataAPI& api, const std::string& process) {
    Json::Document stored;
    api.ProcessGet(stored, process, {.IncludeVariables = true});
    ByteRanges ranges;
    for (const Json::Node variable : stored["Variables"].Items()) {
        for (const char* key : {"StartByte", "EndByte"}) {
            if (!variable[key].IsNumber()) continue;
            ranges[variable["Position"].Int32()] += format(R"(,"%s" : %d)", key, variable[key].Int32());
        }
    }
    return ranges;
}

// Ranges are matched by position and not by name. The map is taken by value because looking up a
// position without a range inserts an empty text, which then adds nothing to the entry.
std::string variables_json(const std::vector<ProcessColumnDefn>& columns, ByteRanges ranges) {
    std::vector<std::string> entries;
    for (const ProcessColumnDefn& column : columns) {
        // Passes over columns that no variable stands for, such as ignored inputs, whose position
        // was never filled in by the read.
        if (column.Name.empty() || column.VarPosition <= 0) continue;
        entries.push_back(format(R"({"Name" : "%s","Type" : "%s","Position" : %d%s})", EscapeJson(column.Name),
                                 EscapeJson(column.Type), column.VarPosition, ranges[column.VarPosition]));
    }
    return Utils::Join(entries, ",");
}

}  // namespace

ProcessDefn::~ProcessDefn() {
    if (!IsTemporary || !CreatedOnServer) return;
    // As for a temporary subset, one lost request is not to leave it on the server for good.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // An exception that left a destructor would end the program, so each failure stops here.
        // The second attempt is the last.
        try {
            API->ProcessDelete(Name);
            return;
        } catch (...) {
            // The client has logged the failure, and there is no caller to tell.
        }
    }
}

void ProcessDefn::TM1ProcessCreate() {
    const auto create = [&] { SerializeJSON(false); };
    Guard(here(), Section::Processes, {"ERR_PROCESS_CREATEFAILED", kInternalException}, Name).Run(create);
    // Reached only when Run returns normally; until then the destructor has nothing to delete.
    CreatedOnServer.Set();
}

void ProcessDefn::TM1ProcessPatch() const {
    const auto update = [&] { SerializeJSON(true); };
    Guard(here(), Section::Processes, {"ERR_PROCESS_PATCHFAILED", kInternalException}, Name).Run(update);
}

void ProcessDefn::SerializeJSON(bool update) const {
    std::vector<std::string> members;
    // An update sends an empty procedure too, or the server would keep the code that was taken out.
    const auto add_procedure = [&](const char* key, const std::string& code) {
        if (update || !code.empty()) members.push_back(format(R"( "%s" : "%s")", key, EscapeJson(undouble(code))));
    };
    const auto& columns = Datasource->Columns;

    // An update names the process in its path instead, so the name goes into the body only on
    // creation.
    if (!update) members.push_back(format(R"("Name" : "%s")", EscapeJson(Name)));
    add_procedure("PrologProcedure", Prolog);
    add_procedure("MetadataProcedure", MetaData);
    add_procedure("DataProcedure", Data);
    add_procedure("EpilogProcedure", Epilog);
    members.push_back(format(R"( "DataSource" : %s)", datasource_json(*Datasource)));
    members.push_back(format(R"( "HasSecurityAccess" : %s)", Utils::BoolText(HasSecurityAccess)));
    members.push_back(format(R"( "Parameters" : [%s])", parameters_json(Parameters)));
    members.push_back(format(R"( "VariablesUIData": [%s])", wizard_columns_json(columns)));
    members.push_back(format(R"( "UIData": "%s")", EscapeJson(WizardText(UIData))));
    // Without columns the Variables member is left out altogether, because an empty list would
    // replace the stored variables with none.
    if (!columns.empty()) {
        // A definition has no place for byte ranges, and an update replaces the variables as a whole.
        const bool keepsRanges = update && Datasource->Type == "ASCII" && Datasource->DelimiterType == "FixedWidth";
        members.push_back(format(R"( "Variables": [%s])",
                                 variables_json(columns, keepsRanges ? stored_byte_ranges(*API, Name) : ByteRanges())));
    }

    const std::string body = '{' + Utils::Join(members, ",") + '}';
    if (update) {
        API->patch(TM1API::path("Processes('%s')", Name), body, true);
    } else {
        API->post("Processes", body);
    }
}

}  // namespace Vantrel::Qor::Definitions
