#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Vantrel::Qor::Platform {

/// The process's resident memory in bytes.
struct MemoryUsage {
    std::uint64_t current = 0;
    std::uint64_t peak = 0;
};

/// Zeros when the system does not tell.
MemoryUsage ProcessMemory();

using DebuggerSink = std::function<void(std::string_view)>;

/// Installs the receiver of the debugger channel; an empty sink silences it again. Calls to the sink are serialised.
void SetDebuggerSink(DebuggerSink sink);

/// Writes to the debugger channel, which is silent unless a sink is installed.
void WriteToDebugger(std::string_view text);

/// Writes the text in one piece, adding nothing.
void WriteToStandardError(std::string_view text);

}  // namespace Vantrel::Qor::Platform
