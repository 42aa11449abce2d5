#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include "query_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using testing::Gt;
using testing::SizeIs;
using Clock = std::chrono::steady_clock;

/// Would count 320^4 rows.
constexpr const char* kEndless =
    "SELECT Region, (SELECT COUNT(*) FROM Sales a, Sales b, Sales c, Sales d) AS n FROM Sales";

/// Each row several megabytes, or one of nearly a gigabyte.
constexpr const char* kLargeRows[] = {
    "SELECT Region, REPEAT('x', 10000000) AS n FROM Sales LIMIT 50",
    "SELECT Region, REPEAT('x', 900000000) AS n FROM Sales",
};

/// What a host keeps of a document too large to hold: how long it is, and its end, which tells how the query ended.
struct DocumentEnd : OutputStream {
    static constexpr std::size_t kKept = 4096;

    void Write(const char* data, std::size_t size) override {
        bytes += size;
        if (size >= kKept) {
            end.assign(data + size - kKept, kKept);
        } else {
            end.append(data, size);
            if (end.size() > kKept) end.erase(0, end.size() - kKept);
        }
    }
    void Flush() override {}

    /// Empty for a success.
    std::string Code() const {
        const std::size_t at = end.find(R"("ErrorCode":")");
        if (at == std::string::npos || end.find(R"("Success":true)") != std::string::npos) return "";
        const std::size_t start = at + 13;
        return end.substr(start, end.find('"', start) - start);
    }

    std::size_t bytes = 0;
    std::string end;
};

class Stopping : public QueryFixture {
protected:
    /// Stops the endless statement once the database is at work on it. Returns the answer, and the seconds that the
    /// call took after the stop.
    std::pair<Answer, double> Stopped(const std::function<void()>& stop) {
        Corlen& corlen = qor();
        std::optional<Answer> answer;
        const double seconds = run_and_stop([&] { answer.emplace(Query(corlen, context, kEndless)); },
                                            std::chrono::milliseconds(500), stop);
        return {std::move(*answer), seconds};
    }

    /// The same for a statement of large rows, a moment after it has started.
    std::pair<DocumentEnd, double> StoppedLarge(const std::string& sql, const std::function<void()>& stop) {
        Corlen& corlen = qor();
        DocumentEnd document;
        const double seconds = run_and_stop([&] { corlen.QorViewBySql(sql, document, *this, context); },
                                            std::chrono::milliseconds(200), stop);
        return {std::move(document), seconds};
    }

private:
    double run_and_stop(const std::function<void()>& query, std::chrono::milliseconds into,
                        const std::function<void()>& stop) {
        auto running = std::async(std::launch::async, query);
        EXPECT_TRUE(server.WaitForRequests(1, "ExecuteMDX"));
        // Past the read, into the statement: the read itself has always stopped.
        EXPECT_EQ(running.wait_for(into), std::future_status::timeout);
        const Clock::time_point stopped = Clock::now();
        stop();
        if (running.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "The statement goes on after the stop.";
            std::quick_exit(1);
        }
        running.get();
        return std::chrono::duration<double>(Clock::now() - stopped).count();
    }
};

TEST_F(Stopping, AnAbortOrADisposalEndsAStatementOfLargeRows) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"abort", [&] { qor().Abort(); }},
        {"disposal", [&] { qor().Dispose(); }},
    };
    for (const char* sql : kLargeRows) {
        for (const auto& [name, stop] : cases) {
            SCOPED_TRACE(std::string(name) + ": " + sql);
            Start();
            server.ClearLog();
            const auto [document, seconds] = StoppedLarge(sql, stop);
            EXPECT_LT(seconds, 1.0);
            EXPECT_EQ(document.Code(), "ERR_ABORT");
            EXPECT_THAT(Objects(), testing::IsEmpty());
        }
    }
}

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

// The pages come from the server after the first, which is written out at once.
TEST_F(Stopping, AnAbortOrADisposalEndsAQueryThatReadsItsPages) {
    config->ViewChunkSize = 5;
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"abort", [&] { qor().Abort(); }},
        {"disposal", [&] { qor().Dispose(); }},
    };
    for (const auto& [name, stop] : cases) {
        SCOPED_TRACE(name);
        Corlen& corlen = Start().corlen;
        standin::Gate page = server.Hold(standin::Next("$skip="));
        auto running = std::async(std::launch::async, [&] { return Query(corlen, context, "SELECT * FROM Sales"); });
        ASSERT_TRUE(page.WaitFor());
        const Clock::time_point stopped = Clock::now();
        stop();
        page.Release();
        if (running.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "The query goes on after the stop.";
            std::quick_exit(1);
        }
        const Answer answer = running.get();
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - stopped).count(), 1.0);
        EXPECT_FALSE(answer.success);
        EXPECT_EQ(answer.code, "ERR_ABORT");
        EXPECT_THAT(Objects(), testing::IsEmpty());
    }
}

// The cellset of a metadata read lives in the session of the Corlen that read it, which sends nothing once stopped.
TEST_F(Stopping, AnotherCorlenCanForgetTheCellsetOfAStoppedOne) {
    EnableCache();
    const std::pair<const char*, std::function<void(Corlen&)>> cases[] = {
        {"abort", [](Corlen& corlen) { corlen.Abort(); }},
        {"disposal", [](Corlen& corlen) { corlen.Dispose(); }},
    };
    for (const auto& [name, stop] : cases) {
        SCOPED_TRACE(name);
        Host& running = Start();
        Corlen other(running.language, running.logger);
        other.Initialize(running.config, running.cache, "Default");
        const Answer metadata = Query("[vexlink.metadata=true] SELECT * FROM Sales");
        ASSERT_FALSE(metadata.cellsetId.empty()) << metadata.message;
        stop(running.corlen);

        server.ClearLog();
        const Answer forgotten =
            Query(other, context, "[vexlink.delete=true;vexlink.cellset_id=" + metadata.cellsetId + "]");
        EXPECT_TRUE(forgotten.success) << forgotten.message;
        EXPECT_THAT(server.Lines(), testing::IsEmpty());
    }
}

/// Keeps every other connection out of the file for a while, as a host's own long write would.
class FileHolder {
public:
    FileHolder(const std::string& file, std::chrono::milliseconds hold) {
        std::promise<void> taken;
        _holding = std::jthread([&file, hold, &taken] {
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TABLE held (x);", nullptr,
                         nullptr, nullptr);
            taken.set_value();
            std::this_thread::sleep_for(hold);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        taken.get_future().wait();
    }

private:
    std::jthread _holding;
};

// What the cache keeps of a query must not call back into the Corlen that ran it, which may be gone or stopped.
TEST_F(Stopping, ACachedTableOutlivesTheCorlenThatFilledIt) {
    EnableCache();
    const char* const sql = "SELECT Region, SUM(Units) FROM Sales GROUP BY Region";
    // So many that dropping a table takes SQLite more steps than come between two checks.
    std::string hostTables = "BEGIN;";
    for (int table = 0; table < 700; ++table) hostTables += "CREATE TABLE host_" + std::to_string(table) + " (x);";
    hostTables += "COMMIT;";

    const std::pair<const char*, std::function<void(std::unique_ptr<Corlen>&)>> cases[] = {
        {"disposed", [](auto& first) { first->Dispose(); }},
        {"destroyed", [](auto& first) { first.reset(); }},
        {"aborted", [](auto& first) { first->Abort(); }},
    };
    for (const auto& [name, end] : cases) {
        for (const int timeToLive : {600, 0}) {
            SCOPED_TRACE(std::string(name) + ", time to live " + std::to_string(timeToLive));
            const std::string file = folder.Path(name + std::to_string(timeToLive) + ".db");
            const auto objects = [&] { return PlainSqlite(file, "SELECT name FROM sqlite_master").size(); };
            PlainSqlite(file, hostTables);
            context->SetDatabaseFilePath(file);
            config->CacheSettings->SessionTTL = timeToLive;
            Host& running = Start();
            const auto new_corlen = [&] {
                auto corlen = std::make_unique<Corlen>(running.language, running.logger);
                corlen->Initialize(running.config, running.cache, "Default");
                return corlen;
            };

            std::unique_ptr<Corlen> first = new_corlen();
            const Rows expected = Query(*first, context, sql).rows;
            EXPECT_THAT(expected, SizeIs(Gt(1U)));
            const std::size_t before = objects();
            end(first);

            server.ClearLog();
            const std::unique_ptr<Corlen> second = new_corlen();
            std::optional<Answer> answer;
            {
                const FileHolder holder(file, std::chrono::milliseconds(300));
                answer.emplace(Query(*second, context, sql));
            }
            EXPECT_TRUE(answer->success) << answer->message;
            EXPECT_EQ(answer->rows, expected);
            // Served from the cache while its entry lives. Else read again, and the expired table dropped.
            EXPECT_EQ(server.Count("ExecuteMDX"), timeToLive == 0 ? 1U : 0U);
            EXPECT_EQ(objects(), before);
        }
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

    for (const char* sql : kLargeRows) {
        SCOPED_TRACE(sql);
        const auto shut_down_large = [&] {
            const auto [document, seconds] = StoppedLarge(sql, [] { Corlen::Shutdown(); });
            const bool objectsLeft = !Objects().empty();
            std::fprintf(stderr, "%s in %.3f s, %s", document.Code().c_str(), seconds,
                         objectsLeft ? "objects left" : "clean");
            std::filesystem::remove_all(folder.Path());
            std::_Exit(seconds < 1.0 && !HasFailure() ? 0 : 1);
        };
        EXPECT_EXIT(shut_down_large(), ::testing::ExitedWithCode(0), "ERR_SHUTDOWN in [0-9.]+ s, clean");
    }
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
