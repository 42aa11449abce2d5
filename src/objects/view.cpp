#include "objects/view.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "foundation/format.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Objects {
namespace {

std::vector<MappedField> fields_of_mappings(Definitions::ViewDefn& defn, const View& view) {
    std::vector<MappedField> fields;
    std::unordered_set<std::string> names;
    for (auto& mapping : defn.Mappings) {
        for (MappedField& field : ExpandTemplate(mapping, view)) {
            // The database does not tell column names apart by letter case.
            if (names.insert(Utils::ToLower(field.Name)).second) fields.push_back(std::move(field));
        }
    }
    return fields;
}

std::vector<MappedField> fields_of_axes(const View& view) {
    std::vector<MappedField> fields;
    const auto add = [&](const std::string& name, const std::string& path) {
        fields.push_back(MappedField::parse("${" + path + "}", view));
        fields.back().Name = View::SanitizeColumnName(name);
    };
    const auto add_attributes = [&](const std::string& name, const std::string& path, const auto& attributes) {
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            add(name + attributes[i]->Name, path + Utils::format(".Attributes[%u].Value", i));
        }
    };

    for (std::size_t i = 0; i < view.RowDimensions.size(); ++i) {
        const ViewRowDimension& dimension = *view.RowDimensions[i];
        const std::string path = Utils::format("RowDimensions[%u]", i);
        add_attributes(dimension.DimName, path, dimension.Attributes);
        for (std::size_t level = 0; level < dimension.Hierarchy.size(); ++level) {
            const std::string levelName = Utils::format("%sL%u", dimension.DimName, level + 1);
            const std::string levelPath = path + Utils::format(".Hierarchy[%u]", level);
            add(levelName, levelPath + ".ID");
            add_attributes(levelName, levelPath, dimension.Hierarchy[level]->Attributes);
        }
        add(dimension.DimName, path + ".ID");
    }
    for (std::size_t i = 0; i < view.Columns.size(); ++i)
        add(view.Columns[i]->ID, Utils::format("Columns[%u].Value", i));
    return fields;
}

}  // namespace

DataType DataTypeOf(const Utils::Variant& value) {
    switch (value.type) {
        case Utils::ValueType::Boolean: return DataType::Boolean;
        case Utils::ValueType::String: return DataType::String;
        case Utils::ValueType::Null: return DataType::Null;
        default: return DataType::Numeric;
    }
}

ViewDataValue::ViewDataValue(Json::Node cell) : Value(cell["Value"]), FormattedValue(cell["FormattedValue"].View()) {
    DataType = DataTypeOf(Value);
}

ViewColumnData::ViewColumnData(const ViewColumnData& other)
    : ColumnIndex(other.ColumnIndex),
      _value(other._value),
      _initial(other._initial ? std::make_unique<const ViewDataValue>(*other._initial) : nullptr) {}

ViewColumnData& ViewColumnData::operator=(const ViewColumnData& other) {
    if (this != &other) *this = ViewColumnData(other);
    return *this;
}

void ViewColumnData::SetValue(ViewDataValue value) {
    if (!_initial) _initial = std::make_unique<const ViewDataValue>(std::move(_value));
    _value = std::move(value);
}

std::vector<std::shared_ptr<ViewColumn>> View::ValueColumns() const {
    std::vector<std::shared_ptr<ViewColumn>> columns;
    std::copy_if(Columns.begin(), Columns.end(), std::back_inserter(columns),
                 [](const auto& column) { return column->Source == ViewColumnSourceType::ColumnDimension; });
    return columns;
}

std::vector<MappedField> View::BuildMappedFields(Definitions::ViewDefn& defn) const {
    return defn.HasMappings() ? fields_of_mappings(defn, *this) : fields_of_axes(*this);
}

std::string View::SanitizeColumnName(std::string_view name) {
    return Utils::clean_name(name);
}

}  // namespace Vantrel::Qor::Objects
