#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "qor/qor.h"

namespace bench {

enum class Caching { Off, On };

/// The library as a host starts it, logged in, with a database of its own. Nothing is batched and nothing is logged.
/// The data cache is process-wide, so only one host may live at a time.
class Host {
    /// Comes first, so that it goes after all that uses the database.
    struct Folder {
        Folder();
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        ~Folder();

        std::filesystem::path path;
    } _folder;

public:
    explicit Host(const std::string& url, Caching caching = Caching::Off);

    const std::shared_ptr<Vantrel::Qor::Managed::LanguageNet> language;
    const std::shared_ptr<Vantrel::Qor::Managed::ConfigNet> config;
    const std::shared_ptr<Vantrel::Qor::Managed::LoggerNet> logger;
    const std::shared_ptr<Vantrel::Qor::Managed::RequestContextNet> context;
    const std::shared_ptr<Vantrel::Qor::Managed::DataCacheNet> cache;
    Vantrel::Qor::Corlen corlen;
};

}  // namespace bench
