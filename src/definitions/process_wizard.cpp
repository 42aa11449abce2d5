/*
 * Converts between the wizard's item texts and their parsed form, in both directions. A column's
 * text is first split into items; the type, column type and formula become fields, and the other
 * items are carried along in AdditionalValues so that writing returns them.
 */
#include "definitions/process_wizard.h"

#include <algorithm>

#include "foundation/strings.h"

namespace Vantrel::Qor::Definitions {
namespace {

constexpr char kItemEnd = '\f';
constexpr const char* kStringCode = "32";
constexpr const char* kNumericCode = "33";

/// The wizard's codes, indexed by ProcessColumnType.
constexpr NameTable<6> kColumnCodes{"827", "825", "858", "841", "826", "1165"};

}  // namespace

WizardItems ParseWizardItems(std::string_view text) {
    WizardItems items;
    for (const std::string& item : Utils::Split(text, kItemEnd)) {
        const std::size_t equals = item.find('=');
        // Only the first "=" divides, so "a=b=c" gives the key "a" and the value "b=c".
        if (equals != std::string::npos) items.emplace_back(item.substr(0, equals), item.substr(equals + 1));
    }
    return items;
}

std::string WizardText(const WizardItems& items) {
    std::string text;
    for (const auto& [key, value] : items) text.append(key).append("=").append(value) += kItemEnd;
    return text;
}

ProcessColumnDefn ParseWizardColumn(std::string_view text) {
    ProcessColumnDefn column;
    for (auto& [key, value] : ParseWizardItems(text)) {
        if (key == "VarFormula") {
            column.VarFormula = std::move(value);
        } else if (key == "VarType") {
            column.Type = value == kStringCode ? "String" : "Numeric";
        } else if (key == "ColType") {
            // An unknown code leaves the column type at its default.
            column.ColType = FromName<ProcessColumnType>(kColumnCodes, value).value_or(column.ColType);
        } else {
            // The name is copied before the move below, and its item is kept as well, because
            // WizardText writes VarName from AdditionalValues and not from Name.
            if (key == "VarName") column.Name = value;
            column.AdditionalValues.emplace_back(std::move(key), std::move(value));
        }
    }
    return column;
}

std::string WizardText(const ProcessColumnDefn& column) {
    const std::string_view code = NameOf(kColumnCodes, column.ColType);

    WizardItems items;
    if (!column.Type.empty()) items.emplace_back("VarType", column.Type == "Numeric" ? kNumericCode : kStringCode);
    // A column type without a code in the table is written as Ignore, so the item is there in
    // every case.
    items.emplace_back("ColType", code.empty() ? NameOf(kColumnCodes, ProcessColumnType::Ignore) : code);
    items.insert(items.end(), column.AdditionalValues.begin(), column.AdditionalValues.end());
    if (!column.VarFormula.empty()) items.emplace_back("VarFormula", column.VarFormula);
    return WizardText(items);
}

bool IsIgnoredInput(const ProcessColumnDefn& column) {
    return std::any_of(column.AdditionalValues.begin(), column.AdditionalValues.end(),
                       [](const auto& item) { return item.first == "IgnoredInputVarName"; });
}

}  // namespace Vantrel::Qor::Definitions
