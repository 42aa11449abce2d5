/*
 * Checks what a query drops from a database that several processes share: the tables and views of
 * ended processes, but not those of running ones or of the host. Child starts this program again
 * on an endless query, so its objects stay until it is killed. Each test notes the names present,
 * starts children, waits for the two new names of each, and then runs a query of its own, after
 * which the remaining names are compared with the expected set.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <sqlite3.h>

#include "query_fixture.h"

extern char** environ;

namespace Vantrel::Qor::Testing {
namespace {

// Carries the database path to the child and also marks it as one: without the variable the
// disabled test skips itself.
constexpr const char* kDatabaseVariable = "QOR_TEST_ORPHANS_DATABASE";
constexpr uid_t kNobody = 65534;

using Names = std::set<std::string>;
using testing::IsEmpty;

/// Another process of this program, which runs the endless query of DISABLED_QueryInAnotherProcess on a database file.
class Child {
public:
    /// With `asAnotherUser`, it runs as one who may write the database but nothing else in its folder.
    Child(const std::string& database, const std::string& folder, bool asAnotherUser = false) {
        // After the fork, /proc/self is the child's own entry, which still points to this same
        // program. The filter is a full test name, so the child runs that test alone.
        std::vector<std::string> strings = {"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                            "--gtest_filter=Orphans.DISABLED_QueryInAnotherProcess"};
        // These two come first, so that a lookup from the front finds them before an inherited
        // TMPDIR.
        std::vector<std::string> variables = {std::string(kDatabaseVariable) + "=" + database, "TMPDIR=" + folder};
        for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
        // The pointers are taken once the vectors of strings are complete, since a growing vector
        // moves its strings and would leave them dangling. Both arrays must end in a null pointer.
        std::vector<char*> arguments;
        for (std::string& text : strings) arguments.push_back(text.data());
        arguments.push_back(nullptr);
        std::vector<char*> environment;
        for (std::string& text : variables) environment.push_back(text.data());
        environment.push_back(nullptr);
        // All memory is prepared before this point, because the child of a process with several
        // threads should not allocate between fork and execve.
        _pid = fork();
        if (_pid == 0) {
            // The group changes first: after setuid the process no longer has the right to change
            // it. _exit skips the destructors and exit handlers that the child copied from its
            // parent.
            if (asAnotherUser && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
            execve(arguments[0], arguments.data(), environment.data());
            _exit(127);
        }
    }
    // A copy would hold the same process id and end the process a second time.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }

    /// As a crash would end it.
    void Kill() {
        // Covers a second call, as from the destructor after an explicit Kill, and a failed fork:
        // kill with -1 would signal every process this user may signal.
        if (_pid <= 0) return;
        kill(_pid, SIGKILL);
        // Waits until the process is really gone and collects its status, as it would otherwise
        // remain as a zombie that still has its id.
        waitpid(_pid, nullptr, 0);
        _pid = 0;
    }

private:
    pid_t _pid = 0;
};

class Orphans : public QueryFixture {
protected:
    Names Present() {
        const Rows objects = Objects();
        return {objects.begin(), objects.end()};
    }

    /// Waits until another process has made both its table and its SQL view, and returns them.
    Names WaitForNew(const Names& before) {
        Names added;
        EXPECT_TRUE(Eventually([&] {
            // The condition may run many times, so each attempt starts empty. Both sets are
            // sorted, as set_difference requires. The size must be exactly two, so children have
            // to be started and awaited one after the other.
            added.clear();
            std::ranges::set_difference(Present(), before, std::inserter(added, added.end()));
            return added.size() == 2;
        }));
        return added;
    }

    std::vector<std::string> Leases() const {
        std::vector<std::string> leases;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            if (entry.path().filename().string().starts_with("qor.db-lease-")) leases.push_back(entry.path());
        }
        return leases;
    }
};

// Run by Child only.
TEST_F(Orphans, DISABLED_QueryInAnotherProcess) {
    const char* database = std::getenv(kDatabaseVariable);
    if (!database) GTEST_SKIP();
    context->SetDatabaseFilePath(database);
    // The view has 320 rows, so the inner count goes through 320^4, about ten billion,
    // combinations. Meanwhile the table and the SQL view of this query stay in the database.
    Query("SELECT Region, (SELECT COUNT(*) FROM Sales a, Sales b, Sales c, Sales d) FROM Sales");
}

TEST_F(Orphans, WhatAnEndedProcessLeftIsDroppedByTheNextAndNothingElse) {
    const std::string database = folder.Path("qor.db");
    PlainSqlite(database,
                "CREATE TABLE Targets (Region TEXT);"
                "CREATE VIEW targets_1_2_abcdefghijkl_view AS SELECT * FROM Targets;"
                "CREATE TABLE default_admin_sales_5 (Region TEXT, __batch_num_default_admin_sales_5 REAL)");
    // Includes the host's two tables and its view, whatever their names look like; all must
    // outlast the sweep.
    const Names own = Present();

    Child ended(database, folder.Path());
    const Names left = WaitForNew(own);
    // With the first child's names added, the second wait counts only what the second child makes.
    Names all = own;
    all.insert(left.begin(), left.end());
    Child running(database, folder.Path());
    const Names alive = WaitForNew(all);
    // Killed only now, since the second child's query could otherwise have swept away what the
    // first one left before this test looks.
    ended.Kill();
    all.insert(alive.begin(), alive.end());
    ASSERT_EQ(Present(), all);

    // This query does the sweep as well as giving the count. Its own table and view must be gone
    // afterwards too, as the expected set does not contain them.
    EXPECT_THAT(RowsOf("SELECT COUNT(*) FROM Sales"), testing::ElementsAre("320"));
    Names expected = own;
    expected.insert(alive.begin(), alive.end());
    EXPECT_EQ(Present(), expected);
    EXPECT_EQ(Leases().size(), 1U) << "the running one's: this process holds the file no longer";
    running.Kill();
}

/// How a process that is at work on the database may be seen by another.
enum class Sight { Link, Uri, LeaseRemoved, NoLease };

struct Live {
    const char* name;
    Sight sight;
};

// GoogleTest finds this by the namespace of Live and prints the name instead of the raw bytes.
void PrintTo(const Live& live, std::ostream* out) {
    *out << live.name;
}

class LiveProcess : public Orphans, public testing::WithParamInterface<Live> {};

TEST_P(LiveProcess, KeepsWhatItIsReading) {
    const std::string database = folder.Path("qor.db");
    std::string given = database;
    std::string childFolder = folder.Path();
    // Kept open, so that the log files of the database stay for the other user.
    sqlite3* held = nullptr;
    switch (GetParam().sight) {
        case Sight::Link:
            given = folder.Path("link.db");
            std::filesystem::create_symlink(database, given);
            break;
        case Sight::Uri: given = "file:" + database + "?cache=private"; break;
        case Sight::LeaseRemoved: break;
        case Sight::NoLease:
            // Only root may switch to another user in Child.
            if (geteuid() != 0) GTEST_SKIP() << "needs another user";
            PlainSqlite(database, "PRAGMA journal_mode = WAL; CREATE TABLE kept (x)");
            ASSERT_EQ(sqlite3_open(database.c_str(), &held), SQLITE_OK);
            // Opening alone does not touch the file; this read makes the connection use the log
            // files, which SQLite would remove when the last connection closes.
            ASSERT_EQ(sqlite3_exec(held, "SELECT * FROM kept", nullptr, nullptr, nullptr), SQLITE_OK);
            // Everyone may read and write these three files.
            for (const char* file : {"qor.db", "qor.db-wal", "qor.db-shm"}) {
                std::filesystem::permissions(
                    folder.Path(file), std::filesystem::perms::all & ~std::filesystem::perms::owner_exec &
                                           ~std::filesystem::perms::group_exec & ~std::filesystem::perms::others_exec);
            }
            // Others may enter and list the folder but not create files in it, so the child can
            // put no lease there.
            std::filesystem::permissions(folder.Path(),
                                         std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
            // The other user cannot write to the test's folder, so its temporary files need
            // another place.
            childFolder = std::filesystem::temp_directory_path();
            break;
    }
    const Names own = Present();
    Child running(given, childFolder, GetParam().sight == Sight::NoLease);
    const Names alive = WaitForNew(own);
    if (GetParam().sight == Sight::NoLease) {
        EXPECT_THAT(Leases(), IsEmpty());
    }
    if (GetParam().sight == Sight::LeaseRemoved) {
        ASSERT_EQ(Leases().size(), 1U);
        // The child keeps running; only the name of its lease disappears from the folder.
        for (const std::string& lease : Leases()) std::filesystem::remove(lease);
    }

    EXPECT_THAT(RowsOf("SELECT COUNT(*) FROM Sales"), testing::ElementsAre("320"));
    Names expected = own;
    expected.insert(alive.begin(), alive.end());
    EXPECT_EQ(Present(), expected);

    // Once it has ended, what it made goes with the next sweep, if anything tells that it has ended.
    running.Kill();
    EXPECT_THAT(RowsOf("SELECT COUNT(*) FROM Sales"), testing::ElementsAre("320"));
    // In these two cases no lease file is there to show that the process has ended, so its objects
    // stay. Through a link or a URI the lease is found, and only the host's own objects remain.
    const bool leftForGood = GetParam().sight == Sight::LeaseRemoved || GetParam().sight == Sight::NoLease;
    EXPECT_EQ(Present(), leftForGood ? expected : own);
    if (held) sqlite3_close(held);
}

// The last argument makes the name the test's suffix, as in
// Orphans/LiveProcess.KeepsWhatItIsReading/ThroughALink, so names must consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Orphans, LiveProcess,
                         testing::Values(Live{"ThroughALink", Sight::Link}, Live{"ThroughAUri", Sight::Uri},
                                         Live{"WhoseLeaseWasRemoved", Sight::LeaseRemoved},
                                         Live{"WithoutALease", Sight::NoLease}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace Vantrel::Qor::Testing
