#pragma once

#include <initializer_list>
#include <string_view>

#include "foundation/json.h"
#include "foundation/reporter.h"

namespace Vantrel::Qor::Json {

/// The kinds of value that a reader can need.
enum class Kind { String, Number, Bool, Array, Object };

/// A member without which a reply cannot be read.
struct Need {
    std::string_view name;
    Kind kind;
};

/// Raises "ERR_PARSE_TOKENNOTFOUND" for the first needed member that `node` lacks, and "ERR_PARSE_UNEXPECTEDTOKENTYPE"
/// for one that holds another kind of value (null included). The member's name is the details of either.
void Require(const Reporter& reporter, const Site& site, Section section, Node node, std::initializer_list<Need> needs);

/// Raises what Require raises for a needed member that is absent, or present (`present`) but of another kind.
[[noreturn]] void RaiseUnmet(const Reporter& reporter, const Site& site, Section section, Need need, bool present);

/// Raises "ERR_PARSE_UNEXPECTEDTOKENTYPE" unless every item of the array is an object; `name` names the array.
void RequireObjects(const Reporter& reporter, const Site& site, Section section, Node array, std::string_view name);

}  // namespace Vantrel::Qor::Json
