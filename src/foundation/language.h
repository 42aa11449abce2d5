#pragma once

#include <string>
#include <string_view>

#include "foundation/json_dictionary.h"

namespace Vantrel::Qor::Utils {

/// The message texts of one language.
class Language : public JsonDictionary {
public:
    /// Loads the file `path` + `prefix` + "." + `code`; no directory separator is added.
    void Initialize(const std::string& path, const std::string& prefix, const std::string& code);

    /// The code's printf-style template, or UnknownErrorText.
    std::string GetErrorText(std::string_view code) const;

    /// Empty for a key without a text.
    std::string GetMessageText(std::string_view key) const;

    std::string GetAttributeKeyword(std::string_view keyword) const;

    /// The full key, prefix included, of an entry with this text.
    std::string FindAttributeByValue(std::string_view text) const;

    static std::string UnknownErrorText(std::string_view code);
};

}  // namespace Vantrel::Qor::Utils
