#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/json_fwd.h"
#include "foundation/names.h"
#include "foundation/object_base.h"
#include "foundation/variant.h"
#include "odata/records.h"

namespace Vantrel::Qor::TM1API {
class TM1ODataAPI;
}

namespace Vantrel::Qor::Definitions {

/// Settings of the process wizard as keys and values, in order.
using WizardItems = std::vector<std::pair<std::string, std::string>>;

/// One column of a data source. It is a variable of the process when it has a name and a position above 0.
class ProcessColumnDefn : public BaseDefn {
public:
    std::string Name;
    /// "String" or "Numeric".
    std::string Type;
    std::string VarFormula;
    WizardItems AdditionalValues;
    std::int32_t VarPosition = 0;
    ProcessColumnType ColType = ProcessColumnType::Ignore;
};

class ProcessParameterDefn : public BaseDefn {
public:
    std::string Name;
    std::string Prompt;
    /// "String" or "Numeric".
    std::string Type;
    /// For a numeric parameter: a number, the text of one, or nothing, which stands for 0.
    Utils::Variant Value;
};

class ProcessDatasourceDefn : public SerializableBaseDefn {
public:
    /// "ASCII", "ODBC", "TM1CubeView", "TM1DimensionSubset" or "None".
    std::string Type;
    std::string DataSourceNameForClient;
    std::string DataSourceNameForServer;
    std::string Query;
    std::string Username;
    std::string Password;
    bool Unicode = false;
    std::string View;
    std::string Subset;
    std::string DecimalSeparator;
    std::string Delimiter;
    std::string DelimiterType;
    std::int32_t HeaderRecords = 0;
    std::string Quote;
    std::string ThousandsSeparator;
    std::vector<ProcessColumnDefn> Columns;
    /// The members that are written whatever their value ("usesUnicode", "asciiHeaderRecords",
    /// "asciiQuoteCharacter") but that a read did not find: a patch leaves them as they are on the server.
    std::vector<std::string> Unread;

    // The host's own texts; the server never sees them.
    std::string Name;
    std::string Cube;
};

/// A TurboIntegrator process.
///
/// Writing turns each pair of backslashes into one in the four procedures, the query and the prompts, and reading does
/// not reverse that: whoever fills these fields for writing doubles every backslash first.
class ProcessDefn : public SerializableBaseDefn {
public:
    /// Whether this very definition created its process. A copy did not, so a temporary process is deleted only once.
    class CreationMark {
    public:
        CreationMark() = default;
        CreationMark(const CreationMark&) {}
        CreationMark& operator=(const CreationMark& other) {
            if (this != &other) _set = false;
            return *this;
        }
        void Set() { _set = true; }
        explicit operator bool() const { return _set; }

    private:
        bool _set = false;
    };

    ProcessDefn() = default;
    ProcessDefn(const ProcessDefn&) = default;
    ProcessDefn& operator=(const ProcessDefn&) = default;

    /// Deletes the process if it is temporary and this definition created it. A failure is logged and goes no further.
    ~ProcessDefn() override;

    std::string Name;
    std::string Prolog;
    std::string MetaData;
    std::string Data;
    std::string Epilog;
    bool HasSecurityAccess = false;
    bool IsTemporary = false;
    /// Never null; shared between copies.
    std::shared_ptr<ProcessDatasourceDefn> Datasource = std::make_shared<ProcessDatasourceDefn>();
    std::vector<ProcessParameterDefn> Parameters;
    WizardItems UIData;
    // The variables as the server listed them. Writing goes by the columns of the data source instead.
    std::vector<std::string> VariableNames;
    std::vector<std::int32_t> VariablePositions;
    std::shared_ptr<TM1API::TM1ODataAPI> API;
    CreationMark CreatedOnServer;

    void SetAPI(std::shared_ptr<TM1API::TM1ODataAPI> api) { API = std::move(api); }

    /// Reads those parts of the process that the filters name.
    void GetDefn(const std::string& process, const TM1API::ProcessDefnQueryFilters& filters);

    /// Takes what a process entity of the server holds; the other fields stay as they are.
    void parse(Json::Node process);

    // Both raise, before anything is sent, when a numeric parameter holds no number.
    void TM1ProcessCreate();
    void TM1ProcessPatch() const;

private:
    /// Builds the process entity and sends it.
    void SerializeJSON(bool update) const;
};

}  // namespace Vantrel::Qor::Definitions
