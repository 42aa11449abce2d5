#pragma once

#include <cstdint>

#include "qor/base.h"

namespace Vantrel::Qor {

/// The part of the system that a log entry belongs to. Each has its own level in the configuration.
enum class AppSection : std::int32_t {
    Startup = 0,
    Config = 1,
    Connections = 2,
    ClientRequests = 3,
    ClientResponses = 4,
    ServerRequests = 5,
    ServerResponses = 6,
    SQL = 7,
    Cache = 8,
    Protocol = 9,
    TM1Server = 10,
    Cubes = 11,
    Views = 12,
    Dimensions = 13,
    Subsets = 14,
    Members = 15,
    Attributes = 16,
    Processes = 17,
    Chores = 18,
    Applications = 19,
    Extracts = 20,
    StoredProcedures = 21
};

enum class LogLevel : std::int32_t { None = 0, Log = 1, Error = 2, Warning = 3, Info = 4, Trace = 5, Debug = 6 };

/// The context written with every log entry. A null field leaves the log's earlier value.
struct QOR_API LogInfo : QorObjects::QorBase {
    QorObjects::NullableString ConnectionName;
    QorObjects::NullableString ClientUserName;
    QorObjects::NullableString HostAddress;
    QorObjects::NullableString SessionID;
    QorObjects::NullableString TM1UserName;
    std::int32_t ThreadID = 0;
};

}  // namespace Vantrel::Qor
