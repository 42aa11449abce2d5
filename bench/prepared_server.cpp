#include "bench/prepared_server.h"

namespace bench {
namespace {

constexpr std::string_view kTemporary = "_tmp_";
constexpr std::size_t kTemporaryNameLength = kTemporary.size() + 10;

std::string identity(const standin::Request& request) {
    return request.method + ' ' + standin::PercentDecode(request.target) + ' ' + request.body;
}

}  // namespace

PreparedServer::PreparedServer(const std::vector<Model>& models)
    : _listener(_options, [this](standin::Request request) { return answer(std::move(request)); }) {
    for (const Model& model : models) model.Build(_service);
}

std::string PreparedServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(_listener.Port()) + std::string(standin::kServiceRoot);
}

standin::Delivery PreparedServer::answer(standin::Request request) {
    static const standin::Delivery kDone{std::make_shared<const standin::Reply>(standin::Reply{.status = 204})};

    const std::lock_guard lock(_mutex);
    if (request.target.ends_with(kLatestCellset) && _latest_cellset.reply) return _latest_cellset;
    // Each login needs its own session.
    if (!request.Header("Authorization").empty()) return _stage.Handle(std::move(request));
    // Temporary subsets stay, for the next client that asks for the same elements.
    if (request.method == "DELETE") return kDone;

    rename_temporary_subset(request);
    const bool is_query = request.target.find("ExecuteMDX") != std::string::npos;
    standin::Delivery& delivery = _prepared[identity(request)];
    if (!delivery.reply) delivery = _stage.Handle(std::move(request));
    if (is_query) _latest_cellset = delivery;
    return delivery;
}

// The client names a temporary subset at random, which would make every request about it a new one.
void PreparedServer::rename_temporary_subset(standin::Request& request) {
    const bool creates = request.method == "POST";
    std::string& text = creates ? request.body : request.target;
    const std::size_t at = text.find(kTemporary);
    if (at == std::string::npos) return;

    std::string& name = _name_by_clients_name[text.substr(at, kTemporaryNameLength)];
    text.erase(at, kTemporaryNameLength);
    if (creates) {
        const std::string next = std::string(kTemporary) + std::to_string(_name_by_content.size());
        name = _name_by_content.try_emplace(identity(request), next).first->second;
    }
    text.insert(at, name);
}

}  // namespace bench
