#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qor/base.h"

namespace QorObjects {

/// Where a process reads its data from.
enum class QorDatasourceType : std::int32_t {
    /// A database, by `DSN` and `Query`.
    ODBC = 0,
    /// A text file whose `Delimiter` is a tab.
    TAB = 1,
    /// A text file whose `Delimiter` is "," or ";".
    CMA = 2,
    /// A text file with another delimiter.
    Txt = 3,
    /// A text file; reading gives one of the others in its place.
    CSV = 4,
    /// A text file of fixed widths (`DelimiterType` "FixedWidth").
    Fixed = 5,
    /// Written as `None`; never read.
    ODBO = 6,
    /// A view, by `Cube` and `View`.
    TM1View = 7,
    /// A subset, by `Dimension` and `Subset`.
    TM1Subset = 8,
    /// No data source.
    None = 9
};
/// The type of a variable.
/// - `String`: A text.
/// - `Numeric`: A number.
enum class QorVariableType : std::int32_t { String = 0, Numeric = 1 };
/// What the process wizard made of a variable.
enum class QorColumnRole : std::int32_t {
    /// Anything else; the default.
    Other = 0,
    /// An element's name.
    Element = 1,
    /// The name of a consolidated element.
    Consolidation = 2,
    /// An attribute's value.
    Attribute = 3,
    /// A cell's value.
    Data = 4,
    /// Not used.
    Ignore = 5
};
/// The type of a parameter of a process.
/// - `Numeric`: A number; an empty value is 0.
/// - `String`: A text.
enum class QorParameterType : std::int32_t { Numeric = 1, String = 2 };
/// The type of a parameter of a process in a chore.
/// - `Numeric`: A number; a value that is no number raises an error before the chore is sent.
/// - `String`: A text.
enum class QorChoreParameterType : std::int32_t { Numeric = 0, String = 1 };

/// Which parts of a process are read.
struct ProcessDefnQueryFilters {
    /// The prolog procedure.
    bool IncludeProlog = false;
    /// The metadata procedure.
    bool IncludeMetadata = false;
    /// The data procedure.
    bool IncludeData = false;
    /// The epilog procedure.
    bool IncludeEpilog = false;
    /// The data source, without its variables.
    bool IncludeDatasource = false;
    /// The variables of the data source, with the wizard data.
    bool IncludeVariables = false;
    /// The parameters.
    bool IncludeParameters = false;
};

/// A name and a value that the process wizard keeps.
struct QOR_API SerializableTuple : QorBase {
    /// The name.
    std::string Name;
    /// The value; it is written as its text.
    BoxedValue Value;
};
using SerializableTuples = std::vector<std::shared_ptr<SerializableTuple>>;

/// A variable of a process's data source.
struct QOR_API QorProcessColumn : QorBase {
    /// The variable's name, as the procedures use it.
    std::string Name;
    /// Its type.
    QorVariableType Type = QorVariableType::String;
    /// Its position in a record of the data source, counted from 1.
    std::int32_t VarPosition = 0;
    /// The formula of a variable that the process computes; null for one that it reads.
    NullableString VarFormula;
    /// What the wizard made of it.
    QorColumnRole ColType = QorColumnRole::Other;
    /// What the wizard keeps for it; null when there is nothing.
    std::shared_ptr<SerializableTuples> AdditionalValues;
};
using QorProcessColumns = std::vector<std::shared_ptr<QorProcessColumn>>;

/// Where a process reads its data from. Which fields count depends on `Type`.
struct QOR_API QorProcessDatasource : QorBase {
    /// "TM1", "ODBC" or "Text" when it was read; writing sends it unchanged.
    NullableString Name;
    /// The kind. It decides the type that is written, and which of `DSN`, the file names, `Cube` and `Dimension` name
    /// the source.
    QorDatasourceType Type = QorDatasourceType::None;
    /// Whether a text file is read as Unicode.
    bool Unicode = false;
    /// Null when the process has no variables.
    std::shared_ptr<QorProcessColumns> Columns;

    // A database.
    /// The ODBC data source's name.
    NullableString DSN;
    /// The user of the database.
    NullableString Username;
    /// The password of the database.
    NullableString Password;
    /// The SQL query; null when it is empty.
    NullableString Query;

    // A text file.
    /// The file's name on the server's machine.
    NullableString Filename;
    /// The file's name as a client sees it.
    NullableString LocalFilename;
    /// The character between fields, such as ",".
    NullableString Delimiter;
    /// "Character" or "FixedWidth".
    NullableString DelimiterType;
    /// The character that encloses a field, such as '"'.
    NullableString Quote;
    /// Such as ".".
    NullableString DecimalSeparator;
    /// Such as ",".
    NullableString ThousandsSeparator;
    /// The number of lines at the top of the file that are not data.
    std::int32_t HeaderRecords = 0;

    // A view or a subset.
    /// The cube of a view.
    NullableString Cube;
    /// The view.
    NullableString View;
    /// The dimension of a subset.
    NullableString Dimension;
    /// The subset.
    NullableString Subset;
};

/// A parameter of a process.
struct QOR_API QorProcessParameter : QorBase {
    /// A parameter without a name is skipped.
    std::string Name;
    /// Its type.
    QorParameterType Type = QorParameterType::String;
    /// The default in a definition, and the value when the process is executed.
    std::string Default;
    /// The question that the server shows for it.
    std::string Prompt;
};
using QorProcessParameters = std::vector<std::shared_ptr<QorProcessParameter>>;

/// What the process wizard keeps for a process.
struct QOR_API QorProcessWizardData : QorBase {
    /// Names and values, in the server's order.
    std::shared_ptr<SerializableTuples> AdditionalValues = std::make_shared<SerializableTuples>();
};

/// A process, as it is read and as it is written.
struct QOR_API QorProcessDefn : QorBase {
    /// The process's name.
    std::string Name;
    /// The prolog procedure; null when it is empty or was not read. White space around it is removed when it is read.
    NullableString Prolog;
    /// The metadata procedure, as `Prolog`.
    NullableString MetaData;
    /// The data procedure, as `Prolog`.
    NullableString Data;
    /// The epilog procedure, as `Prolog`.
    NullableString Epilog;
    /// Whether the process may change the server's security.
    bool HasSecurityAccess = false;
    /// Never null when it was read; null when written means none.
    std::shared_ptr<QorProcessDatasource> Datasource;
    /// In the server's order.
    std::shared_ptr<QorProcessParameters> Parameters = std::make_shared<QorProcessParameters>();
    /// Null when the process has none.
    std::shared_ptr<QorProcessWizardData> WizardData;
};

/// A parameter that a chore hands to one of its processes.
struct QOR_API QorChoreProcessParam : QorBase {
    /// The name of the process's parameter.
    std::string Name;
    /// Its type.
    QorChoreParameterType Type = QorChoreParameterType::String;
    /// The value, as its text.
    NullableString Value;
    /// Its position, counted from 1. Only filled by reading.
    std::int32_t Order = 0;
};
using QorChoreProcessParams = std::vector<std::shared_ptr<QorChoreProcessParam>>;

/// A process that a chore runs, with the parameters that it hands over.
struct QOR_API QorChoreProcess : QorBase {
    /// The process's name.
    std::string Name;
    /// The parameters that the chore sets; the others keep their defaults.
    std::shared_ptr<QorChoreProcessParams> Parameters = std::make_shared<QorChoreProcessParams>();
};
using QorChoreProcesses = std::vector<std::shared_ptr<QorChoreProcess>>;

/// A chore, as it is read and as it is written.
struct QOR_API QorChoreDefn : QorBase {
    /// The chore's name.
    std::string Name;
    /// Such as "2024-01-31T06:00Z".
    std::string StartTime;
    /// Such as "P1DT00H00M00S".
    std::string Frequency;
    /// Whether it runs at its times.
    bool Active = false;
    /// In the order in which they run; a process may occur more than once.
    std::shared_ptr<QorChoreProcesses> Processes = std::make_shared<QorChoreProcesses>();

    // The parts of Frequency. Only filled by reading.
    /// Read from `Frequency`, when it has the form "P1DT00H00M00S"; writing goes by `Frequency` alone.
    std::optional<std::int32_t> Days;
    /// As `Days`.
    std::optional<std::int32_t> Hours;
    /// As `Days`.
    std::optional<std::int32_t> Minutes;
    /// As `Days`.
    std::optional<std::int32_t> Seconds;
};

}  // namespace QorObjects
