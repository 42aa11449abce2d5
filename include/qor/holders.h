#pragma once

#include <cstdint>
#include <memory>

#include "qor/base.h"
#include "qor/config.h"
#include "qor/definitions.h"
#include "qor/logging.h"

#ifndef SWIG
namespace Vantrel::Qor {
namespace Utils {
class Config;
class Language;
}  // namespace Utils
namespace Log {
class TraceLog;
}
namespace Objects {
class RequestContext;
}
namespace Cache {
class DataCache;
}
}  // namespace Vantrel::Qor
#endif

/// The holders of what a `Corlen` works with. A host creates them in the order of this file and disposes them in the
/// reverse order. `Dispose` also runs on destruction; it may be called twice, or while another thread is in a call, and
/// afterwards every method does nothing and `GetObject` gives null. `GetObject` is for the library's own use.
namespace Vantrel::Qor::Managed {

/// The message texts.
class QOR_API LanguageNet {
public:
    /// Loads the file LanguageFileName + ApplicationPrefix + "." + RegionCode, such as "lang/" "Qor" "en".
    LanguageNet(const QorObjects::NullableString& LanguageFileName, const QorObjects::NullableString& ApplicationPrefix,
                const QorObjects::NullableString& RegionCode);
    ~LanguageNet();

    void Dispose();
#ifndef SWIG
    std::shared_ptr<Utils::Language> GetObject() const;
#endif

private:
    struct State;
    const std::unique_ptr<State> _state;
};

/// The configuration; docs/configuration.md lists its keys.
class QOR_API ConfigNet {
public:
    /// Loads a file, or reads the text itself as the document when it begins with "{".
    explicit ConfigNet(const QorObjects::NullableString& ConfigFileName);
    /// Takes all of `config`, with its connection under the name "Default".
    explicit ConfigNet(const std::shared_ptr<QorObjects::QorConfig>& config);
    ~ConfigNet();

    /// Rebuilds the configuration from `ManagedConfig`; null changes nothing. The connections, the language path and
    /// the e-mail settings are kept, and are written over only with `SecurityOverride`.
    void UpdateConfig(const std::shared_ptr<QorObjects::QorConfig>& ManagedConfig,
                      const QorObjects::NullableString& ConnectionName, bool SecurityOverride);
    void UpdateConfig(const std::shared_ptr<QorObjects::QorConfig>& ManagedConfig,
                      const QorObjects::NullableString& ConnectionName);
    /// The configuration as a new object, with the connection "Default"; null after `Dispose`.
    std::shared_ptr<QorObjects::QorConfig> GetQorConfig() const;
    /// Writes the configuration back to its file, if it came from one.
    void Save();

    void Dispose();
#ifndef SWIG
    std::shared_ptr<Utils::Config> GetObject() const;
#endif

private:
    struct State;
    const std::unique_ptr<State> _state;
};

/// The log and trace files.
class QOR_API LoggerNet {
public:
    /// Takes its message texts from `Language`; null throws `NullReferenceError`. The files open at `Initialize`.
    explicit LoggerNet(const std::shared_ptr<LanguageNet>& Language);
    ~LoggerNet();

    /// Reads the logging settings and opens the files.
    void Initialize(const std::shared_ptr<ConfigNet>& ConfigObj);
    /// Reads the section levels again. Files that are open keep their names.
    void ReadConfig(const std::shared_ptr<ConfigNet>& ConfigObj);
    /// Writes one entry, without the percent signs of `Message` and `Details`. `Message` may be a message key.
    void Write(LogLevel Level, AppSection Section, const QorObjects::NullableString& Message,
               const QorObjects::NullableString& Details, const QorObjects::NullableString& File,
               const QorObjects::NullableString& Function, std::int32_t Line);
    /// Restarts the elapsed time that entries show.
    void ResetLogTimer();

    /// Writes the closing entries and closes the files.
    void Dispose();
#ifndef SWIG
    std::shared_ptr<Log::TraceLog> GetObject() const;
#endif

private:
    struct State;
    const std::unique_ptr<State> _state;
};

/// Whose request it is, and where its local database lies. Setting a text to null leaves it as it is.
class QOR_API RequestContextNet {
public:
    RequestContextNet();
    ~RequestContextNet();

    void SetDatabaseFilePath(const QorObjects::NullableString& value);
    void SetSessionId(const QorObjects::NullableString& value);
    void SetUserId(const QorObjects::NullableString& value);
    /// The views that the data cache may load at start-up. The list is kept by reference; null at first.
    std::shared_ptr<QorObjects::QorViewDefns> GetPublishedViews() const;
    void SetPublishedViews(const std::shared_ptr<QorObjects::QorViewDefns>& value);

#ifndef SWIG
    /// The context as it stands now; a later setter leaves the returned one unchanged.
    std::shared_ptr<const Objects::RequestContext> GetObject() const;
#endif

private:
    struct State;
    const std::unique_ptr<State> _state;
};

/// The cache of dimensions and views.
class QOR_API DataCacheNet {
public:
    /// Takes the local database and the list of published views from `ContextObj`, which may be null.
    DataCacheNet(const std::shared_ptr<LanguageNet>& LanguageObj, const std::shared_ptr<LoggerNet>& LoggerObj,
                 const std::shared_ptr<RequestContextNet>& ContextObj);
    DataCacheNet(const std::shared_ptr<LanguageNet>& LanguageObj, const std::shared_ptr<LoggerNet>& LoggerObj);
    ~DataCacheNet();

    /// Reads the cache settings and starts the cache's threads. An empty name means the connection "Default".
    void Initialize(const std::shared_ptr<ConfigNet>& ConfigObj, const std::string& ConnectionName);
    /// Reads the cache settings and the connections of the configuration again. The lists of dimensions and views to
    /// cache replace those read before.
    void ReadConfig(const std::shared_ptr<ConfigNet>& ConfigObj);
    /// Stops the expiry of entries and aborts the work on cached ones.
    void Shutdown();

    void Dispose();
#ifndef SWIG
    std::shared_ptr<Cache::DataCache> GetObject() const;
#endif

private:
    struct State;
    const std::unique_ptr<State> _state;
};

}  // namespace Vantrel::Qor::Managed
