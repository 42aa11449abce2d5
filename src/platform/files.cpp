/*
 * Reads and replaces whole files through POSIX calls and returns system errors as values. A
 * Descriptor owns each open file, and closing it also drops a lock taken with flock. ReplaceFile
 * writes a temporary file beside the target and renames it over the target; where the folder of an
 * existing file refuses that, write_in_place steps in. The helpers leave their error in errno, so
 * last_error must run before another system call can change it.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

namespace Vantrel::Qor::Platform {
namespace {

constexpr std::chrono::milliseconds kRetryPause{200};
constexpr std::size_t kReadChunk = 64 * 1024;

// Owns a descriptor and closes it once. A negative number means that there is no open file.
class Descriptor {
public:
    explicit Descriptor(int number) : _number(number) {}
    ~Descriptor() {
        if (IsOpen()) close(_number);
    }
    Descriptor(Descriptor&& other) noexcept : _number(std::exchange(other._number, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    bool IsOpen() const { return _number >= 0; }
    int Number() const { return _number; }

private:
    int _number;
};

// The system would read a name only up to a zero byte, and so open another file.
bool is_file_name(const std::string& path) {
    return path.find('\0') == std::string::npos;
}

Descriptor open_file(const std::string& path, Access access) {
    const int mode = access == Access::ReadOnly ? O_RDONLY : O_RDWR;
    // Set by hand, because open is not called for such a path. EINVAL also keeps open_for from
    // trying again.
    if (!is_file_name(path)) errno = EINVAL;
    return Descriptor(is_file_name(path) ? open(path.c_str(), mode | O_CLOEXEC) : -1);
}

// A file that this process may read but not write is still read.
Descriptor open_for(const std::string& path, Access access) {
    Descriptor file = open_file(path, access);
    // Only a refusal of write access earns a second try; a missing file keeps its ENOENT.
    if (file.IsOpen() || access == Access::ReadOnly || (errno != EACCES && errno != EPERM && errno != EROFS)) {
        return file;
    }
    return open_file(path, Access::ReadOnly);
}

std::optional<std::string> read_all(const Descriptor& file) {
    std::string content;
    std::string chunk(kReadChunk, '\0');
    for (;;) {
        // Reads on from the current position; a read that a signal interrupts is repeated.
        const ssize_t count = read(file.Number(), chunk.data(), chunk.size());
        if (count == 0) return content;
        if (count > 0) {
            content.append(chunk.data(), static_cast<std::size_t>(count));
        } else if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

bool write_all(const Descriptor& file, std::string_view content) {
    while (!content.empty()) {
        const ssize_t count = write(file.Number(), content.data(), content.size());
        if (count >= 0) {
            // A write may take only part of the content, so the next round sends the rest.
            content.remove_prefix(static_cast<std::size_t>(count));
        } else if (errno != EINTR) {
            return false;
        }
    }
    return fsync(file.Number()) == 0;
}

bool take_over_permissions(const Descriptor& file, const struct stat& old) {
    // Only root may give a file away; anyone else keeps at least the group where they can.
    if (fchown(file.Number(), old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] const int ignored = fchown(file.Number(), static_cast<uid_t>(-1), old.st_gid);
    }
    // The mode is set last, because a change of owner can clear the set-user-ID and set-group-ID
    // bits.
    return fchmod(file.Number(), old.st_mode & ALLPERMS) == 0;
}

std::error_code last_error() {
    return {errno, std::generic_category()};
}

bool rewrite(const Descriptor& file, std::string_view content) {
    // The cut follows the writing: 10 new bytes over 30 old ones leave 20 to remove. The second
    // fsync covers the new length.
    return lseek(file.Number(), 0, SEEK_SET) == 0 && write_all(file, content) &&
           ftruncate(file.Number(), static_cast<off_t>(content.size())) == 0 && fsync(file.Number()) == 0;
}

// For a folder that may not be written to. Room for the longer content is taken first, so that writing should not
// fail; should it all the same, the old content is put back.
std::error_code write_in_place(const std::string& path, std::string_view content) {
    const Descriptor file = open_file(path, Access::ReadWrite);
    if (!file.IsOpen()) return last_error();
    if (flock(file.Number(), LOCK_EX | LOCK_NB) != 0) return last_error();
    // Kept in memory as the only copy from which the file can be restored. Reading moves the
    // position, so rewrite goes back to the start.
    const std::optional<std::string> old = read_all(file);
    if (!old) return last_error();
    const auto room = static_cast<off_t>(std::max(content.size(), old->size()));
    // posix_fallocate returns its error instead of setting errno, and refuses a length of 0.
    // EOPNOTSUPP and EINVAL can mean that the file system cannot reserve room, so writing is tried
    // all the same.
    if (const int error = room > 0 ? posix_fallocate(file.Number(), 0, room) : 0;
        error != 0 && error != EOPNOTSUPP && error != EINVAL) {
        return {error, std::generic_category()};
    }
    if (rewrite(file, content)) return {};
    // Taken before the old content is put back, which may change errno.
    const std::error_code error = last_error();
    [[maybe_unused]] const bool restored = rewrite(file, *old);
    return error;
}

}  // namespace

FileContent ReadFileExclusive(const std::string& path, Access access, int attempts) {
    // Opening anew each time makes sure that a file renamed into place meanwhile is the one read.
    // Five failed attempts pause for one second in all; with no attempts the result is the
    // try-again error.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const Descriptor file = open_for(path, access);
        if (!file.IsOpen()) return {std::nullopt, last_error()};
        if (flock(file.Number(), LOCK_EX | LOCK_NB) == 0) {
            // The lock lasts until this call returns and does not cover what the caller does with
            // the text.
            auto text = read_all(file);
            const std::error_code error = text ? std::error_code() : last_error();
            return {std::move(text), error};
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return {std::nullopt, last_error()};
        std::this_thread::sleep_for(kRetryPause);
    }
    return {std::nullopt, std::make_error_code(std::errc::resource_unavailable_try_again)};
}

bool FileExists(const std::string& path) {
    return is_file_name(path) && access(path.c_str(), F_OK) == 0;
}

std::optional<std::string> ReadFile(const std::string& path) {
    const Descriptor file = open_file(path, Access::ReadOnly);
    return file.IsOpen() ? read_all(file) : std::nullopt;
}

std::error_code ReplaceFile(const std::string& path, std::string_view content) {
    if (path.empty() || !is_file_name(path)) return std::make_error_code(std::errc::invalid_argument);
    std::error_code error;
    // Links are resolved first, since rename would replace the link itself. The path need not
    // exist yet.
    const std::string target = std::filesystem::weakly_canonical(path, error);
    if (error) return error;

    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    // rename asks only for rights to the folder, so without this check a write-protected file
    // would be replaced.
    if (exists && access(target.c_str(), W_OK) != 0) return last_error();

    // In the same folder, because rename works only within one file system. mkostemp fills in the
    // six X in place.
    std::string temporary = target + ".XXXXXX";
    const Descriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.IsOpen() && exists && (errno == EACCES || errno == EPERM)) return write_in_place(target, content);
    if (!file.IsOpen()) return last_error();
    // Permissions and synced content come before the rename, so that the name never leads to a
    // half-written file.
    if ((exists && !take_over_permissions(file, old)) || !write_all(file, content) ||
        std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = last_error();
        unlink(temporary.c_str());
    }
    return error;
}

}  // namespace Vantrel::Qor::Platform
