#include "foundation/names.h"

#include "foundation/strings.h"

namespace Vantrel::Qor {

std::optional<std::size_t> FindName(std::span<const std::string_view> table, std::string_view name,
                                    LetterCase letterCase) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (letterCase == LetterCase::Exact ? table[i] == name : Utils::EqualsIgnoringCase(table[i], name)) return i;
    }
    return std::nullopt;
}

}  // namespace Vantrel::Qor
