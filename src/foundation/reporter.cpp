/*
 * Turns message codes into text and hands errors and entries to the trace log, doing without
 * either one when its pointer is null. Raise in the header goes through FormatMessage and then
 * Throw, which logs the record before it throws.
 */
#include "foundation/reporter.h"

#include "foundation/language.h"
#include "foundation/process_wide.h"
#include "foundation/trace_log.h"
#include "platform/process.h"

namespace Vantrel::Qor {

std::string Reporter::FormatMessage(std::string_view code, Utils::FormatArgs args) const {
    const std::string text = language ? language->GetMessageText(code) : "";
    // An absent or empty text never fits, nor does a text with two directives given one argument.
    // A misfit adds at most a debugger line; a message is still returned.
    const bool fits = !text.empty() && Utils::CountDirectives(text) == args.size();
    if (!fits && language && language->HasSetting("Messages/", false)) {
        Platform::WriteToDebugger(Utils::format("%s[%s] for %d arguments\n", kUnfitMessageNotice, code, args.size()));
    }
    return text.empty() ? Utils::Language::UnknownErrorText(code) : Utils::vformat(text, args);
}

void Reporter::Throw(Utils::Error error) const {
    // Logging comes first because the throw moves the record away.
    WriteException(error);
    throw std::move(error);
}

void Reporter::WriteException(const Utils::Error& error) const noexcept {
    if (log) log->WriteException(error);
}

void Reporter::WriteEntry(const Site& site, Level level, Section section, std::string_view details,
                          std::string_view message, Utils::FormatArgs args) const noexcept {
    if (log) log->WriteEntry(site, level, section, details, message, args);
}

bool Reporter::Wants(Level level, Section section) const noexcept {
    return log && log->Wants(level, section);
}

bool Reporter::IsTraceEnabled(Section section, Level level) const noexcept {
    return log && log->IsTraceEnabled(section, level);
}

Reporter ProcessReporter() {
    return {g_Language.Get(), g_TraceLog.Get()};
}

}  // namespace Vantrel::Qor
