/*
 * Turns placeholders such as ${RowDimensions[0].Hierarchy[1].Name} in a mapping formula into
 * fields, and follows each field's path to its value in a row. ExpandTemplate finds the
 * placeholders and puts column names in their place; MappedField::parse gives each field its name,
 * path and data type; GetValue later reads the reply's cells or the row's members. Unknown words
 * and indexes out of range are no errors: such a field is still valid, but its value is empty.
 */
#include "objects/mapped_field.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include "foundation/format.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "objects/reply_cells.h"
#include "objects/view.h"

namespace Vantrel::Qor::Objects {
namespace {

using Kind = MappedFieldKind;

constexpr NameTable<8> kKindNames{"", "RowDimensions", "Columns", "Hierarchy", "Attributes", "Name", "ID", "Value"};

/// word[index].word, then up to two more levels in which everything is optional.
struct Placeholder {
    // These are views into the matched text, so they must not outlive it. A level that is not
    // given leaves them empty.
    std::array<std::string_view, 4> words;
    std::array<std::string_view, 3> indexes;
};

// "${RowDimensions[0].Attributes[2].Name}" gives the words RowDimensions, Attributes, Name and an
// empty one, and the indexes 0, 2 and an empty one.
std::optional<Placeholder> match_placeholder(std::string_view text) {
    const auto skip = [&](std::string_view token) {
        if (!text.starts_with(token)) return false;
        text.remove_prefix(token.size());
        return true;
    };
    const auto take = [&](bool (*belongs)(char), std::string_view& run) {
        std::size_t length = 0;
        while (length < text.size() && belongs(text[length])) ++length;
        // The run is set even when it is empty; the optional levels below rely on that and ignore
        // the result.
        run = text.substr(0, length);
        text.remove_prefix(length);
        return length > 0;
    };

    Placeholder found;
    if (!skip("${")) return std::nullopt;
    skip(".");
    if (!(take(Utils::IsLetter, found.words[0]) && skip("[") && take(Utils::IsDigit, found.indexes[0]) && skip("].") &&
          take(Utils::IsLetter, found.words[1]))) {
        return std::nullopt;
    }
    for (std::size_t level = 1; level < found.indexes.size(); ++level) {
        skip("[");
        take(Utils::IsDigit, found.indexes[level]);
        skip("]");
        skip(".");
        take(Utils::IsLetter, found.words[level + 1]);
    }
    // Whatever the three levels did not consume, apart from the closing brace, makes the whole
    // text no placeholder.
    return text == "}" ? std::optional(found) : std::nullopt;
}

Kind kind_of(std::string_view word) {
    return FromName<Kind>(kKindNames, word).value_or(Kind::None);
}

std::int32_t index_of(std::string_view digits) {
    if (digits.empty()) return -1;
    // An index too large to read stays out of every range.
    std::int32_t index = std::numeric_limits<std::int32_t>::max();
    // On overflow from_chars leaves `index` as it was, at the maximum.
    std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return index;
}

/// Null when the index is not given or out of range.
template <class T, class Index>
const T* entry(const std::vector<std::shared_ptr<T>>& list, Index index) {
    // A missing index is -1, which the cast turns into the largest std::size_t, so one comparison
    // rejects both cases.
    return static_cast<std::size_t>(index) < list.size() ? list[index].get() : nullptr;
}

DataType data_type_of(const MappedFieldPath& path, const View& view) {
    if (path.Kind1 == Kind::Columns && path.Kind2 == Kind::Value) {
        const ViewColumn* column = entry(view.Columns, path.Index1);
        return column && column->DataType != DataType::Unknown ? column->DataType : DataType::String;
    }
    // The type comes from the attributes listed on the dimension, not from a row's member, so it
    // is known before any row is read.
    const auto* dimension = path.Kind1 == Kind::RowDimensions ? entry(view.RowDimensions, path.Index1) : nullptr;
    const Attribute* attribute = nullptr;
    if (dimension && path.Kind2 == Kind::Attributes) {
        attribute = entry(dimension->Attributes, path.Index2);
    } else if (dimension && path.Kind2 == Kind::Hierarchy && path.Kind3 == Kind::Attributes) {
        if (const Member* level = entry(dimension->Hierarchy, path.Index2)) {
            attribute = entry(level->Attributes, path.Index3);
        }
    }
    return attribute && attribute->Type == AttributeType::Numeric ? DataType::Numeric : DataType::String;
}

/// A number has six decimals, unless those would make it another number.
std::string text_of(const Attribute& attribute) {
    const Utils::Variant& value = attribute.Value;
    const bool numeric = attribute.Type == AttributeType::Numeric;
    const std::string text = numeric ? Utils::format("%f", value.GetNumber()) : value.GetString();
    // 0.5 becomes "0.500000", which reads back as the same number and is kept. 0.1234567 becomes
    // "0.123457", which does not, so the exact text is used.
    const bool rounded = value.type == Utils::ValueType::Double && Utils::ParseNumber(text) != value.GetDouble();
    return rounded ? value.GetExactString() : text;
}

/// Follows the end of a path: ID, Name, or Attributes[index] and its Name or Value.
Utils::Variant member_value(const Member& member, Kind kind, std::int32_t index, Kind attributeKind) {
    // The placeholder's words differ from the member's fields: ID reads Name, and Name reads
    // Caption.
    if (kind == Kind::ID) return member.Name;
    if (kind == Kind::Name) return member.Caption;

    const Attribute* attribute = kind == Kind::Attributes ? entry(member.Attributes, index) : nullptr;
    if (!attribute) return {};
    if (attributeKind == Kind::Name) return attribute->Name;
    return attributeKind == Kind::Value ? text_of(*attribute) : Utils::Variant();
}

}  // namespace

MappedField MappedField::parse(std::string_view text, const View& view) {
    MappedField field;
    // Set before matching, so that ExpandTemplate can put the original text back when the field is
    // not valid.
    field.Path.Expression = text;
    const auto found = match_placeholder(text);
    if (!found) return field;

    const auto& [words, indexes] = *found;
    field.Valid = true;
    field.Name = words[0];
    for (std::size_t level = 0; level < indexes.size(); ++level) {
        // ${RowDimensions[0].Attributes[2].Name} becomes RowDimensions_0_Attributes_2_Name. A
        // level without an index is left out together with its word.
        if (!indexes[level].empty()) field.Name += Utils::format("_%s_%s", indexes[level], words[level + 1]);
    }
    field.Path = {std::string(text), kind_of(words[0]),    kind_of(words[1]),    kind_of(words[2]),
                  kind_of(words[3]), index_of(indexes[0]), index_of(indexes[1]), index_of(indexes[2])};
    field.DataType = data_type_of(field.Path, view);
    return field;
}

Utils::Variant MappedField::GetValue(const ReplyCells& cells, std::size_t row, std::size_t firstCell,
                                     const View& view) const {
    if (Path.Kind1 == Kind::Columns) {
        if (Path.Kind2 != Kind::Value || !entry(view.Columns, Path.Index1)) return {};
        // `firstCell` is the position of the row's first cell: with 20 and column 3, cell 23 is
        // read.
        const Utils::Variant* value = cells.Value(firstCell + Path.Index1);
        return value ? *value : Utils::Variant();
    }

    const auto* dimension = Path.Kind1 == Kind::RowDimensions ? entry(view.RowDimensions, Path.Index1) : nullptr;
    const Member* member = dimension ? entry(dimension->Members, row) : nullptr;
    if (!member) return {};
    if (Path.Kind2 != Kind::Hierarchy) return member_value(*member, Path.Kind2, Path.Index2, Path.Kind3);

    // The path goes one level deeper here, so kinds and indexes shift by one:
    // Hierarchy[1].Attributes[2].Value reads attribute 2 of the member's hierarchy entry 1.
    const Member* level = entry(member->Hierarchy, Path.Index2);
    return level ? member_value(*level, Path.Kind3, Path.Index3, Path.Kind4) : Utils::Variant();
}

// "${Columns[0].Value} * 2" resolves to "Columns_0_Value * 2" and returns one field. A placeholder
// that occurs twice returns two fields of the same name.
std::vector<MappedField> ExpandTemplate(Definitions::ViewMappingDefn& mapping, const View& view) {
    constexpr auto kNone = std::string_view::npos;
    const std::string_view formula = mapping.Formula;
    std::vector<MappedField> fields;
    std::string resolved;

    std::size_t start = formula.find("${");
    // When no further "${" is found, `start` is npos, and the search for the brace from there
    // fails too, which ends the loop.
    for (std::size_t end = formula.find('}', start); end != kNone; end = formula.find('}', start)) {
        // Only the first round finds `resolved` empty, so the text before the first placeholder is
        // taken once.
        if (resolved.empty()) resolved = formula.substr(0, start);
        MappedField field = MappedField::parse(formula.substr(start, end + 1 - start), view);
        resolved += field.IsValid() ? field.Name : field.Path.Expression;
        if (field.IsValid()) fields.push_back(std::move(field));

        start = formula.find("${", end);
        resolved += formula.substr(end + 1, start == kNone ? kNone : start - end - 1);
    }
    // A formula without placeholders is passed on unchanged.
    mapping.ResolvedFormula = resolved.empty() ? mapping.Formula : resolved;
    return fields;
}

}  // namespace Vantrel::Qor::Objects
