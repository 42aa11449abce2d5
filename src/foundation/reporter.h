#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/error.h"
#include "foundation/format.h"

namespace Vantrel::Qor {

namespace Log {
class TraceLog;
}
namespace Utils {
class Language;
}

/// Raises errors and writes log entries through a pair of message texts and trace log, either of which may be absent.
/// Safe to use from any thread.
struct Reporter {
    std::shared_ptr<const Utils::Language> language;
    std::shared_ptr<Log::TraceLog> log;

    /// The code's text, formatted with the arguments.
    template <class... Args>
    std::string Message(std::string_view code, const Args&... args) const {
        return FormatMessage(code, {Utils::FormatArg(args)...});
    }

    /// Builds the error record with the code's text as its message, logs it and throws it.
    template <class... Args>
    [[noreturn]] void Raise(const Site& site, Section section, std::string_view code, std::string_view details = {},
                            const Args&... args) const {
        Throw(Utils::MakeError(site, section, code, Message(code, args...), details));
    }

    /// Logs a finished record and throws it.
    [[noreturn]] void Throw(Utils::Error error) const;

    /// Logs a record without throwing it.
    void WriteException(const Utils::Error& error) const noexcept;

    /// Writes a log entry; `message` is a message key or a printf-style template. Costs nothing when it is not wanted.
    template <class... Args>
    void Write(const Site& site, Level level, Section section, std::string_view details, std::string_view message,
               const Args&... args) const noexcept {
        WriteEntry(site, level, section, details, message, {Utils::FormatArg(args)...});
    }

    /// Whether Write would write such an entry: ask before building expensive details.
    bool Wants(Level level, Section section) const noexcept;

    /// See Log::TraceLog::IsTraceEnabled; false without a log.
    bool IsTraceEnabled(Section section, Level level) const noexcept;

    std::string FormatMessage(std::string_view code, Utils::FormatArgs args) const;
    void WriteEntry(const Site& site, Level level, Section section, std::string_view details, std::string_view message,
                    Utils::FormatArgs args) const noexcept;
};

/// The reporter of the process-wide message texts and trace log. Takes a lock: keep it out of inner loops.
Reporter ProcessReporter();

/// Begins the line on the debugger channel that tells of a message text that is missing or does not fit its arguments.
inline constexpr std::string_view kUnfitMessageNotice = "=== Unfit message text ";

}  // namespace Vantrel::Qor
