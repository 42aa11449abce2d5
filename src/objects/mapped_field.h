#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json.h"
#include "foundation/names.h"
#include "foundation/variant.h"

namespace Vantrel::Qor::Definitions {
struct ViewMappingDefn;
}

namespace Vantrel::Qor::Objects {

class ReplyCells;
class View;

/// The words of a placeholder.
enum class MappedFieldKind : std::uint32_t { None, RowDimensions, Columns, Hierarchy, Attributes, Name, ID, Value };

/// A path such as RowDimensions[1].Hierarchy[0].Attributes[2].Value. An index that is not given is -1.
struct MappedFieldPath {
    std::string Expression;
    MappedFieldKind Kind1 = MappedFieldKind::None;
    MappedFieldKind Kind2 = MappedFieldKind::None;
    MappedFieldKind Kind3 = MappedFieldKind::None;
    MappedFieldKind Kind4 = MappedFieldKind::None;
    std::int32_t Index1 = -1;
    std::int32_t Index2 = -1;
    std::int32_t Index3 = -1;
};

/// One column of a view writer's table, and where its value comes from.
struct MappedField {
    std::string Name;
    MappedFieldPath Path;
    Qor::DataType DataType = Qor::DataType::Unknown;
    bool Valid = false;

    /// Reads a placeholder such as ${Columns[2].Value}. Any other text gives a field that is not valid.
    static MappedField parse(std::string_view text, const View& view);

    bool IsValid() const { return Valid; }

    /// The value for the row whose members are at `row` in the view's row dimensions and whose first cell is at
    /// `firstCell` in `cells`. Empty when the path leads nowhere.
    Utils::Variant GetValue(const ReplyCells& cells, std::size_t row, std::size_t firstCell, const View& view) const;
};

/// Writes the mapping's ResolvedFormula and returns the fields of its placeholders, in order, repeats included.
std::vector<MappedField> ExpandTemplate(Definitions::ViewMappingDefn& mapping, const View& view);

}  // namespace Vantrel::Qor::Objects
