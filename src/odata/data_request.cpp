#include "odata/data_request.h"

#include <tuple>

#include "odata/response.h"

namespace Vantrel::Qor::TM1API {

void Response::Release() noexcept {
    if (const auto request = std::move(_request)) request->Release();
}

void DataRequest::SetResponse(Utils::SharedText body) {
    _response = std::move(body);
    _complete = true;
    _completion.Set();
}

Utils::SharedText DataRequest::Wait(const std::stop_token& stop) {
    // Latecomers are not counted, or a steady stream of them would keep an old reply in service for ever.
    if (_complete) return _response;

    ++_waiters;
    if (!_completion.WaitOne(stop)) return nullptr;
    // The event wakes one sleeper, so each wakes the next.
    _completion.Set();
    return _response;
}

void DataRequest::Release() noexcept {
    if (--_waiters <= 0) DataRequestManager::Instance().Release(*this);
}

bool DataRequestManager::ByKey::operator()(const RequestKey* a, const RequestKey* b) const {
    return std::tie(a->server, a->identity, a->path, a->body) < std::tie(b->server, b->identity, b->path, b->body);
}

DataRequestManager& DataRequestManager::Instance() {
    static DataRequestManager manager;
    return manager;
}

std::shared_ptr<DataRequest> DataRequestManager::Add(const std::shared_ptr<DataRequest>& request) {
    const std::lock_guard lock(_mutex);
    return _requests.try_emplace(&request->GetKey(), request).first->second;
}

std::shared_ptr<DataRequest> DataRequestManager::Find(const RequestKey& key) const {
    const std::lock_guard lock(_mutex);
    const auto found = _requests.find(&key);
    return found == _requests.end() ? nullptr : found->second;
}

void DataRequestManager::Release(const DataRequest& request) noexcept {
    const std::lock_guard lock(_mutex);
    const auto found = _requests.find(&request.GetKey());
    if (found != _requests.end() && found->second.get() == &request) _requests.erase(found);
}

void DataRequestManager::ReleaseAll(const std::string& server) noexcept {
    const std::lock_guard lock(_mutex);
    std::erase_if(_requests, [&](const auto& entry) { return entry.first->server == server; });
}

std::size_t DataRequestManager::Size() const {
    const std::lock_guard lock(_mutex);
    return _requests.size();
}

}  // namespace Vantrel::Qor::TM1API
