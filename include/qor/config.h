#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qor/base.h"
#include "qor/server.h"

namespace QorObjects {

/// A calendar day.
struct QorDate {
    std::int32_t Year = 1;
    std::int32_t Month = 1;
    std::int32_t Day = 1;
};

/// The level of each log section: "None", "Log", "Error", "Warning", "Info", "Trace" or "Debug".
struct QOR_API TraceFlags : QorBase {
    /// Starting the library and loading its files.
    NullableString Startup;
    /// Reading and writing the configuration.
    NullableString Config;
    /// Signing in and out, and the session.
    NullableString Connections;
    /// The calls that the host makes.
    NullableString ClientRequests;
    /// What those calls give back.
    NullableString ClientResponses;
    /// The requests sent to the server.
    NullableString ServerRequests;
    /// The server's replies.
    NullableString ServerResponses;
    /// SQL queries over published views.
    NullableString SQL;
    /// The cache of dimensions and views.
    NullableString Cache;
    /// The HTTP exchange itself.
    NullableString Protocol;
    /// The server's own information.
    NullableString TM1Server;
    /// Cubes, their dimensions and their rules.
    NullableString Cubes;
    /// Reading, writing and clearing the cells of views.
    NullableString Views;
    /// Dimensions and hierarchies. The log keeps this section at "Warning" whatever is given.
    NullableString Dimensions;
    /// Reading, writing and listing subsets.
    NullableString Subsets;
    /// Reading and writing elements and their components.
    NullableString Members;
    /// Element attributes and their values.
    NullableString Attributes;
    /// Reading, writing and running processes.
    NullableString Processes;
    /// Reading, writing and activating chores.
    NullableString Chores;
    /// Folders, documents and references of the application tree.
    NullableString Applications;
    /// For the host's own entries; the library writes none.
    NullableString Extracts;
    /// For the host's own entries; the library writes none.
    NullableString StoredProcedures;
};

/// Whether the cache keeps dimensions and views, and for how long.
struct QOR_API CacheSettings : QorBase {
    /// "Configuration/Cache/Enabled": false switches the whole cache off.
    bool All = true;
    /// "Configuration/Cache/SessionCache/Enabled": keeps the views that each user reads.
    bool Session = true;
    /// "Configuration/Cache/GlobalCache/Enabled": switches on `GlobalCacheDimensions` and `GlobalCacheViews`. A
    /// configuration without the key reads as true.
    bool Global = false;
    /// Seconds.
    std::int32_t SessionTTL = 7200;
};

/// When a cached object is loaded.
/// - `OnStartup`: Loaded in the background as soon as the cache starts.
/// - `OnDemand`: Loaded when it is first needed.
enum class QorCacheLoadMethod : std::int32_t { OnStartup = 0, OnDemand = 1 };
/// When a cached object is refreshed; carried for the host.
/// - `OnDataChange`: Refreshed when the data changes; carried for the host.
/// - `Duration`: Refreshed after `RefreshFrequency`; carried for the host.
enum class QorCacheRefresh : std::int32_t { OnDataChange = 0, Duration = 1 };

/// A dimension or published view that is cached for all users.
struct QOR_API CachedObject : QorBase {
    /// The dimension, or the `MethodName` of the published view. The list ends at the first item without one.
    NullableString Name;
    /// When it is loaded. A configuration item without the key reads as `OnDemand`.
    QorCacheLoadMethod CacheLoadMethod = QorCacheLoadMethod::OnStartup;
    /// Carried for the host; the library does not act on it.
    QorCacheRefresh CacheRefresh = QorCacheRefresh::OnDataChange;
    /// Carried for the host; the library does not act on it.
    std::int32_t RefreshFrequency = 0;
    /// Seconds.
    std::int32_t TTL = 0;
};
/// A dimension whose members all users share.
struct QOR_API CachedDimension : CachedObject {};
/// A published view that all users share.
struct QOR_API CachedView : CachedObject {};
using CachedDimensions = std::vector<std::shared_ptr<CachedDimension>>;
using CachedViews = std::vector<std::shared_ptr<CachedView>>;

/// An entry of "Configuration/Methods"; kept for the host.
struct QOR_API QorMethod : QorBase {
    /// The method's name.
    std::string Name;
    /// "Enabled" in the configuration.
    bool Active = false;
};
using QorMethodList = std::vector<std::shared_ptr<QorMethod>>;

/// The configuration as an object; docs/configuration.md names the key of each field. A null text is not written.
struct QOR_API QorConfig : QorBase {
    /// "Information/Version", such as "4.2". Below 4.2 the logging keys are read in their older form.
    NullableString ConfigVersion;
    /// "Updates/UpdateCheckFrequency"; kept for the host.
    std::int32_t UpdateCheckFrequency = 3;
    /// "Updates/LastUpdateCheck", a day; kept for the host.
    QorDate LastUpdateCheck;

    /// "Connections/SessionTimeout"; kept for the host.
    std::int32_t SessionTimeout = 300;
    /// "Connections/ConnectionTimeout"; kept for the host.
    std::int32_t ConnectionTimeout = 20;
    /// The connection "Default", or the one that `ConfigNet::UpdateConfig` names, which writes it only with the
    /// security override.
    std::shared_ptr<VantrelUtil::Connection> Connection = std::make_shared<VantrelUtil::Connection>();
    /// "ProxyUrl" of the connection: the HTTP proxy that requests go through.
    NullableString Proxy;
    /// "TM1WebURL" of the connection; kept for the host.
    NullableString TM1WebUrl;
    /// "EnableTM1WebProxy" of the connection; kept for the host.
    bool UseTm1WebProxy = false;

    /// "Configuration/Locale/LanguagePath"; kept for the host, and written only with the security override.
    NullableString LanguagePath;
    /// "Configuration/Locale/UseCultureInvariantDates"; kept for the host.
    bool UseCultureInvariantDates = true;

    /// "Configuration/Subsets/PreviewMaximumSize"; kept for the host.
    std::int32_t PreviewSubsetMemberLimit = 50;
    /// "Configuration/Subsets/LargeSubsetThreshold"; kept for the host.
    std::int32_t LargeSubsetThreshold = 1000;
    /// "Configuration/Subsets/BatchSize": members for each request; 0 reads all at once. A configuration without the
    /// key reads as 0.
    std::int32_t SubsetChunkSize = 70000;
    /// "Configuration/Views/LargeViewThreshold"; kept for the host.
    std::int32_t LargeViewThreshold = 1000000;
    /// "Configuration/Views/PreviewMaximumSize"; kept for the host.
    std::int32_t PreviewViewRowLimit = 50;
    /// "Configuration/Views/BatchSize": rows for each request of an SQL query that is read batch by batch; 0 reads all
    /// at once. A configuration without the key reads as 0.
    std::int32_t ViewChunkSize = 5000;

    /// "Configuration/EMail/SMTPHost". The e-mail settings are kept for the host, and written only with the security
    /// override.
    NullableString SMTPHost;
    /// "Configuration/EMail/SMTPPort".
    std::int32_t SMTPPort = 0;
    /// "Configuration/EMail/SMTPErrorRecipients".
    NullableString SMTPErrorRecipients;
    /// "Configuration/EMail/SMTPSender".
    NullableString SMTPSender;
    /// "Configuration/EMail/SuccessSubject".
    NullableString EmailSuccessSubject;
    /// "Configuration/EMail/SuccessBody".
    NullableString EmailSuccessBody;
    /// "Configuration/EMail/FailureSubject".
    NullableString EmailFailureSubject;
    /// "Configuration/EMail/FailureBody".
    NullableString EmailFailureBody;

    /// "Configuration/Logging/Enabled". While it is false, errors go to standard error.
    bool EnableLogging = false;
    /// "Configuration/Logging/LogFile", which takes errors and warnings; "Log.xml" when the key is missing.
    NullableString LogFile;
    /// "Configuration/Logging/TraceFile", which takes what the section levels admit; "Trace.xml" when the key is
    /// missing.
    NullableString TraceFile;
    /// "Configuration/Logging/Format": "XML", "JSON", "CSV" or "Tab"; "XML" when the key is missing.
    NullableString LogFormat;
    /// "Configuration/Logging/LogType": "Rotating" by size or "Daily"; "Rotating" when the key is missing.
    NullableString LogType;
    /// Megabytes at which a log file is rotated. The log reads "Configuration/Logging/MaximumLogSize" before this key.
    std::int32_t RotationMaxSizeMB = 100;
    /// Rotated files that are kept. The log reads "Configuration/Logging/MaximumLogFiles" before this key.
    std::int32_t RotationMaxFiles = 5;
    /// "Configuration/Logging/Flags": the level of each section.
    std::shared_ptr<TraceFlags> TraceSettings = std::make_shared<TraceFlags>();

    /// "Configuration/Cache".
    std::shared_ptr<QorObjects::CacheSettings> CacheSettings = std::make_shared<QorObjects::CacheSettings>();
    /// "Configuration/Cache/GlobalCache/Dimensions".
    std::shared_ptr<CachedDimensions> GlobalCacheDimensions = std::make_shared<CachedDimensions>();
    /// "Configuration/Cache/GlobalCache/Views".
    std::shared_ptr<CachedViews> GlobalCacheViews = std::make_shared<CachedViews>();

    /// "Configuration/Methods"; kept for the host.
    std::shared_ptr<QorMethodList> QorMethods = std::make_shared<QorMethodList>();
};

}  // namespace QorObjects
