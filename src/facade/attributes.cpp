/*
 * Reads, defines and deletes element attributes, and writes their values. Definitions and single
 * reads go straight to the API object. Values are written differently: they are gathered as cells
 * of a small view over the attributes cube and sent by one WriteView call. Setting one value and
 * setting many share that path, so both depend on the same order of calls: add a row, add its
 * values, then write.
 */
#include "facade/guard.h"
#include "facade/pylora.h"
#include "foundation/numbers.h"
#include "objects/view.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Pylora {
namespace {

/// Collects attribute values as cells of the dimension's element-attributes cube: a row per element, and a column per
/// attribute.
class AttributeCells {
public:
    // Lays out the view with one dimension on each axis. For the dimension "Region" the cube is
    // "}ElementAttributes_Region"; the rows take elements from the given hierarchy of "Region",
    // and the columns take attributes from the dimension that bears the cube's own name.
    AttributeCells(const std::string& dimension, const std::string& hierarchy) {
        _view.CubeName = "}ElementAttributes_" + dimension;
        _view.RowSet = std::make_shared<Objects::ViewRowSet>();

        auto& elements = *_view.RowDimensions.emplace_back(std::make_shared<Objects::ViewRowDimension>());
        elements.DimName = dimension;
        elements.HierarchyName = hierarchy;

        auto& attributes = *_view.ColumnDimensions.emplace_back(std::make_shared<Objects::ViewColumnDimension>());
        attributes.DimName = _view.CubeName;
        attributes.HierarchyName = _view.CubeName;
    }

    // Opens a new row on each call, even for an element that already has one. It must come before
    // the first AddValue, which writes to the last row and relies on there being one.
    void AddRow(const std::string& element) { _view.RowSet->StructuredRows.emplace_back().RowData = {named(element)}; }

    /// Adds a value to the last row.
    void AddValue(const std::string& attribute, std::string text) {
        // An attribute gets its column when its name is first seen, and the number is the count of
        // members before it is appended. If the first element brings "Caption" and "Code", they
        // become columns 0 and 1; a later element's "Caption" reuses 0. Member order and column
        // numbers must stay in step.
        Objects::MemberList& attributes = _view.ColumnDimensions.front()->Members;
        if (_columns.add(attribute, attributes.size())) attributes.push_back(named(attribute));

        Objects::ViewDataValue value;
        value.FormattedValue = std::move(text);
        // Each cell carries its own column number, so a row may leave out attributes or bring them
        // in another order than the rows above.
        _view.RowSet->StructuredRows.back().Columns.emplace_back(std::move(value)).ColumnIndex = _columns.at(attribute);
    }

    void Write(const std::shared_ptr<TM1API::TM1ODataAPI>& api) {
        // Columns appear only with values, so rows alone cause no request.
        if (_columns.empty()) return;
        _view.SetAPI(api);
        _view.WriteView(nullptr);
    }

private:
    static std::shared_ptr<Objects::Member> named(const std::string& name) {
        auto member = std::make_shared<Objects::Member>();
        member->Name = name;
        return member;
    }

    Objects::View _view;
    Utils::Dictionary<std::uint32_t> _columns;
};

/// A double gets 15 decimals, unless they would change it.
std::string value_text(const Utils::Variant& value) {
    if (value.type != Utils::ValueType::Double) return value.GetString();
    const std::string fixed = Utils::format("%.15f", value.GetDouble());
    // The fixed text is kept only if it reads back as the same number. 0.1 becomes
    // 0.100000000000000 and passes; 1e-20 would become all zeros, so its exact text is sent
    // instead.
    return Utils::ParseNumber(fixed) == value.GetDouble() ? fixed : value.GetExactString();
}

}  // namespace

TM1API::AttributeList Pylora::TM1DimensionAttributes(const std::string& dimension, const std::string& hierarchy) {
    return Guard(here(), Section::Attributes, "ERR_ATTRIBUTES_READFAILED", dimension, hierarchy).Run([&] {
        return _api->DimensionAttributesGet(dimension, hierarchy);
    });
}

void Pylora::TM1DimensionAttributesInsert(const std::string& dimension, const std::string& hierarchy,
                                          const TM1API::AttributeList& attributes) {
    Guard(here(), Section::Attributes, "ERR_ATTRIBUTES_INSERTFAILED", dimension, hierarchy).Run([&] {
        _api->DimensionAttributesInsert(dimension, hierarchy, attributes);
    });
}

void Pylora::TM1DimensionAttributeInsert(const std::string& dimension, const std::string& hierarchy,
                                         const std::string& attribute, const std::string& type) {
    Guard(here(), Section::Attributes, "ERR_ATTRIBUTE_INSERTFAILED", dimension, hierarchy, attribute).Run([&] {
        _api->DimensionAttributeInsert(dimension, hierarchy, attribute, type);
    });
}

void Pylora::TM1AttributeDelete(const std::string& dimension, const std::string& hierarchy,
                                const std::string& attribute) {
    Guard(here(), Section::Attributes, "ERR_ATTRIBUTE_DELETEFAILED", dimension, hierarchy, attribute).Run([&] {
        _api->AttributeDelete(dimension, hierarchy, attribute);
    });
}

std::string Pylora::TM1AttributeValueGet(const std::string& dimension, const std::string& hierarchy,
                                         const std::string& element, const std::string& attribute) {
    return Guard(here(), Section::Attributes, "ERR_ATTRIBUTE_VALUE_READFAILED", dimension, hierarchy, element,
                 attribute)
        .Run([&] { return _api->AttributeValueGet(dimension, hierarchy, element, attribute); });
}

// Writes a view of one row and one column. The text is passed on as given, without the number
// formatting that TM1AttributeValuesSet applies to doubles.
void Pylora::TM1AttributeValueSet(const std::string& dimension, const std::string& hierarchy,
                                  const std::string& element, const std::string& attribute, const std::string& value) {
    Guard(here(), Section::Attributes, "ERR_ATTRIBUTE_VALUE_SAVEFAILED", dimension, hierarchy, element, attribute,
          value)
        .Run([&] {
            AttributeCells cells(dimension, hierarchy);
            cells.AddRow(element);
            cells.AddValue(attribute, value);
            cells.Write(_api);
        });
}

void Pylora::TM1AttributeValuesSet(const std::string& dimension, const std::string& hierarchy,
                                   const std::shared_ptr<MemberDictionary>& members) {
    // Returns before the guard, so a null dictionary sends nothing.
    if (!members) return;
    Guard(here(), Section::Attributes, "ERR_ATTRIBUTE_VALUES_SAVEFAILED", dimension, hierarchy).Run([&] {
        AttributeCells cells(dimension, hierarchy);
        for (const auto& [key, member] : *members) {
            // The row is named by the member's Name, not by its key in the dictionary. A member
            // without attributes adds a row with no cells.
            cells.AddRow(member->Name);
            for (const auto& attribute : member->Attributes)
                cells.AddValue(attribute->Name, value_text(attribute->Value));
        }
        // One write covers all the members, after the last row is complete.
        cells.Write(_api);
    });
}

}  // namespace Vantrel::Qor::Pylora
