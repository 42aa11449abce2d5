#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/dictionary.h"
#include "foundation/json_fwd.h"
#include "foundation/variant.h"

// Between a JSON document and the flat paths of a JsonDictionary.
namespace Vantrel::Qor::Utils {

inline constexpr int kDeepestSetting = 128;

/// Stores every scalar of an object under `base` + its path; any other root has none. False, with the values stored
/// only in part, when the document is nested deeper than kDeepestSetting.
[[nodiscard]] bool Flatten(Json::Node root, std::string base, Dictionary<Variant>& values);

/// The text of an object holding the values at and below the path. See JsonDictionary::SerializeJSON.
std::string Unflatten(const Dictionary<Variant>& values, const std::string& path, bool pretty, bool wrap);

}  // namespace Vantrel::Qor::Utils
