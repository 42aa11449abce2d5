#pragma once

#include <cstdint>

#include "qor/base.h"

namespace Vantrel::Qor {

/// The part of the system that a log entry belongs to. Each has its own level in the configuration.
enum class AppSection : std::int32_t {
    /// Starting the library and loading its files.
    Startup = 0,
    /// Reading and writing the configuration.
    Config = 1,
    /// Signing in and out, and the session.
    Connections = 2,
    /// The calls that the host makes.
    ClientRequests = 3,
    /// What those calls give back.
    ClientResponses = 4,
    /// The requests sent to the server.
    ServerRequests = 5,
    /// The server's replies.
    ServerResponses = 6,
    /// SQL queries over published views.
    SQL = 7,
    /// The cache of dimensions and views.
    Cache = 8,
    /// The HTTP exchange itself.
    Protocol = 9,
    /// The server's own information.
    TM1Server = 10,
    /// Cubes, their dimensions and their rules.
    Cubes = 11,
    /// Reading, writing and clearing the cells of views.
    Views = 12,
    /// Dimensions and hierarchies; always at "Warning".
    Dimensions = 13,
    /// Reading, writing and listing subsets.
    Subsets = 14,
    /// Reading and writing elements and their components.
    Members = 15,
    /// Element attributes and their values.
    Attributes = 16,
    /// Reading, writing and running processes.
    Processes = 17,
    /// Reading, writing and activating chores.
    Chores = 18,
    /// Folders, documents and references of the application tree.
    Applications = 19,
    /// For the host's own entries; the library writes none.
    Extracts = 20,
    /// For the host's own entries; the library writes none.
    StoredProcedures = 21
};

/// How fine an entry is, from the coarsest. A section at one level admits to the trace file the entries of that level
/// and the coarser ones.
/// - `None`: For a section: nothing of it in the trace file.
/// - `Log`: For an entry: one for the log file. A section that is given this level takes `Error`.
/// - `Error`: A failure. Errors and warnings go to the log file whatever the levels, while logging is on.
/// - `Warning`: What may be a fault but does not stop the work.
/// - `Info`: The steps of a call, without their details. A section at this level or finer switches the trace file on.
/// - `Trace`: Also the details of each entry.
/// - `Debug`: Also where in the library each entry was written.
enum class LogLevel : std::int32_t { None = 0, Log = 1, Error = 2, Warning = 3, Info = 4, Trace = 5, Debug = 6 };

/// The context written with every log entry. A null field leaves the log's earlier value.
struct QOR_API LogInfo : QorObjects::QorBase {
    /// The name of the connection in use.
    QorObjects::NullableString ConnectionName;
    /// The user of the host application.
    QorObjects::NullableString ClientUserName;
    /// The network address of the host's client.
    QorObjects::NullableString HostAddress;
    /// The host's session.
    QorObjects::NullableString SessionID;
    /// The user who is signed in to the server.
    QorObjects::NullableString TM1UserName;
    /// The host's thread; unlike the texts, always taken.
    std::int32_t ThreadID = 0;
};

}  // namespace Vantrel::Qor
