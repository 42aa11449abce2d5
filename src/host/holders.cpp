/*
 * Owns the native language, configuration, log, request context and data cache on behalf of the
 * host. Apart from the request context, each holder keeps its native object in a Slot: the
 * constructor fills it, GetObject reads it, and Dispose empties it and ends the object. After that
 * GetObject returns null, and methods that need the object return without doing anything. The
 * language comes first, then the logger built on it, then the cache built on both. The request
 * context is never disposed and hands out snapshots instead.
 */
#include "qor/holders.h"

#include "datacache/data_cache.h"
#include "foundation/config.h"
#include "foundation/language.h"
#include "foundation/reporter.h"
#include "foundation/strings.h"
#include "foundation/trace_log.h"
#include "host/boundary.h"
#include "host/config_mapping.h"
#include "host/copy_definitions.h"
#include "host/log_names.h"
#include "objects/request_context.h"

namespace Vantrel::Qor::Managed {

using namespace QorObjects;

namespace {

constexpr const char* kStartup = "Startup";
constexpr const char* kConfigNotLoaded = "Configuration file could not be loaded";

/// Null when the holder has been disposed.
std::shared_ptr<Utils::Config> native_config(const std::shared_ptr<ConfigNet>& holder) {
    return Required(holder, "ConfigObj").GetObject();
}

}  // namespace

struct LanguageNet::State {
    Slot<Utils::Language> language;
};

LanguageNet::LanguageNet(const NullableString& LanguageFileName, const NullableString& ApplicationPrefix,
                         const NullableString& RegionCode)
    : _state(std::make_unique<State>()) {
    Translated(kStartup, "Language file could not be loaded", [&] {
        auto language = std::make_shared<Utils::Language>();
        language->Initialize(Given(LanguageFileName, "LanguageFileName"), Given(ApplicationPrefix, "ApplicationPrefix"),
                             Given(RegionCode, "RegionCode"));
        // The slot is filled only after Initialize has returned, so GetObject cannot hand out a
        // language that is still loading.
        _state->language.Exchange(std::move(language));
    });
}

LanguageNet::~LanguageNet() {
    Dispose();
}

// Exchange returns the previous object, so Shutdown runs once even when the destructor follows an
// explicit Dispose. Whoever fetched the language earlier still holds a valid pointer, but to an
// object that has been shut down.
void LanguageNet::Dispose() {
    if (const auto language = _state->language.Exchange(nullptr)) language->Shutdown();
}

std::shared_ptr<Utils::Language> LanguageNet::GetObject() const {
    return _state->language.Get();
}

struct ConfigNet::State {
    /// An update replaces the configuration by a changed copy, so readers never see one that is half rebuilt.
    Slot<Utils::Config> config;
    /// Keeps updating, saving and disposing apart.
    std::mutex writing;
};

ConfigNet::ConfigNet(const NullableString& ConfigFileName) : _state(std::make_unique<State>()) {
    Translated(kStartup, kConfigNotLoaded, [&] {
        auto native = std::make_shared<Utils::Config>();
        native->Initialize(Given(ConfigFileName, "ConfigFileName"));
        _state->config.Exchange(std::move(native));
    });
}

ConfigNet::ConfigNet(const std::shared_ptr<QorConfig>& config) : _state(std::make_unique<State>()) {
    Translated(kStartup, kConfigNotLoaded, [&] {
        auto native = std::make_shared<Utils::Config>();
        // The host's values are written under the connection name \"Default\" before Initialize
        // runs, here without a file name. A null config skips the writing.
        if (config) WriteConfig(*config, "Default", *native);
        native->Initialize({});
        _state->config.Exchange(std::move(native));
    });
}

ConfigNet::~ConfigNet() {
    Dispose();
}

// Changes a copy and then swaps it in; a null ManagedConfig or a disposed holder leaves everything
// as it is. The previous configuration is not shut down here, so readers that still hold it can
// finish with it.
void ConfigNet::UpdateConfig(const std::shared_ptr<QorConfig>& ManagedConfig, const NullableString& ConnectionName,
                             bool SecurityOverride) {
    // The lock must cover the reading of the current configuration as well. Otherwise two updates
    // could start from the same one, and the later swap would drop the changes of the earlier.
    const std::lock_guard lock(_state->writing);
    const auto current = GetObject();
    if (!ManagedConfig || !current) return;
    auto updated = std::make_shared<Utils::Config>(*current);
    // ConnectionName counts only together with SecurityOverride; without it WriteConfig gets no
    // name, whatever the caller passed.
    WriteConfig(*ManagedConfig,
                SecurityOverride ? NullableString(Given(ConnectionName, "ConnectionName")) : std::nullopt, *updated);
    _state->config.Exchange(std::move(updated));
}

void ConfigNet::UpdateConfig(const std::shared_ptr<QorConfig>& ManagedConfig, const NullableString& ConnectionName) {
    UpdateConfig(ManagedConfig, ConnectionName, false);
}

// Returns null once the holder is disposed. The lock keeps Dispose from shutting the configuration
// down while it is being read.
std::shared_ptr<QorConfig> ConfigNet::GetQorConfig() const {
    const std::lock_guard lock(_state->writing);
    const auto config = GetObject();
    return config ? ReadConfig(*config) : nullptr;
}

void ConfigNet::Save() {
    const std::lock_guard lock(_state->writing);
    if (const auto config = GetObject()) Translated([&] { config->Save(); });
}

// Waits for a running update or save. Without the lock an update that had already read the old
// configuration could fill the slot again after it was emptied here.
void ConfigNet::Dispose() {
    const std::lock_guard lock(_state->writing);
    if (const auto config = _state->config.Exchange(nullptr)) config->Shutdown();
}

// Takes no lock on `writing`: the methods above call this while they hold that mutex, and a
// std::mutex must not be locked twice by the same thread.
std::shared_ptr<Utils::Config> ConfigNet::GetObject() const {
    return _state->config.Get();
}

struct LoggerNet::State {
    Slot<Log::TraceLog> log;
    /// The log's texts are shut down when their holder goes.
    std::shared_ptr<LanguageNet> language;

    // Turns a disposed configuration holder into a reported error instead of a null result. Both
    // callers dereference the result at once, so they rely on Raise not returning.
    std::shared_ptr<Utils::Config> Settings(const std::shared_ptr<ConfigNet>& holder, const Site& site) const {
        auto config = native_config(holder);
        if (!config) {
            Reporter{language->GetObject(), log.Get()}.Raise(site, Section::Config, "ERR_CONFIG_NOTDEFINED", "",
                                                             "Logging");
        }
        return config;
    }
};

constexpr Source kLogger{"LoggerNet", "Vantrel::Qor::Managed::LoggerNet"};

LoggerNet::LoggerNet(const std::shared_ptr<LanguageNet>& Language) : _state(std::make_unique<State>()) {
    auto log = std::make_shared<Log::TraceLog>();
    // The log gets its language before it is put into the slot, so it is not visible to GetObject
    // without one.
    log->SetLanguage(Required(Language, "Language").GetObject());
    _state->language = Language;
    _state->log.Exchange(std::move(log));
}

LoggerNet::~LoggerNet() {
    Dispose();
}

void LoggerNet::Initialize(const std::shared_ptr<ConfigNet>& ConfigObj) {
    // The local pointer keeps the log object alive through the call even if Dispose empties the
    // slot in the meantime.
    const auto log = GetObject();
    if (!log) return;
    Translated(kStartup, "Logger could not be loaded",
               [&] { log->Initialize(*_state->Settings(ConfigObj, kLogger("Initialize"))); });
}

void LoggerNet::ReadConfig(const std::shared_ptr<ConfigNet>& ConfigObj) {
    const auto log = GetObject();
    if (!log) return;
    Translated(kStartup, "Logger could not be loaded",
               [&] { log->ReadConfig(*_state->Settings(ConfigObj, kLogger("ReadConfig"))); });
}

void LoggerNet::Write(LogLevel Level, AppSection Section, const NullableString& Message, const NullableString& Details,
                      const NullableString& File, const NullableString& Function, std::int32_t Line) {
    const auto log = GetObject();
    if (!log) return;
    // Percent signs are removed from the message and the details, so \"50% done\" is logged as
    // \"50 done\".
    const std::string message = Utils::replaceString(Given(Message, "Message"), "%", "");
    const std::string details = Utils::replaceString(Given(Details, "Details"), "%", "");
    // File and function are named locals, so their text outlives the Site built from them,
    // whatever the Site keeps of it.
    const std::string file = Given(File, "File");
    const std::string function = Given(Function, "Function");
    log->Write(Site{file, {}, function, Line}, ToNative(Level), ToNative(Section), details, message);
}

void LoggerNet::ResetLogTimer() {
    if (const auto log = GetObject()) log->ResetTimer();
}

void LoggerNet::Dispose() {
    if (const auto log = _state->log.Exchange(nullptr)) log->Close();
}

std::shared_ptr<Log::TraceLog> LoggerNet::GetObject() const {
    return _state->log.Get();
}

struct RequestContextNet::State {
    // Guards `context` alone; the published views are exchanged through their own slot.
    std::mutex mutex;
    Objects::RequestContext context;
    Slot<QorViewDefns> publishedViews;

    // A null value keeps what was set before, so a field cannot be reset by passing null. `field`
    // must belong to `context`, as that is what the mutex covers.
    void Set(std::string& field, const NullableString& value) {
        const std::lock_guard lock(mutex);
        if (value) field = MarshalManagedString(value);
    }
};

RequestContextNet::RequestContextNet() : _state(std::make_unique<State>()) {}

RequestContextNet::~RequestContextNet() = default;

void RequestContextNet::SetDatabaseFilePath(const NullableString& value) {
    _state->Set(_state->context.DatabaseFilePath, value);
}

void RequestContextNet::SetSessionId(const NullableString& value) {
    _state->Set(_state->context.SessionId, value);
}

void RequestContextNet::SetUserId(const NullableString& value) {
    _state->Set(_state->context.UserId, value);
}

std::shared_ptr<QorViewDefns> RequestContextNet::GetPublishedViews() const {
    return _state->publishedViews.Get();
}

void RequestContextNet::SetPublishedViews(const std::shared_ptr<QorViewDefns>& value) {
    _state->publishedViews.Exchange(value);
}

// Returns a fresh copy made under the lock. A caller sees the three values as they stood together
// at that moment, and later setters do not change its copy.
std::shared_ptr<const Objects::RequestContext> RequestContextNet::GetObject() const {
    const std::lock_guard lock(_state->mutex);
    return std::make_shared<const Objects::RequestContext>(_state->context);
}

struct DataCacheNet::State {
    Slot<Cache::DataCache> cache;
    std::shared_ptr<QorViewDefns> publishedViews;
    // The cache's threads use these holders' native objects, which end with their holders.
    std::shared_ptr<LanguageNet> language;
    std::shared_ptr<LoggerNet> logger;
};

// The context is optional, and both its values and its list of published views are taken now: a
// list set on it later does not reach this cache.
DataCacheNet::DataCacheNet(const std::shared_ptr<LanguageNet>& LanguageObj, const std::shared_ptr<LoggerNet>& LoggerObj,
                           const std::shared_ptr<RequestContextNet>& ContextObj)
    : _state(std::make_unique<State>()) {
    const auto language = Required(LanguageObj, "LanguageObj").GetObject();
    const auto log = Required(LoggerObj, "LoggerObj").GetObject();
    // This snapshot is released when the constructor ends, so the raw pointer passed to DataCache
    // below is good for that constructor only.
    const auto context = ContextObj ? ContextObj->GetObject() : nullptr;
    _state->language = LanguageObj;
    _state->logger = LoggerObj;
    if (ContextObj) _state->publishedViews = ContextObj->GetPublishedViews();
    _state->cache.Exchange(
        Translated([&] { return std::make_shared<Cache::DataCache>(language, log, context.get()); }));
}

DataCacheNet::DataCacheNet(const std::shared_ptr<LanguageNet>& LanguageObj, const std::shared_ptr<LoggerNet>& LoggerObj)
    : DataCacheNet(LanguageObj, LoggerObj, nullptr) {}

// Dispose runs before `_state` is destroyed, so the cache is ended while the language and logger
// holders are still held.
DataCacheNet::~DataCacheNet() {
    Dispose();
}

void DataCacheNet::Initialize(const std::shared_ptr<ConfigNet>& ConfigObj, const std::string& ConnectionName) {
    const auto cache = GetObject();
    if (!cache) return;
    Translated(kStartup, kConfigNotLoaded, [&] {
        // The published views are converted, as public ones, and handed over before the cache is
        // initialized. Without a list the cache's own setting is left untouched.
        if (_state->publishedViews) {
            auto views = std::make_shared<Cache::DataCache::ViewDefns>();
            ForEach(_state->publishedViews, [&](const QorViewDefn& view) {
                views->push_back(std::make_shared<Definitions::ViewDefn>(CopyViewDefn(view, false)));
            });
            cache->PublishedViews(std::move(views));
        }
        const std::string name = MarshalManagedString(ConnectionName);
        // An empty connection name stands for \"Default\", the name under which ConfigNet writes a
        // configuration given as an object.
        cache->Initialize(native_config(ConfigObj), name.empty() ? "Default" : name);
    });
}

void DataCacheNet::ReadConfig(const std::shared_ptr<ConfigNet>& ConfigObj) {
    if (const auto cache = GetObject()) Translated([&] { cache->ReadConfig(native_config(ConfigObj)); });
}

// Leaves the cache in its slot, so GetObject still returns it; Dispose is what takes it out.
void DataCacheNet::Shutdown() {
    if (const auto cache = GetObject()) cache->Shutdown();
}

void DataCacheNet::Dispose() {
    if (const auto cache = _state->cache.Exchange(nullptr)) cache->Dispose();
}

std::shared_ptr<Cache::DataCache> DataCacheNet::GetObject() const {
    return _state->cache.Get();
}

}  // namespace Vantrel::Qor::Managed
