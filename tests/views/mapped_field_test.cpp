/*
 * Checks the ${...} fields of mapping templates in two stages. ExpandTemplate turns the paths of a
 * formula into field names and returns the fields it found; MappedField::parse then binds one path
 * to a view, and GetValue fetches its value from the view's members or from the cells of a reply.
 * BuildMappedFields finally lists the fields of a flattened view in their order.
 */
#include "objects/reply_cells.h"
#include "view_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using Objects::MappedField;

TEST(MappedFields, TemplatesResolve) {
    struct Case {
        std::string formula;
        std::string resolved;
        std::size_t fields;
    };
    // A matcher that recursed for each character would run out of stack on a million of them.
    const std::string longText = "${" + std::string(1'000'000, 'a') + "}";
    // A path that is not understood stays as written. An unclosed field at the end is dropped when
    // a field before it was resolved, but stays when there was none. A field that occurs twice
    // counts twice.
    const std::vector<Case> cases{
        {"Total: ${Columns[0].Value} units", "Total: Columns_0_Value units", 1},
        {"${.rowdimensions[0].id}${.rowdimensions[0].id}", "rowdimensions_0_idrowdimensions_0_id", 2},
        {"${RowDimensions[1].Hierarchy[0].Attributes[2].Value}", "RowDimensions_1_Hierarchy_0_Attributes_2_Value", 1},
        {"${RowDimensions[0].Hierarchy.Name}", "RowDimensions_0_Hierarchy", 1},
        {"${RowDimensions[0].Attributes1Value}", "RowDimensions_0_Attributes_1_Value", 1},
        {"${Total} + ${Columns.Value} + ${Columns[1].Value}", "${Total} + ${Columns.Value} + Columns_1_Value", 1},
        {"${Columns[1].Value} - ${Columns[2", "Columns_1_Value - ", 1},
        {"a ${Columns[1].Value", "a ${Columns[1].Value", 0},
        {"} plain", "} plain", 0},
        {longText, longText, 0},
    };
    for (const Case& test : cases) {
        Definitions::ViewMappingDefn mapping;
        mapping.Formula = test.formula;
        // The old text has to be replaced even when the formula has no fields.
        mapping.ResolvedFormula = "stale";
        EXPECT_EQ(Objects::ExpandTemplate(mapping, {}).size(), test.fields) << test.formula;
        EXPECT_EQ(mapping.ResolvedFormula, test.resolved);
    }
}

using MappedValues = ViewFixture;

TEST_F(MappedValues, FollowTheirPaths) {
    const auto defn = Plan();
    defn->IsFlattened = true;
    auto& cities = defn->Rows[0];
    cities.Caption = "Code";
    cities.Attributes = {Definitions::AttributeDefn("Code"), Definitions::AttributeDefn("MemberLevel")};
    cities.IncludeHierarchy = cities.IncludeAttributesInHierarchy = true;
    const auto view = Read(defn);

    // The two 1s given to GetValue below stand for row 1, which is Bern, and for the first cell of
    // that row. Columns[0] is therefore the 2.5, Columns[1] the cell without a value, and
    // Columns[2] lies beyond the reply. The index of eleven digits must give Unknown as well and
    // not wrap round to a valid one.
    Objects::ReplyCells cells(true);
    ASSERT_TRUE(Json::Document().Parse(R"j({"Cells": [{"Value": 1}, {"Value": 2.5}, {}]})j", "Cells", cells));
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Columns[0].Value", "Double 2.5"},
        {"Columns[1].Value", "Null"},
        {"Columns[2].Value", "Unknown"},
        {"Columns[99999999999].Value", "Unknown"},
        {"Columns[0].Name", "Unknown"},
        {"RowDimensions[0].ID", "String Bern"},
        {"RowDimensions[0].Name", "String BRN"},
        {"RowDimensions[1].ID", "Unknown"},
        {"RowDimensions[0].Attributes[0].Name", "String Code"},
        {"RowDimensions[0].Attributes[1].Value", "String 0.000000"},
        {"RowDimensions[0].Hierarchy[0].ID", "String World"},
        {"RowDimensions[0].Hierarchy[1].Name", "String EU"},
        {"RowDimensions[0].Hierarchy[1].Attributes[0].Value", "String EU"},
        {"RowDimensions[0].Hierarchy.Name", "Unknown"},
    };
    for (const auto& [path, expected] : cases) {
        const Utils::Variant value = MappedField::parse("${" + path + "}", *view).GetValue(cells, 1, 1, *view);
        std::string shown(NameOf(Utils::ValueTypeNames, value.type));
        // An empty text adds nothing, so Null and Unknown appear as the bare type name.
        if (value.IsNumber() || !value.text.empty()) shown += " " + value.GetExactString();
        EXPECT_EQ(shown, expected) << path;
    }

    // Six decimals would turn these into other numbers, the first into 0.000000.
    const auto level = MappedField::parse("${RowDimensions[0].Attributes[1].Value}", *view);
    for (const double number : {1e-7, 2.0000004, 12.5}) {
        // Member 1 belongs to the row that GetValue is asked for.
        view->RowDimensions.at(0)->Members.at(1)->Attributes.at(1)->Value = number;
        EXPECT_EQ(Utils::ParseNumber(level.GetValue(cells, 1, 1, *view).GetString()), number);
    }

    Texts fields;
    for (const MappedField& field : view->BuildMappedFields(*defn)) {
        // The # is this test's own mark for a numeric field.
        fields.push_back(field.Name + (field.DataType == DataType::Numeric ? "#" : ""));
    }
    // The facts of the member come first, then its ancestors from the top down, each with its own
    // attributes, then the member itself and last the columns.
    EXPECT_EQ(Utils::Join(fields, " "),
              "CityCode CityMemberLevel CityL1 CityL1Code CityL1MemberLevel CityL2 CityL2Code CityL2MemberLevel City "
              "Jan# Feb# Mar#");
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
