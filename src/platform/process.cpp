/*
 * Reads the process's memory figures from /proc/self/status and passes text to standard error or
 * to a replaceable sink. One mutex covers both replacing the sink and calling it.
 */
#include "platform/process.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/files.h"

namespace Vantrel::Qor::Platform {
namespace {

std::mutex debuggerMutex;

DebuggerSink& debugger_sink() {
    static DebuggerSink sink;
    return sink;
}

// A line "VmRSS: 1234 kB" gives 1234 * 1024 = 1263616; a label that is not found gives 0.
std::uint64_t status_bytes(const std::string& status, std::string_view label) {
    const std::size_t at = status.find(label);
    return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + label.size(), nullptr, 10) * 1024;
}

}  // namespace

MemoryUsage ProcessMemory() {
    const std::string status = ReadFile("/proc/self/status").value_or("");
    return {status_bytes(status, "\nVmRSS:"), status_bytes(status, "\nVmHWM:")};
}

void SetDebuggerSink(DebuggerSink sink) {
    const std::lock_guard lock(debuggerMutex);
    debugger_sink() = std::move(sink);
}

// The sink runs with the lock held, so it must not call this function or SetDebuggerSink itself.
void WriteToDebugger(std::string_view text) {
    const std::lock_guard lock(debuggerMutex);
    if (debugger_sink()) debugger_sink()(text);
}

void WriteToStandardError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace Vantrel::Qor::Platform
