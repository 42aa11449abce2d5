#pragma once

#include <string>
#include <string_view>

// The tables and views of a read carry the token of the process that made them, and each process holds a lease on
// every database file that it has open, beside the file that SQLite opened, for as long as it has a connection to it or
// something of its own is left there. So a process that ended in the middle of a read, however it ended, can be told
// from one that is still at work: another process drops what it left when it next opens the file. One whose lease is
// missing may still be at work, and what it made stays.
namespace Vantrel::Qor::Utils {

/// Begins the name of the last column of every table that holds the rows of a read.
inline constexpr std::string_view kBatchNumberPrefix = "__batch_num_";

/// A name that no other table or view has, in this process or another: the stem, the clock, a count and the process's
/// token. The name of a table or view that is to be dropped once its process has ended must be made here: with "_view"
/// after it for a view, and with a last column that begins with kBatchNumberPrefix for a table.
std::string UniqueObjectName(std::string_view stem);

/// The process's token in such a name; empty for any other name.
std::string_view OwnerTokenOf(std::string_view name);

}  // namespace Vantrel::Qor::Utils
