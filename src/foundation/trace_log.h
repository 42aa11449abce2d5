#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/error.h"
#include "foundation/format.h"

namespace Vantrel::Qor {

namespace Utils {
class Config;
class Language;
}  // namespace Utils

namespace Log {

class LogFile;
struct Entry;

/// Who is calling; written into every entry.
struct Context {
    std::string Connection;
    std::string UserName;
    std::string ClientName;
    std::string IPAddress;
    std::string SessionId;
    std::int32_t ThreadId = 0;
};

/// Where and how the two files are written.
struct FileSettings {
    std::string LogFileName = "Log";
    std::string TraceFileName = "Trace";
    FormatType Format = FormatType::Json;
    OutputType Output = OutputType::Rotating;
    std::uint64_t MaximumSizeMB = 100;
    std::uint64_t MaximumFiles = 5;
    bool ShowMemory = false;
};

/// Writes the log file (entries up to Warning) and the trace file (whatever a section's level admits). Every operation
/// may be called from any thread. Only one trace log of a process can have its files open at a time.
class TraceLog {
public:
    TraceLog();
    ~TraceLog();

    void SetLanguage(std::shared_ptr<const Utils::Language> language);

    /// Starts the clock and calls ReadConfig, unless both files are open already. Raises "ERR_SHUTDOWN" after Shutdown.
    void Initialize(const Utils::Config& config);

    /// Reads the settings and opens the files that are not open yet; an open file keeps its name and format. Throws
    /// std::runtime_error when a file cannot be made.
    void ReadConfig(const Utils::Config& config);

    /// Stores the current settings in the configuration.
    void WriteDefaults(Utils::Config& config) const;

    Context GetContext() const;
    void SetContext(Context context);

    /// Restarts the Elapsed column.
    void ResetTimer();

    Level GetLevel(Section section) const noexcept;
    bool IsTraceEnabled(Section section, Level level) const noexcept;

    /// Whether Write would write such an entry to either file.
    bool Wants(Level level, Section section) const noexcept;

    /// `message` is a key of the message texts or else itself the printf-style template. An entry that is not wanted
    /// formats and allocates nothing; one that cannot be written is lost.
    template <class... Args>
    void Write(const Site& site, Level level, Section section, std::string_view details, std::string_view message,
               const Args&... args) noexcept {
        WriteEntry(site, level, section, details, message, {Utils::FormatArg(args)...});
    }
    void WriteEntry(const Site& site, Level level, Section section, std::string_view details, std::string_view message,
                    Utils::FormatArgs args) noexcept;

    /// Goes to standard error when logging is off.
    void WriteException(const Utils::Error& error) noexcept;

    /// Drops all later entries.
    void Shutdown() { _shutdown = true; }

    /// Shuts down, writes the closing entry and lines, and closes the files, as the destructor does: for an owner that
    /// must not wait until the last holder of this log lets go.
    void Close() noexcept;

private:
    void read_levels(const Utils::Config& config);
    void read_older_levels(const Utils::Config& config);
    void initialize_files();
    bool admits(Level level, Section section) const noexcept;
    void write(const Entry& entry);
    void write_quietly(const Entry& entry) noexcept;
    void write_log(const Entry& entry);
    void write_trace(Entry entry);

    std::atomic<bool> _shutdown = false;
    std::atomic<bool> _enabled = false;
    std::atomic<bool> _traceEnabled = false;
    std::atomic<std::int64_t> _startTime = 0;
    std::array<std::atomic<Level>, App::Section_names.size()> _levels{};

    /// Guards everything below.
    mutable std::mutex _mutex;
    std::shared_ptr<const Utils::Language> _language;
    FileSettings _settings;
    Context _context;
    std::unique_ptr<LogFile> _log;
    std::unique_ptr<LogFile> _trace;
};

}  // namespace Log
}  // namespace Vantrel::Qor
