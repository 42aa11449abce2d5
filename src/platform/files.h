#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Vantrel::Qor::Platform {

enum class Access { ReadOnly, ReadWrite };

/// The content of a file, or why there is none.
struct FileContent {
    std::optional<std::string> text;
    /// What the system said; `std::errc::resource_unavailable_try_again` when another held the lock throughout.
    std::error_code error;
};

/// The content of an existing file, read under an exclusive advisory lock. While another holds the lock, the next of
/// `attempts` follows after a pause of 200 ms; a file that is missing or may not be read fails at once. When `access`
/// asks for writing too and the file may only be read, it is opened for reading, under the same lock.
FileContent ReadFileExclusive(const std::string& path, Access access, int attempts);

/// Whether there is anything of that name; a relative path starts at the working directory.
bool FileExists(const std::string& path);

/// The content of a file; nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

/// Gives the file this content in one step: after a failure it is as it was. An existing file keeps its permissions, a
/// new one is readable by its owner only, and a symbolic link is followed. An existing file in a folder that may not be
/// written to is rewritten where it is, under its lock, and given its old content back should that fail.
[[nodiscard]] std::error_code ReplaceFile(const std::string& path, std::string_view content);

}  // namespace Vantrel::Qor::Platform
