#include "definitions/mdx.h"

#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Definitions {
namespace {

std::string bracketed(std::string_view name) {
    return '[' + Utils::EscapeMdxName(name) + ']';
}

}  // namespace

std::string HierarchyMdx(std::string_view dimension, std::string_view hierarchy) {
    return bracketed(dimension) + '.' + bracketed(hierarchy.empty() ? dimension : hierarchy);
}

std::string ShortHierarchyMdx(std::string_view dimension, std::string_view hierarchy) {
    return hierarchy.empty() || hierarchy == dimension ? bracketed(dimension) : HierarchyMdx(dimension, hierarchy);
}

std::string MemberMdx(std::string_view hierarchyMdx, std::string_view member) {
    return std::string(hierarchyMdx) + '.' + bracketed(member);
}

std::string StoredSubsetMdx(std::string_view hierarchyMdx, std::string_view subset) {
    return Utils::format("TM1SubsetToSet(%s, %s)", hierarchyMdx, TextMdx(subset));
}

std::string TextMdx(std::string_view text) {
    return '\'' + Utils::replaceString(text, "'", "''") + '\'';
}

}  // namespace Vantrel::Qor::Definitions
