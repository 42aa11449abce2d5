#include "bench/host.h"

#include <cstdlib>

#include "standin/server.h"

namespace bench {
namespace {

using namespace Vantrel::Qor::Managed;

std::shared_ptr<QorObjects::QorConfig> configuration(const std::string& url, Caching caching) {
    auto config = std::make_shared<QorObjects::QorConfig>();
    config->Connection->ConnectionType = "TM1OData";
    config->Connection->ODATAUrl = url;
    config->Connection->AuthType = "CAMPassport";
    config->Connection->CamPassport = standin::kPassport;
    config->ViewChunkSize = config->SubsetChunkSize = 0;
    config->CacheSettings->All = caching == Caching::On;
    return config;
}

std::shared_ptr<RequestContextNet> request_context(const std::filesystem::path& folder) {
    auto context = std::make_shared<RequestContextNet>();
    context->SetDatabaseFilePath((folder / "qor.db").string());
    context->SetSessionId("bench");
    context->SetUserId(standin::kUser);
    return context;
}

}  // namespace

Host::Folder::Folder() {
    std::string name = std::filesystem::temp_directory_path() / "qor-bench-XXXXXX";
    if (!mkdtemp(name.data())) throw std::runtime_error("can not create " + name);
    path = name;
}

Host::Folder::~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

Host::Host(const std::string& url, Caching caching)
    : language(std::make_shared<LanguageNet>(QOR_SOURCE_DIR "/lang/", "Qor", "en")),
      config(std::make_shared<ConfigNet>(configuration(url, caching))),
      logger(std::make_shared<LoggerNet>(language)),
      context(request_context(_folder.path)),
      cache(std::make_shared<DataCacheNet>(language, logger, context)),
      corlen(language, logger) {
    logger->Initialize(config);
    cache->Initialize(config, "Default");
    corlen.Initialize(config, cache, "Default");
    corlen.IsConnected(true);
}

}  // namespace bench
