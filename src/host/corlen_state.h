#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <type_traits>

#include "facade/pylora.h"
#include "foundation/reporter.h"
#include "host/boundary.h"
#include "qor/corlen.h"

namespace Vantrel::Qor {

namespace Managed {
using Facade = Pylora::Pylora;
enum class Update;
}  // namespace Managed

/// What a Corlen holds. Any thread may use it, also while another initialises or disposes the Corlen.
class Corlen::State {
public:
    /// What Initialize sets.
    struct Setup {
        /// Null without a cache.
        std::shared_ptr<Managed::DataCacheNet> cache;
        std::string columnSeparator = "|";
    };

    State(std::shared_ptr<Managed::LanguageNet> languageHolder, std::shared_ptr<Managed::LoggerNet> loggerHolder);

    /// The native facade. Throws NullReferenceError after disposal.
    std::shared_ptr<Pylora::Pylora> RequireFacade() const;

    /// Calls an operation of the native facade with a host's arguments. An error record becomes the host's error.
    template <class Operation, class... Args>
    auto Call(Operation operation, const Args&... args) const {
        return Managed::Translated([&] { return ((*RequireFacade()).*operation)(marshal(args)...); });
    }

    /// The message texts and the trace log, each absent once its holder has been disposed.
    Reporter GetReporter() const;

    /// Throws the host's error when the process is shutting down or this object was aborted.
    void check_abort() const;

    /// The native form of a view that is to be written or cleared.
    std::shared_ptr<Objects::View> ViewToWrite(const std::shared_ptr<QorObjects::QorView>& view,
                                               Managed::Update update) const;

    /// Raises "ERR_SHUTDOWN" or "ERR_ABORT" once the process shuts down, or this object is aborted or disposed of. For
    /// work that the facade's own checks do not see, such as a statement that runs in the local database.
    void check_stopped(const Pylora::Pylora& native) const;

    static std::atomic<bool> shutdown;
    std::atomic<bool> aborted = false;
    std::atomic<bool> disposed = false;
    const std::shared_ptr<Managed::LanguageNet> language;
    const std::shared_ptr<Managed::LoggerNet> logger;
    /// Empty after disposal.
    Managed::Slot<Pylora::Pylora> facade;
    /// Never empty.
    Managed::Slot<const Setup> setup;

private:
    template <class Arg>
    static decltype(auto) marshal(const Arg& arg) {
        if constexpr (std::is_same_v<Arg, std::string>) {
            return Utility::MarshalManagedString(arg);
        } else {
            return (arg);
        }
    }
};

}  // namespace Vantrel::Qor
