#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "foundation/auto_reset_event.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::TM1API {

/// Everything that two requests must have in common to share a reply.
struct RequestKey {
    std::string server;
    std::string identity;
    std::string path;
    std::string body;
};

/// A request that one caller sends and others wait for. Thread-safe.
class DataRequest {
public:
    explicit DataRequest(RequestKey key) : _key(std::move(key)) {}

    const RequestKey& GetKey() const { return _key; }
    std::int32_t GetWaiterCount() const { return _waiters; }

    /// Stores the reply and wakes all who wait. The sender calls it once, with null when it got no reply.
    void SetResponse(Utils::SharedText body);

    /// Waits for the reply; null when a stop is requested first, or the sender got none.
    Utils::SharedText Wait(const std::stop_token& stop);

    /// Every holder calls this once. The request is retired as soon as there were as many releases as waiters.
    void Release() noexcept;

private:
    const RequestKey _key;
    Utils::SharedText _response;
    Utils::AutoResetEvent _completion{false, false};
    std::atomic<bool> _complete = false;
    std::atomic<std::int32_t> _waiters = 0;
};

/// The process's requests that an identical one can still join. Thread-safe.
class DataRequestManager {
public:
    static DataRequestManager& Instance();

    /// Registers the request, unless an identical one is registered; returns the one that is.
    std::shared_ptr<DataRequest> Add(const std::shared_ptr<DataRequest>& request);

    /// Null when no such request is registered.
    std::shared_ptr<DataRequest> Find(const RequestKey& key) const;

    /// Retires this very request, and not a later one with its key.
    void Release(const DataRequest& request) noexcept;

    /// Retires all requests to a server whose data may have changed.
    void ReleaseAll(const std::string& server) noexcept;

    std::size_t Size() const;

private:
    struct ByKey {
        bool operator()(const RequestKey* a, const RequestKey* b) const;
    };

    mutable std::mutex _mutex;
    std::map<const RequestKey*, std::shared_ptr<DataRequest>, ByKey> _requests;
};

}  // namespace Vantrel::Qor::TM1API
