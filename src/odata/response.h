#pragma once

#include <memory>
#include <utility>

#include "foundation/strings.h"

namespace Vantrel::Qor::TM1API {

class DataRequest;

/// One reply, as the object model passes it around.
///
/// A reply from `TM1ODataAPI::ProcessDataRequest` also answers identical requests for as long as it is held, so let go
/// of it once the body is parsed. Destroying it releases its request.
class Response {
public:
    Response() = default;
    explicit Response(Utils::SharedText text) : body(std::move(text)) {}
    explicit Response(std::shared_ptr<DataRequest> request) : _request(std::move(request)) {}
    Response(const Response&) = delete;
    Response& operator=(const Response&) = delete;
    ~Response() { Release(); }

    /// Releases the coalesced request early, if there is one. The body stays.
    void Release() noexcept;

    /// The coalesced request that the body came from; null for any other reply, and once released.
    const std::shared_ptr<DataRequest>& Request() const { return _request; }

    Utils::SharedText body;

private:
    std::shared_ptr<DataRequest> _request;
};

}  // namespace Vantrel::Qor::TM1API
