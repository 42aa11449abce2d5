#pragma once

#include <string>

#include "foundation/json_dictionary.h"

namespace Vantrel::Qor::Utils {

/// The configuration document.
class Config : public JsonDictionary {
public:
    static constexpr double kCurrentVersion = 4.2;

    /// Loads a file or JSON text, as Load does, unless the argument is empty; then reads the document's version.
    void Initialize(const std::string& pathOrText);

    double GetVersion() const { return _version; }

private:
    double _version = kCurrentVersion;
};

}  // namespace Vantrel::Qor::Utils
