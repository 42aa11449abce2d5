#pragma once

#include <string>
#include <vector>

// Files by which processes that share a database tell each other that they still live. A process holds its lease
// locked for as long as it uses the database; when it ends, however it ends, the system lets go of the lock.
namespace Vantrel::Qor::Platform {

/// A lease file that this process holds locked. Once it is let go, another process may take it over.
class Lease {
public:
    Lease() = default;
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&& other) noexcept;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    /// Lets go of the lock; the file stays.
    ~Lease();

    explicit operator bool() const { return _descriptor >= 0; }

    /// Removes the file, unless another one has taken its name meanwhile, and lets go of it.
    void Remove() noexcept;

private:
    friend Lease HoldLease(const std::string& path);
    friend Lease TakeOverLease(const std::string& path);
    Lease(int descriptor, std::string path) : _descriptor(descriptor), _path(std::move(path)) {}

    int _descriptor = -1;
    std::string _path;
};

/// Creates the file and locks it. Empty when it cannot.
Lease HoldLease(const std::string& path);

/// Locks the lease of a process that has ended. Empty while a process holds it, and also when there is no such file or
/// it cannot be opened: then nothing tells whether its process still lives.
Lease TakeOverLease(const std::string& path);

/// The paths of the files in that folder whose names begin with `prefix`; none when it cannot be read.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix);

}  // namespace Vantrel::Qor::Platform
