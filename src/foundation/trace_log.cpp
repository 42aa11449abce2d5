/*
 * Filters entries by level and section and writes them to a log file, a trace file or both.
 * ReadConfig turns the configuration into settings and section levels, then opens the files.
 * WriteEntry checks Wants on atomics alone, then takes the mutex, resolves the text and passes an
 * entry to write, which picks the files. The private functions that touch the files or settings
 * expect the mutex to be held already, as it is not recursive. Shutdown is final: no function here
 * clears that flag.
 */
#include "foundation/trace_log.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "foundation/config.h"
#include "foundation/language.h"
#include "foundation/log_file.h"
#include "foundation/strings.h"
#include "platform/clock.h"

namespace Vantrel::Qor::Log {
namespace {

constexpr Source here{"TraceLog", "Vantrel::Qor::Log::TraceLog"};

constexpr std::int64_t kDefaultSizeMB = 100;
constexpr std::int64_t kDefaultFiles = 5;

/// The switches of configurations older than 4.2. A section with two has them side by side.
struct OlderFlag {
    Section section;
    std::string_view name;
    std::string_view otherName;
};
constexpr OlderFlag kOlderFlags[] = {
    {Section::Cache, "Cache"},
    {Section::Connections, "Connections"},
    {Section::ServerResponses, "Data"},
    {Section::Extracts, "Extracts"},
    {Section::ClientRequests, "Parameters", "Requests"},
    {Section::Processes, "Processes"},
    {Section::Protocol, "Protocol"},
    {Section::ServerRequests, "Queries"},
    {Section::ClientResponses, "Responses"},
    {Section::Startup, "Startup"},
    {Section::Subsets, "Subsets"},
    {Section::Views, "Views"},
};

std::string key(std::string_view name) {
    return std::string("Configuration/Logging/").append(name);
}

std::string flag_key(std::string_view name) {
    return key("Flags/").append(name);
}

}  // namespace

TraceLog::TraceLog() = default;

TraceLog::~TraceLog() {
    Close();
}

void TraceLog::SetLanguage(std::shared_ptr<const Utils::Language> language) {
    const std::lock_guard lock(_mutex);
    _language = std::move(language);
}

void TraceLog::Initialize(const Utils::Config& config) {
    Platform::WriteToDebugger("=== Initializing TraceLog\n");
    // Tested ahead of the check for open files, so a log that was shut down raises the error in
    // either case.
    if (_shutdown) throw Utils::MakeError(here(), Section::Startup, "ERR_SHUTDOWN", "The logger has been shut down.");
    {
        // The lock ends with this block because ReadConfig takes the same mutex again.
        const std::lock_guard lock(_mutex);
        // Both files must be open to return here. If one could not be made earlier, a further call
        // tries it again.
        if (_log && _trace) return;
        _context.ThreadId = 1;
    }
    ResetTimer();
    ReadConfig(config);
}

void TraceLog::ReadConfig(const Utils::Config& config) {
    const std::lock_guard lock(_mutex);
    _enabled = config.GetBool(key("Enabled"));
    _settings.LogFileName = config.GetString(key("LogFile"), "Log.xml");
    _settings.TraceFileName = config.GetString(key("TraceFile"), "Trace.xml");
    // An unknown or missing format name falls back to Xml, not to the Json that FileSettings
    // starts with.
    _settings.Format = FromName<FormatType>(FormatTypeNames, config.GetString(key("Format"))).value_or(FormatType::Xml);

    // Older configurations use other keys: a flag for daily files instead of "LogType", and
    // "Flags/Memory" instead of "ShowMemory".
    const bool older = config.GetVersion() < Utils::Config::kCurrentVersion;
    const bool daily = older ? config.GetBool(key("EnableSplitByDay"))
                             : Utils::EqualsIgnoringCase(config.GetString(key("LogType")), "Daily");
    _settings.Output = daily ? OutputType::Daily : OutputType::Rotating;
    // The host's configuration object stores the rotation numbers under names of its own.
    const auto rotation = [&](const char* name, const char* hostName, std::int64_t fallback) {
        // The logger's own key wins, then the host's, then the fallback. With only
        // "RotationMaxFiles" set to 8, the result is 8.
        return config.GetInt(key(name), config.GetInt(key(hostName), fallback));
    };
    if (!daily) _settings.MaximumSizeMB = rotation("MaximumLogSize", "RotationMaxSizeMB", kDefaultSizeMB);
    // For daily output or an older configuration the number of files is not read and keeps its
    // present value.
    if (!daily && !older) _settings.MaximumFiles = rotation("MaximumLogFiles", "RotationMaxFiles", kDefaultFiles);
    if (_settings.MaximumSizeMB == 0) _settings.MaximumSizeMB = kDefaultSizeMB;
    _settings.ShowMemory = config.GetBool(older ? flag_key("Memory") : key("ShowMemory"));

    older ? read_older_levels(config) : read_levels(config);
    // A summary of the levels, to be computed after they are read. If no section reaches Info,
    // IsTraceEnabled answers false at once, and the trace file gets no entries, not even errors.
    _traceEnabled =
        _enabled && std::any_of(_levels.begin(), _levels.end(), [](Level level) { return level >= Level::Info; });
    // Settings may still be read after a shutdown, but no file is opened then.
    if (_enabled && !_shutdown) initialize_files();
}

void TraceLog::read_levels(const Utils::Config& config) {
    // The index serves both as the Section value and as the position in Section_names, so the two
    // must keep the same order.
    for (std::size_t i = 0; i < _levels.size(); ++i) {
        const auto section = static_cast<Section>(i);
        const std::string name = config.GetString(flag_key(App::Section_names[i]));
        Level level = FromName<Level>(LevelTypeNames, name).value_or(Level::Error);
        // A missing, unknown or "Log" level counts as Error.
        if (name.empty() || level == Level::Log) level = Level::Error;
        // These two sections stay at Warning whatever the configuration says.
        _levels[i] = section == Section::Dimensions || section == Section::Hierarchies ? Level::Warning : level;
    }
}

// The general switches choose one base level, "Trace" winning over "Logging", and the section
// switches decide who gets it. With "Trace" and "Views" on and the rest off, Views is at Trace,
// the other sections of the table are at Error, and sections outside the table are at Warning.
void TraceLog::read_older_levels(const Utils::Config& config) {
    const auto isOn = [&](std::string_view name) { return !name.empty() && config.GetBool(flag_key(name)); };
    Level base = isOn("Logging") ? Level::Info : Level::Warning;
    if (isOn("Trace")) base = Level::Trace;

    std::fill(_levels.begin(), _levels.end(), Level::Warning);
    for (const OlderFlag& flag : kOlderFlags) {
        _levels[static_cast<std::size_t>(flag.section)] = isOn(flag.name) || isOn(flag.otherName) ? base : Level::Error;
    }
}

// A file that cannot be made does not keep the other from being made.
void TraceLog::initialize_files() {
    std::exception_ptr failure;
    // Whether it made the file now.
    const auto open = [&](std::unique_ptr<LogFile>& file, FileKind kind) {
        if (file) return false;
        try {
            file = std::make_unique<LogFile>(kind, _settings);
        } catch (const std::runtime_error&) {
            // Only the first failure is kept, to be rethrown after both files were tried. An
            // exception of another kind leaves at once.
            if (!failure) failure = std::current_exception();
        }
        return file != nullptr;
    };
    open(_log, FileKind::Log);
    // The opening entry is written only when the trace file was made by this call, so reading the
    // settings again does not repeat it.
    if (open(_trace, FileKind::Trace))
        write_quietly({here(), Level::Trace, Section::Startup, {}, "Logger initialized"});
    if (failure) std::rethrow_exception(failure);
}

void TraceLog::WriteDefaults(Utils::Config& config) const {
    const std::lock_guard lock(_mutex);
    config.SetBool(key("Enabled"), _enabled);
    config.SetString(key("LogFile"), _settings.LogFileName);
    config.SetString(key("TraceFile"), _settings.TraceFileName);
    config.SetString(key("Format"), std::string(NameOf(FormatTypeNames, _settings.Format)));
    config.SetBool(key("ShowMemory"), _settings.ShowMemory);
    config.SetString(key("LogType"), std::string(NameOf(OutputTypeNames, _settings.Output)));
    // Rotation limits have no meaning for daily files and are left out.
    if (_settings.Output == OutputType::Rotating) {
        config.SetInt(key("MaximumLogSize"), static_cast<std::int64_t>(_settings.MaximumSizeMB));
        config.SetInt(key("MaximumLogFiles"), static_cast<std::int64_t>(_settings.MaximumFiles));
    }
    for (std::size_t i = 0; i < _levels.size(); ++i) {
        config.SetString(flag_key(App::Section_names[i]), std::string(NameOf(LevelTypeNames, _levels[i].load())));
    }
}

Context TraceLog::GetContext() const {
    const std::lock_guard lock(_mutex);
    return _context;
}

void TraceLog::SetContext(Context context) {
    const std::lock_guard lock(_mutex);
    _context = std::move(context);
}

void TraceLog::ResetTimer() {
    _startTime = Platform::ClockMilliseconds();
}

Level TraceLog::GetLevel(Section section) const noexcept {
    const auto index = static_cast<std::size_t>(section);
    // A section value beyond the table yields None instead of reading outside the array.
    return index < _levels.size() ? _levels[index].load() : Level::None;
}

bool TraceLog::IsTraceEnabled(Section section, Level level) const noexcept {
    return _traceEnabled && GetLevel(section) >= level;
}

// A section at Info takes Trace entries too, as Info and without their details.
bool TraceLog::admits(Level level, Section section) const noexcept {
    // In a section at Info, a Trace entry is tested as if it were Info and passes; a Debug entry
    // is tested as it is.
    return IsTraceEnabled(section, level == Level::Trace && GetLevel(section) == Level::Info ? Level::Info : level);
}

bool TraceLog::Wants(Level level, Section section) const noexcept {
    // Entries up to Warning are wanted whatever the section's level, since the log file takes them
    // all.
    return _enabled && !_shutdown && (level <= Level::Warning || admits(level, section));
}

void TraceLog::WriteEntry(const Site& site, Level level, Section section, std::string_view details,
                          std::string_view message, Utils::FormatArgs args) noexcept {
    // Must stay ahead of the lock and the formatting, so that an unwanted entry costs only a few
    // atomic reads.
    if (!Wants(level, section)) return;
    try {
        const std::lock_guard lock(_mutex);
        const std::string text = _language ? _language->GetMessageText(message) : "";
        // If no text is found, the message itself is the template and the entry's code stays
        // empty.
        write({site, level, section, text.empty() ? "" : message, Utils::vformat(text.empty() ? message : text, args),
               details});
    } catch (...) {
        // Logging must not fail the work that it reports on.
    }
}

void TraceLog::WriteException(const Utils::Error& error) noexcept {
    if (_shutdown) return;
    try {
        // With logging off there is no entry to write, so the error goes to standard error instead
        // of vanishing.
        if (!_enabled) {
            Platform::WriteToStandardError(Utils::format("Exception occured: [%s] - '%s' at %s:%d - Details: %s",
                                                         error.code, error.message, error.file, error.line,
                                                         error.details));
            return;
        }
        const std::lock_guard lock(_mutex);
        // The error's own file, method and line become the site, and its message is used as it
        // stands, without formatting.
        write({{error.file, {}, error.method, error.line},
               Level::Error,
               error.section,
               error.code,
               error.message,
               error.details,
               true});
    } catch (...) {
        // The error itself is still to be thrown.
    }
}

void TraceLog::Close() noexcept {
    // The flag is set before the lock is taken, so new entries are turned away while a running
    // write finishes. A thread that passed Wants earlier and gets the mutex after this finds no
    // files, and its entry is dropped.
    Shutdown();
    const std::lock_guard lock(_mutex);
    // This goes past Wants, which already refuses everything. On a second Close both files are
    // gone and nothing is written.
    write_quietly({here("~TraceLog"), Level::Trace, Section::Startup, {}, "Logger shutting down"});
    _log.reset();
    _trace.reset();
}

void TraceLog::write_quietly(const Entry& entry) noexcept {
    try {
        write(entry);
    } catch (...) {
        // Logging must not fail the work that it reports on.
    }
}

void TraceLog::write(const Entry& entry) {
    // One entry can go to both files: an Error reaches the log and, if its section admits it, the
    // trace.
    if (entry.level <= Level::Warning) write_log(entry);
    if (admits(entry.level, entry.section)) write_trace(entry);
}

void TraceLog::write_log(const Entry& entry) {
    if (_log) _log->Write(entry, _context, Platform::SecondsSince(_startTime));
}

// Takes a copy because the trace version is altered, while the log file receives the entry
// unchanged.
void TraceLog::write_trace(Entry entry) {
    if (!_trace) return;
    const Level sectionLevel = GetLevel(entry.section);
    // At Info only errors keep their details; a Warning loses them here but not in the log file.
    if (sectionLevel == Level::Info && entry.level != Level::Error) entry.details = {};
    // Lowers a Trace entry in a section at Info to Info, matching what admits let through.
    entry.level = std::min(entry.level, sectionLevel);
    entry.withLocation = sectionLevel == Level::Debug;
    if (_settings.ShowMemory) entry.memory = Platform::ProcessMemory();
    _trace->Write(entry, _context, Platform::SecondsSince(_startTime));
}

}  // namespace Vantrel::Qor::Log
