#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/log_format.h"
#include "foundation/trace_log.h"
#include "platform/process.h"

namespace spdlog {
class logger;
}

namespace Vantrel::Qor::Log {

/// One entry, not yet escaped.
struct Entry {
    Site site;
    Level level;
    Section section;
    std::string_view key;
    std::string_view message;
    std::string_view details;
    /// The message of an error record is written on one line.
    bool dropMessageBreaks = false;
    bool withLocation = false;
    Platform::MemoryUsage memory;
};

/// The log file or the trace file, from its first line to its closing line.
class LogFile {
public:
    /// Throws std::runtime_error when the file cannot be made or another of this kind is open in the process.
    LogFile(FileKind kind, const FileSettings& settings);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void Write(const Entry& entry, const Context& context, double elapsedSeconds);

private:
    FormatType _format;
    Layout _layout;
    std::shared_ptr<spdlog::logger> _logger;
};

}  // namespace Vantrel::Qor::Log
