#pragma once

#include <functional>
#include <memory>
#include <string>

#include "qor/qor.h"
#include "standin/server.h"
#include "support/support.h"

// Starting the library as a host does. The test program links qor_host and qor_standin.

namespace Vantrel::Qor::Testing {

/// A configuration whose connection "Default" signs in to the server with a passport. Nothing is batched, and the cache
/// and the log are off.
inline std::shared_ptr<QorObjects::QorConfig> HostConfig(const standin::Server& server,
                                                         const std::string& passport = standin::kPassport) {
    auto config = std::make_shared<QorObjects::QorConfig>();
    config->Connection->ConnectionType = "TM1OData";
    config->Connection->ODATAUrl = server.Url();
    config->Connection->AuthType = "CAMPassport";
    config->Connection->CamPassport = passport;
    config->ViewChunkSize = 0;
    config->SubsetChunkSize = 0;
    config->CacheSettings->All = false;
    return config;
}

/// The objects of one host, created in a host's order and released in the reverse.
struct Host {
    /// `requestContext` may be null.
    Host(std::shared_ptr<Managed::ConfigNet> configuration, std::shared_ptr<Managed::RequestContextNet> requestContext)
        : config(std::move(configuration)), context(std::move(requestContext)) {
        logger->Initialize(config);
        cache->Initialize(config, "Default");
        corlen.Initialize(config, cache, "Default");
    }

    const std::shared_ptr<Managed::LanguageNet> language =
        std::make_shared<Managed::LanguageNet>(LanguageFolder(), "Qor", "en");
    const std::shared_ptr<Managed::ConfigNet> config;
    const std::shared_ptr<Managed::LoggerNet> logger = std::make_shared<Managed::LoggerNet>(language);
    const std::shared_ptr<Managed::RequestContextNet> context;
    const std::shared_ptr<Managed::DataCacheNet> cache =
        std::make_shared<Managed::DataCacheNet>(language, logger, context);
    Corlen corlen{language, logger};
};

/// A stand-in server with the sample model, and a host that starts when it is first used.
class HostFixture : public ::testing::Test {
protected:
    HostFixture() {
        server.LoadSample();
        context->SetDatabaseFilePath(folder.Path("qor.db"));
        context->SetSessionId("session-1");
        context->SetUserId(standin::kUser);
    }

    /// Ends the running host, if there is one, and starts another.
    Host& Start(const std::shared_ptr<Managed::ConfigNet>& configuration) {
        _host.reset();
        _host = std::make_unique<Host>(configuration, context);
        return *_host;
    }
    /// The same from `config` as it stands now.
    Host& Start() { return Start(std::make_shared<Managed::ConfigNet>(config)); }

    Host& host() { return _host ? *_host : Start(); }
    Corlen& qor() { return host().corlen; }

    standin::Server server;
    TempDir folder;
    const std::shared_ptr<QorObjects::QorConfig> config = HostConfig(server);
    const std::shared_ptr<Managed::RequestContextNet> context = std::make_shared<Managed::RequestContextNet>();

private:
    std::unique_ptr<Host> _host;
};

/// Appends the definition of a dimension to an axis and returns it. Without `members` it selects all of them.
template <class Defn>
Defn& AddAxis(const std::shared_ptr<std::vector<std::shared_ptr<Defn>>>& axis, const std::string& dimension,
              const QorObjects::StringList& members = {}) {
    Defn& defn = *axis->emplace_back(std::make_shared<Defn>());
    defn.Name = dimension;
    *defn.Members = members;
    return defn;
}

/// The host's error that the call throws; one with an empty code when it throws none.
inline QorObjects::QorError HostErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const QorObjects::QorError& error) {
        return error;
    }
    return {};
}

}  // namespace Vantrel::Qor::Testing

/// EXPECT_HOST_ERROR("ERR_ABORT", statement)
#define EXPECT_HOST_ERROR(expectedCode, ...) \
    EXPECT_EQ(::Vantrel::Qor::Testing::HostErrorOf([&] { __VA_ARGS__; }).ErrorCode, expectedCode)
