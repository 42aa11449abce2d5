#pragma once

#include <string>
#include <string_view>

// The pieces of MDX that name things. Names come unescaped; an empty hierarchy is the one named like its dimension.
namespace Vantrel::Qor::Definitions {

/// [dimension].[hierarchy]
std::string HierarchyMdx(std::string_view dimension, std::string_view hierarchy);

/// As HierarchyMdx, but [dimension] alone where that stands for the hierarchy.
std::string ShortHierarchyMdx(std::string_view dimension, std::string_view hierarchy);

/// A member of the hierarchy that `hierarchyMdx` names.
std::string MemberMdx(std::string_view hierarchyMdx, std::string_view member);

/// The set of a stored subset of the hierarchy that `hierarchyMdx` names.
std::string StoredSubsetMdx(std::string_view hierarchyMdx, std::string_view subset);

/// A text constant with its single quotes around it.
std::string TextMdx(std::string_view text);

/// Percent-decodes a subset's expression, but not the names and texts in it, where "%" stands for itself. An expression
/// without any "[" may have been encoded whole, and is decoded whole.
std::string DecodeExpression(std::string_view mdx);

/// Whether a query puts a set on its second axis (ON ROWS, ON 1 or ON AXIS(1)), outside names, texts and comments.
bool HasRowAxis(std::string_view mdx);

}  // namespace Vantrel::Qor::Definitions
