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
    NullableString Startup;
    NullableString Config;
    NullableString Connections;
    NullableString ClientRequests;
    NullableString ClientResponses;
    NullableString ServerRequests;
    NullableString ServerResponses;
    NullableString SQL;
    NullableString Cache;
    NullableString Protocol;
    NullableString TM1Server;
    NullableString Cubes;
    NullableString Views;
    NullableString Dimensions;
    NullableString Subsets;
    NullableString Members;
    NullableString Attributes;
    NullableString Processes;
    NullableString Chores;
    NullableString Applications;
    NullableString Extracts;
    NullableString StoredProcedures;
};

struct QOR_API CacheSettings : QorBase {
    bool All = true;
    bool Session = true;
    bool Global = false;
    /// Seconds.
    std::int32_t SessionTTL = 7200;
};

enum class QorCacheLoadMethod : std::int32_t { OnStartup = 0, OnDemand = 1 };
enum class QorCacheRefresh : std::int32_t { OnDataChange = 0, Duration = 1 };

/// A dimension or published view that is cached for all users.
struct QOR_API CachedObject : QorBase {
    NullableString Name;
    QorCacheLoadMethod CacheLoadMethod = QorCacheLoadMethod::OnStartup;
    QorCacheRefresh CacheRefresh = QorCacheRefresh::OnDataChange;
    std::int32_t RefreshFrequency = 0;
    /// Seconds.
    std::int32_t TTL = 0;
};
struct QOR_API CachedDimension : CachedObject {};
struct QOR_API CachedView : CachedObject {};
using CachedDimensions = std::vector<std::shared_ptr<CachedDimension>>;
using CachedViews = std::vector<std::shared_ptr<CachedView>>;

struct QOR_API QorMethod : QorBase {
    std::string Name;
    bool Active = false;
};
using QorMethodList = std::vector<std::shared_ptr<QorMethod>>;

/// The configuration as an object; docs/configuration.md names the key of each field. A null text is not written.
struct QOR_API QorConfig : QorBase {
    NullableString ConfigVersion;
    std::int32_t UpdateCheckFrequency = 3;
    QorDate LastUpdateCheck;

    std::int32_t SessionTimeout = 300;
    std::int32_t ConnectionTimeout = 20;
    std::shared_ptr<VantrelUtil::Connection> Connection = std::make_shared<VantrelUtil::Connection>();
    NullableString Proxy;
    NullableString TM1WebUrl;
    bool UseTm1WebProxy = false;

    NullableString LanguagePath;
    bool UseCultureInvariantDates = true;

    std::int32_t PreviewSubsetMemberLimit = 50;
    std::int32_t LargeSubsetThreshold = 1000;
    std::int32_t SubsetChunkSize = 70000;
    std::int32_t LargeViewThreshold = 1000000;
    std::int32_t PreviewViewRowLimit = 50;
    std::int32_t ViewChunkSize = 5000;

    NullableString SMTPHost;
    std::int32_t SMTPPort = 0;
    NullableString SMTPErrorRecipients;
    NullableString SMTPSender;
    NullableString EmailSuccessSubject;
    NullableString EmailSuccessBody;
    NullableString EmailFailureSubject;
    NullableString EmailFailureBody;

    bool EnableLogging = false;
    NullableString LogFile;
    NullableString TraceFile;
    NullableString LogFormat;
    NullableString LogType;
    std::int32_t RotationMaxSizeMB = 100;
    std::int32_t RotationMaxFiles = 5;
    std::shared_ptr<TraceFlags> TraceSettings = std::make_shared<TraceFlags>();

    std::shared_ptr<QorObjects::CacheSettings> CacheSettings = std::make_shared<QorObjects::CacheSettings>();
    std::shared_ptr<CachedDimensions> GlobalCacheDimensions = std::make_shared<CachedDimensions>();
    std::shared_ptr<CachedViews> GlobalCacheViews = std::make_shared<CachedViews>();

    std::shared_ptr<QorMethodList> QorMethods = std::make_shared<QorMethodList>();
};

}  // namespace QorObjects
