#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qor/base.h"

namespace QorObjects {

enum class QorDatasourceType : std::int32_t {
    ODBC = 0,
    TAB = 1,
    CMA = 2,
    Txt = 3,
    CSV = 4,
    Fixed = 5,
    ODBO = 6,
    TM1View = 7,
    TM1Subset = 8,
    None = 9
};
enum class QorVariableType : std::int32_t { String = 0, Numeric = 1 };
enum class QorColumnRole : std::int32_t {
    Other = 0,
    Element = 1,
    Consolidation = 2,
    Attribute = 3,
    Data = 4,
    Ignore = 5
};
enum class QorParameterType : std::int32_t { Numeric = 1, String = 2 };
enum class QorChoreParameterType : std::int32_t { Numeric = 0, String = 1 };

/// Which parts of a process are read.
struct ProcessDefnQueryFilters {
    bool IncludeProlog = false;
    bool IncludeMetadata = false;
    bool IncludeData = false;
    bool IncludeEpilog = false;
    bool IncludeDatasource = false;
    bool IncludeVariables = false;
    bool IncludeParameters = false;
};

struct QOR_API SerializableTuple : QorBase {
    std::string Name;
    BoxedValue Value;
};
using SerializableTuples = std::vector<std::shared_ptr<SerializableTuple>>;

/// A variable of a process's data source.
struct QOR_API QorProcessColumn : QorBase {
    std::string Name;
    QorVariableType Type = QorVariableType::String;
    std::int32_t VarPosition = 0;
    NullableString VarFormula;
    QorColumnRole ColType = QorColumnRole::Other;
    std::shared_ptr<SerializableTuples> AdditionalValues;
};
using QorProcessColumns = std::vector<std::shared_ptr<QorProcessColumn>>;

struct QOR_API QorProcessDatasource : QorBase {
    NullableString Name;
    QorDatasourceType Type = QorDatasourceType::None;
    bool Unicode = false;
    /// Null when the process has no variables.
    std::shared_ptr<QorProcessColumns> Columns;

    // A database.
    NullableString DSN;
    NullableString Username;
    NullableString Password;
    NullableString Query;

    // A text file.
    NullableString Filename;
    NullableString LocalFilename;
    NullableString Delimiter;
    NullableString DelimiterType;
    NullableString Quote;
    NullableString DecimalSeparator;
    NullableString ThousandsSeparator;
    std::int32_t HeaderRecords = 0;

    // A view or a subset.
    NullableString Cube;
    NullableString View;
    NullableString Dimension;
    NullableString Subset;
};

struct QOR_API QorProcessParameter : QorBase {
    /// A parameter without a name is skipped.
    std::string Name;
    QorParameterType Type = QorParameterType::String;
    /// The default in a definition, and the value when the process is executed.
    std::string Default;
    std::string Prompt;
};
using QorProcessParameters = std::vector<std::shared_ptr<QorProcessParameter>>;

struct QOR_API QorProcessWizardData : QorBase {
    std::shared_ptr<SerializableTuples> AdditionalValues = std::make_shared<SerializableTuples>();
};

struct QOR_API QorProcessDefn : QorBase {
    std::string Name;
    NullableString Prolog;
    NullableString MetaData;
    NullableString Data;
    NullableString Epilog;
    bool HasSecurityAccess = false;
    std::shared_ptr<QorProcessDatasource> Datasource;
    std::shared_ptr<QorProcessParameters> Parameters = std::make_shared<QorProcessParameters>();
    std::shared_ptr<QorProcessWizardData> WizardData;
};

struct QOR_API QorChoreProcessParam : QorBase {
    std::string Name;
    QorChoreParameterType Type = QorChoreParameterType::String;
    NullableString Value;
    /// Its position, counted from 1. Only filled by reading.
    std::int32_t Order = 0;
};
using QorChoreProcessParams = std::vector<std::shared_ptr<QorChoreProcessParam>>;

struct QOR_API QorChoreProcess : QorBase {
    std::string Name;
    std::shared_ptr<QorChoreProcessParams> Parameters = std::make_shared<QorChoreProcessParams>();
};
using QorChoreProcesses = std::vector<std::shared_ptr<QorChoreProcess>>;

struct QOR_API QorChoreDefn : QorBase {
    std::string Name;
    /// Such as "2024-01-31T06:00Z".
    std::string StartTime;
    /// Such as "P1DT00H00M00S".
    std::string Frequency;
    bool Active = false;
    /// In the order in which they run; a process may occur more than once.
    std::shared_ptr<QorChoreProcesses> Processes = std::make_shared<QorChoreProcesses>();

    // The parts of Frequency. Only filled by reading.
    std::optional<std::int32_t> Days;
    std::optional<std::int32_t> Hours;
    std::optional<std::int32_t> Minutes;
    std::optional<std::int32_t> Seconds;
};

}  // namespace QorObjects
