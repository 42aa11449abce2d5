#include "host/copy_processes.h"

#include <array>
#include <charconv>

#include "foundation/strings.h"
#include "host/field_copy.h"

namespace Vantrel::Qor::Managed {

using namespace QorObjects;
using namespace Definitions;

namespace {

constexpr std::pair<NullableString QorProcessDefn::*, std::string ProcessDefn::*> kProcedures[] = {
    {&QorProcessDefn::Prolog, &ProcessDefn::Prolog},
    {&QorProcessDefn::MetaData, &ProcessDefn::MetaData},
    {&QorProcessDefn::Data, &ProcessDefn::Data},
    {&QorProcessDefn::Epilog, &ProcessDefn::Epilog},
};

/// The process writer turns each pair of backslashes into one.
std::string for_process_writer(const std::string& text) {
    return Utils::replaceString(text, "\\", "\\\\");
}

template <class Host, class Native, class Copy>
void text_file_fields(Host& host, Native& native, Copy copy) {
    copy(host.Delimiter, native.Delimiter);
    copy(host.DelimiterType, native.DelimiterType);
    copy(host.Quote, native.Quote);
    copy(host.DecimalSeparator, native.DecimalSeparator);
    copy(host.ThousandsSeparator, native.ThousandsSeparator);
    copy(host.HeaderRecords, native.HeaderRecords);
}

/// Null when there are none.
std::shared_ptr<SerializableTuples> to_tuples(const WizardItems& items) {
    if (items.empty()) return nullptr;
    auto tuples = std::make_shared<SerializableTuples>();
    for (const auto& [name, value] : items) {
        SerializableTuple& tuple = AppendNew(*tuples);
        tuple.Name = name;
        tuple.Value = value;
    }
    return tuples;
}

WizardItems to_items(const std::shared_ptr<SerializableTuples>& tuples) {
    WizardItems items;
    ForEach(tuples, [&](const SerializableTuple& tuple) {
        items.emplace_back(MarshalManagedString(tuple.Name), MarshalManagedString(tuple.Value.ToString()));
    });
    return items;
}

QorDatasourceType text_file_type(const ProcessDatasourceDefn& source) {
    if (source.DelimiterType == "FixedWidth") return QorDatasourceType::Fixed;
    if (source.Delimiter == "\t") return QorDatasourceType::TAB;
    return source.Delimiter == "," || source.Delimiter == ";" ? QorDatasourceType::CMA : QorDatasourceType::Txt;
}

void source_to_host(const ProcessDatasourceDefn& source, QorProcessDatasource& host) {
    host.Unicode = source.Unicode;
    if (source.Type == "TM1DimensionSubset") {
        host.Name = "TM1";
        host.Type = QorDatasourceType::TM1Subset;
        host.Dimension = source.DataSourceNameForClient;
        host.Subset = source.Subset;
    } else if (source.Type == "TM1CubeView") {
        host.Name = "TM1";
        host.Type = QorDatasourceType::TM1View;
        host.Cube = source.DataSourceNameForClient;
        host.View = source.View;
    } else if (source.Type == "ODBC") {
        host.Name = "ODBC";
        host.Type = QorDatasourceType::ODBC;
        host.DSN = source.DataSourceNameForClient;
        host.Username = source.Username;
        host.Password = source.Password;
        host.Query = UnlessEmpty(source.Query);
    } else if (source.Type == "ASCII") {
        host.Name = "Text";
        host.Type = text_file_type(source);
        host.LocalFilename = source.DataSourceNameForClient;
        host.Filename = source.DataSourceNameForServer;
        text_file_fields(host, source, NativeToHost());
    }

    if (!source.Columns.empty()) host.Columns = std::make_shared<QorProcessColumns>();
    for (const ProcessColumnDefn& variable : source.Columns) {
        QorProcessColumn& column = AppendNew(*host.Columns);
        column.Name = variable.Name;
        column.VarPosition = variable.VarPosition;
        column.VarFormula = UnlessEmpty(variable.VarFormula);
        column.Type = variable.Type == "String" ? QorVariableType::String : QorVariableType::Numeric;
        column.ColType = SameNumber(variable.ColType, QorColumnRole::Ignore, column.ColType);
        column.AdditionalValues = to_tuples(variable.AdditionalValues);
    }
}

void source_to_native(const QorProcessDatasource& host, ProcessDatasourceDefn& source) {
    const HostToNative copy;
    text_file_fields(host, source, copy);
    copy(host.Unicode, source.Unicode);
    copy(host.Name, source.Name);
    copy(host.Cube, source.Cube);
    copy(host.View, source.View);
    copy(host.Username, source.Username);
    copy(host.Password, source.Password);
    source.Query = for_process_writer(MarshalManagedString(host.Query));

    const auto set = [&](const char* type, const NullableString& forClient, const NullableString& forServer) {
        source.Type = type;
        copy(forClient, source.DataSourceNameForClient);
        copy(forServer, source.DataSourceNameForServer);
    };
    if (host.Type == QorDatasourceType::ODBC) {
        set("ODBC", host.DSN, host.DSN);
    } else if (host.Type >= QorDatasourceType::TAB && host.Type <= QorDatasourceType::Fixed) {
        set("ASCII", host.LocalFilename, host.Filename);
    } else if (host.Type == QorDatasourceType::TM1View) {
        set("TM1CubeView", host.Cube, host.Cube);
    } else if (host.Type == QorDatasourceType::TM1Subset) {
        set("TM1DimensionSubset", host.Dimension, host.Dimension);
        copy(host.Subset, source.Subset);
    } else {
        source.Type = "None";
    }

    ForEach(host.Columns, [&](const QorProcessColumn& column) {
        ProcessColumnDefn& variable = source.Columns.emplace_back();
        copy(column.Name, variable.Name);
        copy(column.VarPosition, variable.VarPosition);
        copy(column.VarFormula, variable.VarFormula);
        variable.Type = column.Type == QorVariableType::String ? "String" : "Numeric";
        variable.ColType = SameNumber(column.ColType, ProcessColumnType::Ignore, variable.ColType);
        variable.AdditionalValues = to_items(column.AdditionalValues);
    });
}

/// Fills the four parts from a text that begins like "P1DT02H03M04S"; false when it does not.
bool read_frequency(std::string_view text, QorChoreDefn& chore) {
    std::array<std::optional<std::int32_t>, 4> parts;
    auto part = parts.begin();
    text.remove_prefix(1);
    for (const std::string_view unit : {"DT", "H", "M", "S"}) {
        const std::size_t digits = text.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string_view::npos || !text.substr(digits).starts_with(unit)) return false;
        std::int32_t number = 0;
        if (std::from_chars(text.data(), text.data() + digits, number).ec == std::errc()) *part = number;
        ++part;
        text.remove_prefix(digits + unit.size());
    }
    chore.Days = parts[0];
    chore.Hours = parts[1];
    chore.Minutes = parts[2];
    chore.Seconds = parts[3];
    return true;
}

template <class Host, class Native, class Copy>
void chore_fields(Host& host, Native& native, Copy copy) {
    copy(host.Name, native.Name);
    copy(host.StartTime, native.StartTime);
    copy(host.Frequency, native.Frequency);
    copy(host.Active, native.Active);
}

}  // namespace

std::shared_ptr<QorProcessDefn> CopyProcessDefn(const ProcessDefn& defn) {
    auto host = std::make_shared<QorProcessDefn>();
    host->Name = defn.Name;
    host->HasSecurityAccess = defn.HasSecurityAccess;
    for (const auto& [hostText, nativeText] : kProcedures) {
        if (std::string text = defn.*nativeText; !text.empty()) (*host).*hostText = Utils::trim(text);
    }
    host->Datasource = std::make_shared<QorProcessDatasource>();
    source_to_host(*defn.Datasource, *host->Datasource);
    for (const ProcessParameterDefn& native : defn.Parameters) {
        QorProcessParameter& parameter = AppendNew(*host->Parameters);
        parameter.Name = native.Name;
        parameter.Default = native.Value.GetExactString();
        parameter.Prompt = native.Prompt;
        parameter.Type = native.Type == "String" ? QorParameterType::String : QorParameterType::Numeric;
    }
    if (!defn.UIData.empty()) {
        host->WizardData = std::make_shared<QorProcessWizardData>();
        host->WizardData->AdditionalValues = to_tuples(defn.UIData);
    }
    return host;
}

std::shared_ptr<ProcessDefn> CopyProcessDefn(const QorProcessDefn& defn) {
    auto native = std::make_shared<ProcessDefn>();
    native->Name = MarshalManagedString(defn.Name);
    native->HasSecurityAccess = defn.HasSecurityAccess;
    for (const auto& [hostText, nativeText] : kProcedures) {
        (*native).*nativeText = for_process_writer(MarshalManagedString(defn.*hostText));
    }
    source_to_native(defn.Datasource ? *defn.Datasource : QorProcessDatasource(), *native->Datasource);
    if (defn.WizardData) native->UIData = to_items(defn.WizardData->AdditionalValues);
    native->Parameters = CopyProcessParameters(defn.Parameters);
    return native;
}

std::vector<ProcessParameterDefn> CopyProcessParameters(const std::shared_ptr<QorProcessParameters>& parameters) {
    std::vector<ProcessParameterDefn> list;
    ForEach(parameters, [&](const QorProcessParameter& parameter) {
        if (parameter.Name.empty()) return;
        ProcessParameterDefn& native = list.emplace_back();
        native.Name = MarshalManagedString(parameter.Name);
        if (!parameter.Default.empty()) native.Value = MarshalManagedString(parameter.Default);
        native.Prompt = for_process_writer(MarshalManagedString(parameter.Prompt));
        native.Type = parameter.Type == QorParameterType::String ? "String" : "Numeric";
    });
    return list;
}

std::shared_ptr<QorChoreDefn> CopyChoreDefn(const ChoreDefn& defn) {
    auto host = std::make_shared<QorChoreDefn>();
    chore_fields(*host, defn, NativeToHost());
    const std::string_view frequency = defn.Frequency;
    std::size_t start = frequency.find('P');
    while (start != std::string_view::npos && !read_frequency(frequency.substr(start), *host)) {
        start = frequency.find('P', start + 1);
    }
    for (const ChoreTaskDefn& task : defn.Tasks) {
        QorChoreProcess& process = AppendNew(*host->Processes);
        process.Name = task.Process;
        for (const ChoreProcessParameterDefn& native : task.Parameters) {
            QorChoreProcessParam& parameter = AppendNew(*process.Parameters);
            parameter.Name = native.Name;
            parameter.Order = static_cast<std::int32_t>(process.Parameters->size());
            parameter.Value = native.Value.GetExactString();
            parameter.Type = native.IsNumeric ? QorChoreParameterType::Numeric : QorChoreParameterType::String;
        }
    }
    return host;
}

std::shared_ptr<ChoreDefn> CopyChoreDefn(const QorChoreDefn& defn) {
    auto native = std::make_shared<ChoreDefn>();
    chore_fields(defn, *native, HostToNative());
    ForEach(defn.Processes, [&](const QorChoreProcess& process) {
        ChoreTaskDefn& task = native->Tasks.emplace_back();
        task.Process = MarshalManagedString(process.Name);
        ForEach(process.Parameters, [&](const QorChoreProcessParam& host) {
            ChoreProcessParameterDefn& parameter = task.Parameters.emplace_back();
            parameter.Name = MarshalManagedString(host.Name);
            parameter.IsNumeric = host.Type == QorChoreParameterType::Numeric;
            // A number travels as its text, so that the chore's writer refuses one that is none.
            parameter.Value = MarshalManagedString(host.Value);
        });
    });
    return native;
}

}  // namespace Vantrel::Qor::Managed
