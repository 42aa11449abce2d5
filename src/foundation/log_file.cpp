#include "foundation/log_file.h"

#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>

namespace Vantrel::Qor::Log {
namespace {

// Made while the library loads, spdlog's registry outlives a log that the host holds in a static object.
[[maybe_unused]] const auto& kRegistry = spdlog::details::registry::instance();

struct DailyName {
    static std::string calc_filename(const std::string& base, const std::tm& start) {
        return fmt::format("{}_{:04d}-{:02d}-{:02d}_{:02d}-{:02d}.{}", base, start.tm_year + 1900, start.tm_mon + 1,
                           start.tm_mday, start.tm_hour, start.tm_min, "txt");
    }
};

spdlog::sink_ptr open_sink(std::filesystem::path name, const FileSettings& settings) {
    if (settings.Output == OutputType::Daily) {
        return std::make_shared<spdlog::sinks::daily_file_sink<std::mutex, DailyName>>(name.replace_extension(), 0, 0);
    }
    constexpr std::uint64_t kMegabyte = 1024 * 1024;
    if (!name.has_extension()) name.replace_extension(NameOf(FormatTypeNames, settings.Format));
    const std::uint64_t size = std::min(settings.MaximumSizeMB, UINT64_MAX / kMegabyte) * kMegabyte;
    return std::make_shared<spdlog::sinks::rotating_file_sink_mt>(name, size, settings.MaximumFiles);
}

std::shared_ptr<spdlog::logger> open_logger(FileKind kind, const FileSettings& settings) {
    const bool isLog = kind == FileKind::Log;
    try {
        auto logger = std::make_shared<spdlog::logger>(
            isLog ? "Log" : "Trace", open_sink(isLog ? settings.LogFileName : settings.TraceFileName, settings));
        logger->set_level(isLog ? spdlog::level::info : spdlog::level::trace);
        logger->set_error_handler([](const std::string&) {});
        if (settings.Output == OutputType::Rotating) logger->flush_on(spdlog::level::trace);
        spdlog::register_logger(logger);
        return logger;
    } catch (const std::exception& error) {
        throw std::runtime_error(
            Utils::format("Unable to initialize %s file. %s.  After the problem is corrected, the web service will "
                          "need to be restarted.",
                          isLog ? "log" : "trace", error.what()));
    } catch (...) {
        throw std::runtime_error("Unexpected error occured starting logger.");
    }
}

void write_line(spdlog::logger& logger, const std::string& line) {
    logger.log(logger.level(), spdlog::string_view_t(line));
}

}  // namespace

LogFile::LogFile(FileKind kind, const FileSettings& settings)
    : _format(settings.Format),
      _layout(LayoutOf(kind, settings.Format, settings.ShowMemory)),
      _logger(open_logger(kind, settings)) {
    _logger->set_pattern("%v");
    write_line(*_logger, _layout.firstLine);
    _logger->set_pattern(_layout.pattern);
}

LogFile::~LogFile() {
    _logger->set_pattern("%v");
    if (!_layout.closingLine.empty()) write_line(*_logger, _layout.closingLine);
    spdlog::drop(_logger->name());
}

void LogFile::Write(const Entry& entry, const Context& context, double elapsedSeconds) {
    const auto field = [this](std::string_view text) { return EscapeField(_format, text); };
    const std::string location =
        entry.withLocation ? Utils::format("%s:%d - %s", entry.site.file, entry.site.line, entry.site.Method()) : "";
    write_line(*_logger,
               fmt::format(fmt::runtime(entry.withLocation ? _layout.entryWithLocation : _layout.entry),
                           Utils::format("%3.3f", elapsedSeconds), NameOf(LevelTypeCaption, entry.level),
                           NameOf(App::Section_names, entry.section), entry.key,
                           EscapeField(_format, entry.message, entry.dropMessageBreaks),
                           EscapeDetails(_format, entry.details), field(context.Connection), field(context.UserName),
                           field(context.ClientName), field(context.IPAddress), field(context.SessionId),
                           context.ThreadId, entry.memory.current, entry.memory.peak, field(location)));
}

}  // namespace Vantrel::Qor::Log
