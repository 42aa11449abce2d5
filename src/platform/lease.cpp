/*
 * Uses locked files as signs of life: flock ties the lock to the open file, and the system drops
 * it when the process ends. HoldLease creates the file if needed, while TakeOverLease accepts only
 * an existing one; both lock first and then check that the path still names the locked file. A
 * Lease owns the descriptor, and -1 marks an empty one.
 */
#include "platform/lease.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

namespace Vantrel::Qor::Platform {
namespace {

constexpr int kAttempts = 10;
constexpr useconds_t kPauseMicroseconds = 2000;

bool is_file_name(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

// Device and inode together identify a file. A path can be removed and created anew while the
// descriptor still refers to the old file, whose lock then says nothing about the new one.
bool same_file(int descriptor, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

Lease::Lease(Lease&& other) noexcept
    : _descriptor(std::exchange(other._descriptor, -1)), _path(std::move(other._path)) {}

Lease& Lease::operator=(Lease&& other) noexcept {
    // Without this check, moving a lease to itself would leave it with a closed descriptor.
    if (this != &other) {
        if (_descriptor >= 0) close(_descriptor);
        _descriptor = std::exchange(other._descriptor, -1);
        _path = std::move(other._path);
    }
    return *this;
}

Lease::~Lease() {
    if (_descriptor >= 0) close(_descriptor);
}

void Lease::Remove() noexcept {
    if (_descriptor < 0) return;
    // Removed while locked, so that a process that opened it meanwhile sees that it is not the file of that name.
    if (same_file(_descriptor, _path)) unlink(_path.c_str());
    // The -1 keeps the destructor from closing the number again, when it may already belong to
    // another file.
    close(std::exchange(_descriptor, -1));
}

Lease HoldLease(const std::string& path) {
    if (!is_file_name(path)) return {};
    // Another process may take the file over between its creation and the lock, and remove it: then it is made again.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0) return {};
        // The check must follow the lock: Remove unlinks only while it holds the lock, so a match
        // found earlier could still become outdated.
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && same_file(descriptor, path)) return {descriptor, path};
        close(descriptor);
        // Ten failed attempts pause for about 20 ms in all, also when another process simply keeps
        // the lock.
        usleep(kPauseMicroseconds);
    }
    return {};
}

Lease TakeOverLease(const std::string& path) {
    if (!is_file_name(path)) return {};
    // Without O_CREAT a missing file stays missing and gives an empty lease.
    const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) return {};
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && same_file(descriptor, path)) return {descriptor, path};
    close(descriptor);
    return {};
}

std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> paths;
    std::error_code error;
    // The overloads with an error code end the loop on failure instead of throwing. An empty
    // folder name stands for the working directory.
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix)) paths.push_back(entry->path().string());
    }
    return paths;
}

}  // namespace Vantrel::Qor::Platform
