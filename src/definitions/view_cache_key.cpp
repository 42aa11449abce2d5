/*
 * Gives a view definition two texts for caching: a short key, which different definitions can
 * share, and a long identity that spells out the values that matter. The key mixes 32-bit hashes,
 * while the identity is built by Description, which keeps neighbouring values apart.
 */
#include <algorithm>
#include <type_traits>

#include "definitions/view_defn.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Definitions {
namespace {

/// The low half of the 64-bit FNV-1a hash.
std::uint32_t hash(std::string_view text) {
    std::uint64_t value = 14695981039346656037ULL;
    // Without the cast, a byte above 127 could be negative as a char and would change the upper
    // bits too. The product is meant to wrap at 64 bits.
    for (const char c : text) value = (value ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return static_cast<std::uint32_t>(value);
}

std::uint32_t hash_type_and_expression(const SubsetDefn& axis) {
    const bool hasExpression = axis.Type == SubsetType::MDX || axis.Type == SubsetType::Library;
    return static_cast<std::uint32_t>(axis.Type) ^ (hasExpression ? hash(Utils::ToLower(axis.MDX)) : 0);
}

/// Writes values so that no two sequences give the same text: a number ends in a comma, a text follows its length.
class Description {
public:
    template <class... Values>
    void Add(const Values&... values) {
        (add(values), ...);
    }

    // Moves the text out, so it can be called only on a description that is given up.
    std::string Text() && { return std::move(_text); }

private:
    template <class Number>
    requires std::is_scalar_v<Number>
    void add(Number number) { _text.append(std::to_string(static_cast<std::int64_t>(number))) += ','; }

    template <class Item>
    void add(const std::vector<Item>& list) {
        add(list.size());
        for (const Item& item : list) add(item);
    }

    // The length keeps neighbours apart: "ab", "c" gives "2,ab1,c", while "a", "bc" gives
    // "1,a2,bc".
    void add(const std::string& text) {
        add(text.size());
        _text += text;
    }

    void add(const MemberDefn& member) { add(member.Name); }
    void add(const AttributeDefn& attribute) { add(attribute.Name); }
    void add(const ViewMappingDefn& mapping) { Add(mapping.ColumnName, mapping.DataType, mapping.Formula); }

    // Titles, rows and columns all come through here as their common base. A field that is not
    // listed does not enter the identity, so a new one that affects the result has to be added.
    void add(const SubsetDefn& axis) {
        Add(axis.DimName, axis.HierarchyName, axis.Type, axis.Subset, axis.Private, axis.MDX, axis.Members);
        Add(axis.MemberLimit, axis.SortDirection, axis.Caption, axis.Alias, axis.Attributes);
        Add(axis.DisplayType, axis.DisplayLevel, axis.DisplayIndex, axis.DisplayDepth, axis.DisplayWeight,
            axis.DisplayParentID);
        Add(axis.BreakHierarchy, axis.IncludeHierarchy, axis.IncludeAttributesInHierarchy,
            axis.IncludeMemberInHierarchy, axis.FillGapsInHierarchy, axis.FillGapsRToL, axis.UseHierarchyRoot,
            axis.HierarchyRoot);
    }

    std::string _text;
};

}  // namespace

std::string ViewDefn::GetCacheKey() const {
    auto sum = static_cast<std::uint32_t>(RowLimit);
    // XOR ignores order, and two equal hashes cancel out, so swapped rows give the same key.
    // Members of columns do not enter it at all.
    for (const ViewTitleDefn& title : Titles) {
        sum ^= hash_type_and_expression(title);
        if (title.Type == SubsetType::MemberList && !title.Members.empty()) sum ^= hash(title.Members.front().Name);
    }
    for (const ViewRowDefn& row : Rows) {
        sum ^= hash_type_and_expression(row);
        if (row.Type != SubsetType::MemberList) continue;
        for (const MemberDefn& member : row.Members) sum ^= hash(Utils::ToLower(member.Name));
    }
    for (const ViewColumnDefn& column : Columns) sum ^= hash_type_and_expression(column);

    std::string key = MethodName + "_" + std::to_string(static_cast<std::int32_t>(sum));
    // The sum is signed and can be negative: -25 ends the key in "_125", just as 125 does.
    std::replace(key.begin(), key.end(), '-', '1');
    return key;
}

std::string ViewDefn::GetCacheIdentity() const {
    Description description;
    description.Add(ViewType, CubeName, ViewName, IsPrivate, MDX, SandboxName);
    description.Add(RowLimit, IsFlattened, SuppressZerosOnRows, SuppressZerosOnColumns);
    // The flag shows whether mappings follow, so a view without them differs from one with an
    // empty list.
    description.Add(Titles, Rows, Columns, HasMappings());
    if (HasMappings()) description.Add(Mappings);
    return std::move(description).Text();
}

}  // namespace Vantrel::Qor::Definitions
