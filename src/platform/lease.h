#pragma once

#include <string>
#include <vector>

// Files by which processes that share a database tell each other that they still live. A process holds its lease
// locked until it ends, however it ends; the system then lets go of the lock.
namespace Vantrel::Qor::Platform {

/// Creates the file and holds it locked for the rest of the process. False when it cannot.
bool HoldLease(const std::string& path);

/// Whether a process holds the lease; without a file, none does. The file of a lease that none holds is removed.
bool IsLeaseHeld(const std::string& path);

/// The paths of the files in that folder whose names begin with `prefix`; none when it cannot be read.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix);

}  // namespace Vantrel::Qor::Platform
