/*
 * Parses a process, then turns its wizard settings and its columns into wizard text and back, and
 * compares the results.
 */
#include "definitions/process_defn.h"
#include "definitions/process_wizard.h"
#include "foundation/json.h"
#include "fuzz.h"

// The input is the reply to a process read.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vantrel::Qor;
    using namespace Definitions;
    using fuzz::Require;

    const Json::Document reply{std::string(fuzz::AsText(data, size))};
    ProcessDefn process;
    process.parse(reply.Root());

    Require(ParseWizardItems(WizardText(process.UIData)) == process.UIData, "the wizard's settings read back");
    // The data source is used without a check, so parse must have set one whatever the reply
    // holds.
    const auto& columns = process.Datasource->Columns;
    for (const ProcessColumnDefn& column : columns) {
        const ProcessColumnDefn again = ParseWizardColumn(WizardText(column));
        // Just these three members have to survive; a difference in another one goes unnoticed.
        Require(again.ColType == column.ColType && again.VarFormula == column.VarFormula &&
                    again.AdditionalValues == column.AdditionalValues,
                "a column reads back");
    }
    // Three variables with two columns fail, while a process without columns passes.
    Require(columns.empty() || columns.size() >= process.VariableNames.size(), "every variable has a column");
    return 0;
}
