#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "standin/listener.h"
#include "standin/service.h"

namespace standin {

/// What a Gate and the requests that wait at it share.
struct Barrier {
    /// Waits for this request's turn.
    void Pass();
    void Open();

    std::mutex mutex;
    std::condition_variable changed;
    std::size_t arrived = 0;
    std::size_t admitted = 0;
    bool open = false;
};

/// What a test has ordered for some requests. One of the members after `when` is set.
struct Cue {
    When when;
    std::shared_ptr<const Reply> reply;
    std::function<std::optional<Reply>(const Request&)> hook;
    std::function<void(Reply&)> spoil;
    std::optional<Fault> fault;
    std::shared_ptr<Barrier> before_running;
    std::shared_ptr<Barrier> before_replying;

    /// How many requests have fitted `when.text`.
    int seen = 0;
    std::once_flag packing;
    std::shared_ptr<const Reply> packed_reply;
};

/// Stands between the listener and the service: logs each request and plays the cues that pick it.
class Stage {
public:
    Stage(Service& service, const Options& options) : _service(service), _options(options) {}

    Delivery Handle(Request request);

    /// Adds a cue that `prepare` has filled in.
    void Add(const When& when, const std::function<void(Cue&)>& prepare);
    std::shared_ptr<Barrier> NewBarrier();
    void ClearCues();
    void OpenBarriers();

    std::vector<Request> Requests(const std::string& text) const;
    std::size_t Count(const std::string& text) const;
    bool WaitFor(std::size_t count, const std::string& text, std::chrono::milliseconds limit) const;
    void ClearLog();

private:
    using Cues = std::vector<std::shared_ptr<Cue>>;

    /// Logs the request; returns its number and the cues that pick it.
    std::pair<std::size_t, Cues> admit(const Request& request);
    Delivery play(Request& request, const Cues& cues);
    std::size_t count_locked(const std::string& text) const;

    Service& _service;
    const Options _options;
    mutable std::mutex _mutex;
    mutable std::condition_variable _logged;
    std::map<std::size_t, Request> _log;
    std::size_t _arrivals = 0;
    Cues _cues;
    std::vector<std::shared_ptr<Barrier>> _barriers;
};

}  // namespace standin
