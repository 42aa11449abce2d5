#include "definitions/mdx.h"

#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Definitions {
namespace {

std::string bracketed(std::string_view name) {
    return '[' + Utils::EscapeMdxName(name) + ']';
}

/// The position just behind the name or text that opens at `start`. A doubled closing mark belongs to its content.
std::size_t end_of_quoted(std::string_view mdx, std::size_t start) {
    const char closing = mdx[start] == '[' ? ']' : mdx[start];
    for (std::size_t at = start + 1; (at = mdx.find(closing, at)) != std::string_view::npos; at += 2) {
        if (at + 1 == mdx.size() || mdx[at + 1] != closing) return at + 1;
    }
    return mdx.size();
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

std::string DecodeExpression(std::string_view mdx) {
    if (mdx.find('[') == std::string_view::npos) return Utils::UrlDecode(mdx);
    std::string decoded;
    std::size_t done = 0;
    for (std::size_t start = 0; (start = mdx.find_first_of("[\"'", done)) != std::string_view::npos;) {
        decoded += Utils::UrlDecode(mdx.substr(done, start - done));
        done = end_of_quoted(mdx, start);
        decoded += mdx.substr(start, done - start);
    }
    return decoded += Utils::UrlDecode(mdx.substr(done));
}

}  // namespace Vantrel::Qor::Definitions
