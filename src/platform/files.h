#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Vantrel::Qor::Platform {

enum class Access { ReadOnly, ReadWrite };

/// The content of an existing file, read under an exclusive advisory lock. Every failed attempt to open and lock it is
/// followed by a pause of 200 ms. Nothing when all attempts fail or the file cannot be read.
std::optional<std::string> ReadFileExclusive(const std::string& path, Access access, int attempts);

/// Whether there is anything of that name; a relative path starts at the working directory.
bool FileExists(const std::string& path);

/// The content of a file; nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

/// Gives the file this content in one step: after a failure it is as it was. An existing file keeps its permissions, a
/// new one is readable by its owner only, and a symbolic link is followed.
[[nodiscard]] std::error_code ReplaceFile(const std::string& path, std::string_view content);

}  // namespace Vantrel::Qor::Platform
