#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/names.h"

namespace Vantrel::Qor {

/// The place that raises an error or writes a log entry. It refers to its texts and does not own them.
struct Site {
    std::string_view file;
    std::string_view scope;
    std::string_view function;
    int line = 0;

    /// The function's name, qualified by the scope when there is one.
    std::string Method() const;
};

/// Makes the sites of one source file:
///
///     constexpr Source here{"ChoreAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};
///
/// `here()` is then the calling function and line; a lambda or a helper names its operation, `here("ChoreDelete")`.
struct Source {
    std::string_view file;
    std::string_view scope;

    constexpr Site operator()(const char* function = __builtin_FUNCTION(), int line = __builtin_LINE()) const {
        return {file, scope, function, line};
    }
};

namespace Utils {

/// Every failure that the native library reports, thrown by value. It is not a std::exception: guards tell the two
/// apart.
struct Error {
    Section section = Section::Startup;
    std::string code;
    std::string message;
    std::string details;
    std::string stackTrace;
    std::string file;
    std::string method;
    std::int32_t line = 0;

    std::string GetCode() const { return code; }
};

/// A failure that is thrown as a status code of the platform rather than as an error record, with its cause. The cause
/// names no secret. A guard reports it as a failure of unknown kind, with the cause as details.
struct StatusFailure {
    std::int32_t status = 0;
    std::string cause;
};

/// The `stackTrace` of a new record. No scopes are tracked, so it is empty.
std::string ScopeTraceText();

/// A record whose message is given rather than looked up; Reporter makes the usual kind.
Error MakeError(const Site& site, Section section, std::string_view code, std::string message,
                std::string_view details = {});

}  // namespace Utils
}  // namespace Vantrel::Qor
