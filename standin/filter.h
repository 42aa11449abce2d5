#pragma once

#include <functional>
#include <string_view>

#include "standin/entity.h"

namespace standin {

/// A value computed from one object.
using Expression = std::function<Json(Context&, void* object)>;

/// Compiles the text of a `$filter` or of an `$orderby` key: property paths, literals, comparisons, `and`, `or`, `not`,
/// parentheses, `any`, `all`, and the functions `tolower`, `replace`, `contains` and `startswith`. Unlike keys, texts
/// are compared exactly. An enumeration is compared with its members' names, numbers or qualified literals.
Expression Compile(std::string_view text, const EntityType& type);

/// Below, at or above zero. Null comes first; other values of different types are refused.
int Compare(const Json& left, const Json& right);

}  // namespace standin
