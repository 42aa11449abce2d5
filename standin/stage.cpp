#include "standin/stage.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>

namespace standin {
namespace {

bool fits(const Request& request, const std::string& text) {
    return request.Line().find(text) != std::string::npos;
}

std::string readable_path(std::string_view target) {
    target = LocalPart(target);
    if (target.starts_with(kServiceRoot)) target.remove_prefix(kServiceRoot.size());
    try {
        return PercentDecode(target);
    } catch (const Refusal&) {
        return std::string(target);
    }
}

std::string gzip(const std::string& text) {
    constexpr int kWithGzipWrapper = MAX_WBITS + 16;
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, kWithGzipWrapper, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
    std::string packed(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<const Bytef*>(text.data());
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// A reply that a script has given an encoding of its own is left as it is.
std::shared_ptr<const Reply> share(Reply reply, bool pack) {
    const bool encoded = std::any_of(reply.headers.begin(), reply.headers.end(),
                                     [](const auto& header) { return Lower(header.first) == "content-encoding"; });
    if (pack && !encoded && !reply.body.empty()) {
        reply.body = gzip(reply.body);
        reply.headers.emplace_back("Content-Encoding", "gzip");
    }
    return std::make_shared<const Reply>(std::move(reply));
}

std::shared_ptr<const Reply> scripted_reply(Cue& cue, bool pack) {
    if (!pack) return cue.reply;
    std::call_once(cue.packing, [&] { cue.packed_reply = share(*cue.reply, true); });
    return cue.packed_reply;
}

}  // namespace

std::string Request::Header(std::string_view name) const {
    for (const auto& header : headers) {
        if (Lower(header.first) == Lower(name)) return header.second;
    }
    return "";
}

void Barrier::Pass() {
    std::unique_lock lock(mutex);
    const std::size_t turn = ++arrived;
    changed.notify_all();
    changed.wait(lock, [&] { return open || admitted >= turn; });
}

void Barrier::Open() {
    const std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
}

Gate::Gate(std::shared_ptr<Barrier> barrier) : _barrier(std::move(barrier)) {}

Gate::~Gate() {
    if (_barrier) Release();
}

bool Gate::WaitFor(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(_barrier->mutex);
    return _barrier->changed.wait_for(lock, limit, [&] { return _barrier->arrived >= count; });
}

std::size_t Gate::Arrived() const {
    const std::lock_guard lock(_barrier->mutex);
    return _barrier->arrived;
}

void Gate::ReleaseOne() {
    const std::lock_guard lock(_barrier->mutex);
    ++_barrier->admitted;
    _barrier->changed.notify_all();
}

void Gate::Release() {
    _barrier->Open();
}

Delivery Stage::Handle(Request request) {
    request.path = readable_path(request.target);
    const auto admitted = admit(request);
    const Cues& cues = admitted.second;
    for (const auto& cue : cues) {
        if (cue->before_running) cue->before_running->Pass();
    }
    Delivery delivery = play(request, cues);
    {
        const std::lock_guard lock(_mutex);
        if (const auto logged = _log.find(admitted.first); logged != _log.end()) {
            logged->second.user = request.user;
            logged->second.status = delivery.manner == Delivery::Manner::None ? 0 : delivery.reply->status;
        }
    }
    for (const auto& cue : cues) {
        if (cue->before_replying) cue->before_replying->Pass();
    }
    return delivery;
}

std::pair<std::size_t, Stage::Cues> Stage::admit(const Request& request) {
    const std::lock_guard lock(_mutex);
    const std::size_t number = _arrivals++;
    if (_options.record) _log.emplace(number, request);
    _logged.notify_all();
    Cues picking;
    for (const auto& cue : _cues) {
        if (!fits(request, cue->when.text)) continue;
        const int past = ++cue->seen - cue->when.nth;
        if (past >= 0 && past < cue->when.times) picking.push_back(cue);
    }
    return {number, picking};
}

Delivery Stage::play(Request& request, const Cues& cues) {
    const bool pack = _options.compress && request.Header("Accept-Encoding").find("gzip") != std::string::npos;
    std::shared_ptr<const Reply> reply;
    std::optional<Fault> fault;
    std::function<void(Reply&)> spoil;
    for (const auto& cue : cues) {
        if (cue->spoil) spoil = cue->spoil;
        if (cue->reply) reply = scripted_reply(*cue, pack);
        if (cue->fault) fault = cue->fault;
        if (!cue->hook) continue;
        if (std::optional<Reply> given = cue->hook(request)) reply = share(std::move(*given), pack);
    }

    if (fault == Fault::Drop) return {nullptr, Delivery::Manner::None};
    if (fault == Fault::InternalError) return {share(ErrorReply(500, "An internal error occurred."), pack)};
    if (fault == Fault::Unavailable) {
        return {share({503, "<html><body><h1>503 Service Unavailable</h1></body></html>", "text/html"}, pack)};
    }
    if (fault == Fault::ExpireSession) _service.ExpireSessions();
    if (!reply) {
        Reply answer = _service.Answer(request);
        if (spoil) spoil(answer);
        reply = share(std::move(answer), pack);
    }
    if (fault == Fault::DropReply) return {reply, Delivery::Manner::None};
    return {reply, fault == Fault::CutOff ? Delivery::Manner::Half : Delivery::Manner::Whole};
}

void Stage::Add(const When& when, const std::function<void(Cue&)>& prepare) {
    auto cue = std::make_shared<Cue>();
    cue->when = when;
    prepare(*cue);
    const std::lock_guard lock(_mutex);
    _cues.push_back(std::move(cue));
}

std::shared_ptr<Barrier> Stage::NewBarrier() {
    const std::lock_guard lock(_mutex);
    return _barriers.emplace_back(std::make_shared<Barrier>());
}

void Stage::ClearCues() {
    const std::lock_guard lock(_mutex);
    _cues.clear();
}

void Stage::OpenBarriers() {
    const std::lock_guard lock(_mutex);
    for (const auto& barrier : _barriers) barrier->Open();
}

std::vector<Request> Stage::Requests(const std::string& text) const {
    const std::lock_guard lock(_mutex);
    std::vector<Request> requests;
    for (const auto& logged : _log) {
        if (fits(logged.second, text)) requests.push_back(logged.second);
    }
    return requests;
}

std::size_t Stage::Count(const std::string& text) const {
    const std::lock_guard lock(_mutex);
    return count_locked(text);
}

bool Stage::WaitFor(std::size_t count, const std::string& text, std::chrono::milliseconds limit) const {
    std::unique_lock lock(_mutex);
    return _logged.wait_for(lock, limit, [&] { return count_locked(text) >= count; });
}

void Stage::ClearLog() {
    const std::lock_guard lock(_mutex);
    _log.clear();
}

std::size_t Stage::count_locked(const std::string& text) const {
    return std::count_if(_log.begin(), _log.end(), [&](const auto& logged) { return fits(logged.second, text); });
}

}  // namespace standin
