#include "datacache/workers.h"

namespace Vantrel::Qor::Cache {

void Workers::Start(std::function<void()> work, std::function<void()> interrupt) {
    const std::lock_guard lock(_mutex);
    if (_stopped) return;
    _workers.reserve(_workers.size() + 1);
    std::thread thread([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            // Whoever raised an error record has logged it, and nobody waits for the result.
        }
        const std::lock_guard ending(_mutex);
        --_running;
        _ended.notify_all();
    });
    ++_running;
    _workers.push_back({std::move(thread), std::move(interrupt)});
}

void Workers::Stop(std::chrono::milliseconds grace) {
    const std::lock_guard stopping(_stopMutex);
    std::unique_lock lock(_mutex);
    _stopped = true;
    _ended.wait_for(lock, grace, [&] { return _running == 0; });
    std::vector<Worker> workers = std::move(_workers);
    _workers.clear();
    lock.unlock();

    for (const Worker& worker : workers) worker.interrupt();
    for (Worker& worker : workers) {
        // A thread that held the last reference to the owner gets here as it ends.
        if (worker.thread.get_id() == std::this_thread::get_id()) {
            worker.thread.detach();
        } else {
            worker.thread.join();
        }
    }
}

}  // namespace Vantrel::Qor::Cache
