#include "platform/lease.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace Vantrel::Qor::Platform {
namespace {

bool is_file_name(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

bool same_file(int descriptor, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

bool HoldLease(const std::string& path) {
    if (!is_file_name(path)) return false;
    // Another process may remove the file between its creation and the lock: then it is made again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0) return false;
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && same_file(descriptor, path)) return true;
        close(descriptor);
    }
    return false;
}

bool IsLeaseHeld(const std::string& path) {
    if (!is_file_name(path)) return false;
    const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) return errno != ENOENT;
    const bool free = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    // Removed while locked, so that a process that opened it meanwhile sees that it is not the file of that name.
    if (free && same_file(descriptor, path)) unlink(path.c_str());
    close(descriptor);
    return !free;
}

std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> paths;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix)) paths.push_back(entry->path().string());
    }
    return paths;
}

}  // namespace Vantrel::Qor::Platform
