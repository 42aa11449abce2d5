#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <thread>

#include "query_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using Clock = std::chrono::steady_clock;

/// Would count 320^4 rows.
constexpr const char* kEndless =
    "SELECT Region, (SELECT COUNT(*) FROM Sales a, Sales b, Sales c, Sales d) AS n FROM Sales";

class Stopping : public QueryFixture {
protected:
    /// Stops the endless statement once the database is at work on it. Returns the answer, and the seconds that the
    /// call took after the stop.
    std::pair<Answer, double> Stopped(const std::function<void()>& stop) {
        Corlen& corlen = qor();
        auto running = std::async(std::launch::async, [&] { return Query(corlen, context, kEndless); });
        EXPECT_TRUE(server.WaitForRequests(1, "ExecuteMDX"));
        // Past the read, into the statement: the read itself has always stopped.
        EXPECT_EQ(running.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
        const Clock::time_point stopped = Clock::now();
        stop();
        if (running.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "The statement goes on after the stop.";
            std::quick_exit(1);
        }
        Answer answer = running.get();
        return {std::move(answer), std::chrono::duration<double>(Clock::now() - stopped).count()};
    }
};

TEST_F(Stopping, AnAbortOrADisposalEndsARunningStatement) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"abort", [&] { qor().Abort(); }},
        {"disposal", [&] { qor().Dispose(); }},
    };
    for (const auto& [name, stop] : cases) {
        SCOPED_TRACE(name);
        Start();
        server.ClearLog();
        const auto [answer, seconds] = Stopped(stop);
        EXPECT_LT(seconds, 2.0);
        EXPECT_FALSE(answer.success);
        EXPECT_EQ(answer.code, "ERR_ABORT");
        EXPECT_THAT(Objects(), testing::IsEmpty());
    }
}

// In a process of its own, because nothing lowers the flag again.
TEST_F(Stopping, AShutdownEndsARunningStatement) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto shut_down = [&] {
        const auto [answer, seconds] = Stopped([] { Corlen::Shutdown(); });
        const bool objectsLeft = !Objects().empty();
        std::fprintf(stderr, "%s in %.1f s, %s", answer.code.c_str(), seconds, objectsLeft ? "objects left" : "clean");
        std::filesystem::remove_all(folder.Path());
        std::_Exit(seconds < 2.0 && !HasFailure() ? 0 : 1);
    };
    EXPECT_EXIT(shut_down(), ::testing::ExitedWithCode(0), "ERR_SHUTDOWN in [0-9.]+ s, clean");
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
