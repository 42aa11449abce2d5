#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Vantrel::Qor::Cache {

/// The threads of a cache. Any thread may use it; call Stop before destroying it.
class Workers {
public:
    /// Runs `work` on a thread of its own, unless Stop has been called. What it throws ends that thread only.
    /// `interrupt` has to make it end at once.
    void Start(std::function<void()> work, std::function<void()> interrupt);

    /// Gives the threads `grace` to end by themselves, interrupts them, and returns when they have ended.
    void Stop(std::chrono::milliseconds grace);

private:
    struct Worker {
        std::thread thread;
        std::function<void()> interrupt;
    };

    /// Held throughout Stop, so that a second caller waits too.
    std::mutex _stopMutex;
    std::mutex _mutex;
    std::condition_variable _ended;
    std::vector<Worker> _workers;
    int _running = 0;
    bool _stopped = false;
};

}  // namespace Vantrel::Qor::Cache
