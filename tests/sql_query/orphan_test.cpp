#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "query_fixture.h"

extern char** environ;

namespace Vantrel::Qor::Testing {
namespace {

constexpr const char* kDatabaseVariable = "QOR_TEST_ORPHANS_DATABASE";

using Names = std::set<std::string>;

/// Another process of this program, which runs the endless query of DISABLED_QueryInAnotherProcess on a database file.
class Child {
public:
    Child(const std::string& database, const std::string& folder) {
        std::vector<std::string> strings = {"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                            "--gtest_filter=Orphans.DISABLED_QueryInAnotherProcess"};
        std::vector<std::string> variables = {std::string(kDatabaseVariable) + "=" + database, "TMPDIR=" + folder};
        for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
        std::vector<char*> arguments;
        for (std::string& text : strings) arguments.push_back(text.data());
        arguments.push_back(nullptr);
        std::vector<char*> environment;
        for (std::string& text : variables) environment.push_back(text.data());
        environment.push_back(nullptr);
        _pid = fork();
        if (_pid == 0) {
            execve(arguments[0], arguments.data(), environment.data());
            _exit(127);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }

    /// As a crash would end it.
    void Kill() {
        if (_pid <= 0) return;
        kill(_pid, SIGKILL);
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
            added.clear();
            std::ranges::set_difference(Present(), before, std::inserter(added, added.end()));
            return added.size() == 2;
        }));
        return added;
    }
};

// Run by Child only.
TEST_F(Orphans, DISABLED_QueryInAnotherProcess) {
    const char* database = std::getenv(kDatabaseVariable);
    if (!database) GTEST_SKIP();
    context->SetDatabaseFilePath(database);
    Query("SELECT Region, (SELECT COUNT(*) FROM Sales a, Sales b, Sales c, Sales d) FROM Sales");
}

TEST_F(Orphans, WhatAnEndedProcessLeftIsDroppedByTheNextAndNothingElse) {
    const std::string database = folder.Path("qor.db");
    PlainSqlite(database,
                "CREATE TABLE Targets (Region TEXT);"
                "CREATE VIEW targets_1_2_abcdefghijkl_view AS SELECT * FROM Targets;"
                "CREATE TABLE default_admin_sales_5 (Region TEXT, __batch_num_default_admin_sales_5 REAL)");
    const Names own = Present();

    Child ended(database, folder.Path());
    const Names left = WaitForNew(own);
    Names all = own;
    all.insert(left.begin(), left.end());
    Child running(database, folder.Path());
    const Names alive = WaitForNew(all);
    ended.Kill();
    all.insert(alive.begin(), alive.end());
    ASSERT_EQ(Present(), all);

    EXPECT_THAT(RowsOf("SELECT COUNT(*) FROM Sales"), testing::ElementsAre("320"));
    Names expected = own;
    expected.insert(alive.begin(), alive.end());
    EXPECT_EQ(Present(), expected);
    std::size_t leases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        leases += entry.path().filename().string().starts_with("qor.db-lease-");
    }
    EXPECT_EQ(leases, 2U) << "this process's and the running one's";
    running.Kill();
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
