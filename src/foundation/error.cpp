#include "foundation/error.h"

namespace Vantrel::Qor {

std::string Site::Method() const {
    return scope.empty() ? std::string(function) : std::string(scope).append("::").append(function);
}

namespace Utils {

std::string ScopeTraceText() {
    return {};
}

Error MakeError(const Site& site, Section section, std::string_view code, std::string message,
                std::string_view details) {
    return {section,          std::string(code),      std::move(message), std::string(details),
            ScopeTraceText(), std::string(site.file), site.Method(),      site.line};
}

}  // namespace Utils
}  // namespace Vantrel::Qor
