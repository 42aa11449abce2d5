#include <algorithm>
#include <thread>

#include "query_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using testing::IsEmpty;

constexpr const char* kStatements[] = {
    "SELECT * FROM Sales",
    "SELECT Units + 0.1, *, 'text' FROM sales AS s WHERE s.Revenue > 200000",
    "SELECT * FROM Sales WHERE Region = 'Australia' OR Units < 0",
    "SELECT * FROM Sales WHERE Units < 0",
    "SELECT Units FROM Sales WHERE Region = 'Côte d''Ivoire' AND Product = 'Lock [Pro]' AND Units > 20",
    "SELECT * FROM Sales WHERE Region IN ('A;B', 'Top Left (NW)', 'A;B', '') AND '27\" Wheel' = Product",
    "SELECT * FROM Sales WHERE Region = 'Kenya' OR Region IN ('Japan', \"France\") OR Region = 'Japan'",
    "SELECT COUNT(*), SUM(Units) FROM Sales WHERE Region IN ('France', 'FR', 'Kenya')",
    "SELECT COUNT(*) FROM Sales WHERE Region IN ('FR', 'kenya', 'Japan ') OR Region = 'TopLeft(NW)'",
    "SELECT * FROM Sales WHERE Region = 'ÖSTERREICH' OR Region = 'Österreich' LIMIT 5",
    "SELECT COUNT(*) FROM Sales WHERE 'japan' = Region AND Product LIKE 'HELMET'",
    "SELECT COUNT(*) FROM Sales WHERE NOT Region BETWEEN 'Product' AND 'Units'",
    "SELECT COUNT(*) FROM Sales WHERE CASE Region WHEN 'Region' THEN 1 ELSE 0 END",
    "SELECT COUNT(*) FROM Sales WHERE '2019' = 1 = Year",
    "SELECT Units, 'Kenya' AS place FROM Sales WHERE Region = \"place\"",
    "SELECT * FROM Sales WHERE Region = 'Kenya' OR Product = 'Helmet'",
    "SELECT * FROM Sales WHERE Region IN ('Kenya', 'Japan') AND Region IN ('Japan', 'France')",
    "SELECT COUNT(*) FROM Sales WHERE Region <> 'Region' AND Year > '2018' AND Year <= '2020' AND Product NOT LIKE "
    "'%Bike'",
    "SELECT COUNT(*) FROM Sales WHERE NOT Region IN ('Kenya') AND Region NOT IN ('Japan') AND Product <> ''",
    "SELECT COUNT(*), SUM(Units) FROM Sales WHERE NOT Region NOT IN ('Kenya', 'Japan') AND NOT Year NOT IN "
    "(SELECT '2019')",
    "SELECT COUNT(*) FROM Sales WHERE Region = ''",
    "SELECT COUNT(*) FROM Sales WHERE Revenue > '100000' OR Units = '10'",
    "SELECT COUNT(*) FROM Sales WHERE Year IN (2018, 2019, 2020) AND Year > 2018",
    "SELECT SUM(Units) FROM Sales WHERE Region LIKE 'fr%' AND Product LIKE '%bike'",
    "SELECT * FROM Sales WHERE Region LIKE '%d''Iv%' AND Product LIKE '%?'",
    "SELECT COUNT(*) FROM Sales WHERE Product LIKE '_-Bike'",
    "SELECT * FROM Sales WHERE Region IN ('France', 'Narnia') AND Year = 2018",
    "SELECT COUNT(*) FROM Sales WHERE Year = 1999 OR Year = 2019.0",
    "SELECT COUNT(*) FROM Sales WHERE Region = 'Narnia'",
    "SELECT * FROM Sales WHERE Region LIKE 'C_te d''Ivoire' AND Product LIKE '%_'",
    "SELECT Region, SUM(Revenue) AS total FROM Sales GROUP BY Region HAVING total > 1100000 ORDER BY total DESC LIMIT "
    "3",
    "SELECT COUNT(*), SUM(Units) FROM Sales WHERE Region LIKE 'none%'",
    // Consolidations that the view leaves out would be counted with their children.
    "SELECT COUNT(*), SUM(Units) FROM Sales WHERE Region LIKE '%' AND Product LIKE '%e%'",
    "SELECT * FROM Sales LIMIT 3",
    "SELECT * FROM Sales LIMIT 0",
    "SELECT * FROM Sales LIMIT 3 OFFSET 200",
    "SELECT * FROM Sales WHERE Units > 100 LIMIT 4",
    "SELECT DISTINCT Product FROM Sales LIMIT 3",
    "SELECT COUNT(*), AVG(Revenue), MAX(Region) FROM Sales LIMIT 1",
    "SELECT * FROM (SELECT Revenue, Region r FROM Sales WHERE Region = 'Japan' LIMIT 9) q WHERE Revenue > 50000",
    "SELECT Units / (SELECT SUM(Units) FROM Sales) FROM Sales WHERE Region = 'Japan' LIMIT 2",
    "SELECT a.Year, SUM(a.Units - b.Units) FROM Sales a JOIN Sales b ON a.Product = b.Product AND a.Year = b.Year "
    "WHERE a.Region = 'Japan' AND b.Region = 'Kenya' GROUP BY 1",
    "SELECT Units FROM Sales WHERE Region = 'Japan' EXCEPT SELECT Units FROM Sales WHERE Region = 'Kenya'",
    "SELECT * FROM Sales s JOIN Targets t ON s.Region = t.Region WHERE s.Product = 'Helmet' AND t.Region = 'Japan'",
    "SELECT t.Region, Units FROM Sales s RIGHT JOIN Targets t ON s.Region = t.Region WHERE s.Product = 'Helmet'",
    "SELECT COUNT(*) FROM Sales WHERE Region IN (SELECT Region FROM Targets WHERE Goal > 1.5)",
};

constexpr const char* kTargets[] = {"CREATE TABLE Targets (Region TEXT, Goal DOUBLE)",
                                    "INSERT INTO Targets VALUES ('Japan', 2.5)",
                                    "INSERT INTO Targets VALUES ('Mars', 1)"};

Rows sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

/// Batched, cached, mapped.
class SameRows : public QueryFixture, public testing::WithParamInterface<std::tuple<bool, bool, bool>> {};

TEST_P(SameRows, AsPlainSqlite) {
    const auto [batched, cached, mapped] = GetParam();
    if (batched) config->ViewChunkSize = 170;
    if (cached) EnableCache();
    if (mapped) EnableMappings();
    for (const char* statement : kTargets) {
        RowsOf(statement);
        Expected(statement);
    }

    for (const std::string sql : kStatements) {
        SCOPED_TRACE(sql);
        // A selection lists members in its own order.
        const bool isOrdered = sql.find(" IN (") == std::string::npos && sql.find("JOIN") == std::string::npos;
        const auto expect_same = [&] {
            const Rows rows = RowsOf(sql);
            EXPECT_EQ(isOrdered ? rows : sorted(rows), isOrdered ? Expected(sql) : sorted(Expected(sql)));
        };
        expect_same();
        if (!cached) continue;
        server.ClearLog();
        expect_same();
        EXPECT_THAT(server.Lines(), IsEmpty());
    }
    EXPECT_THAT(Objects(),
                testing::Each(testing::AnyOf("Targets", testing::StartsWith(cached ? "default_admin_" : "?"))));
    EXPECT_THAT(server.TemporarySubsets(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Roads, SameRows, testing::Combine(testing::Bool(), testing::Bool(), testing::Bool()));

class Paging : public QueryFixture, public testing::WithParamInterface<bool> {};

TEST_P(Paging, AddsUpToTheWholeView) {
    if (GetParam()) config->ViewChunkSize = 50;
    EnableCache();
    const std::string sql = "SELECT * FROM Sales WHERE Year IN (2019, 2020, 2021)";
    const Rows whole = Expected(sql);
    const Answer metadata = Query("[vexlink.metadata=true]" + sql);
    ASSERT_TRUE(metadata.success) << metadata.message;
    EXPECT_THAT(metadata.text, testing::HasSubstr(R"("Rows":[],"CellsetID":")" + metadata.cellsetId +
                                                  R"(","RowCount":240},"ErrorInfo")"));

    server.Cube("Sales").Set({"Japan", "Helmet", "2020", "Units"}, 1.0);
    const auto page = [&](int skip) {
        return RowsOf("[vexlink.cellset_id=" + metadata.cellsetId +
                      ";vexlink.limit=70;vexlink.skip=" + std::to_string(skip) + "] " + sql);
    };
    Rows pages;
    for (int skip = 0; skip < metadata.rowCount + 70; skip += 70) {
        for (std::string& row : page(skip)) pages.push_back(std::move(row));
    }
    EXPECT_EQ(pages, whole);

    EXPECT_EQ(server.OpenCellsets(), 1U);
    EXPECT_EQ(
        Query("[vexlink.delete=true;vexlink.cellset_id=" + metadata.cellsetId + "] not SQL").text,
        R"({"ErrorInfo" : {"Success":true,"ErrorCode":"","Details":"","Message":"","Method":"","StackTrace":""}})");
    EXPECT_EQ(server.Last().Line(), "DELETE Cellsets('" + metadata.cellsetId + "')");
    EXPECT_EQ(server.OpenCellsets(), 0U);
    EXPECT_EQ(Query("[vexlink.cellset_id=" + metadata.cellsetId + ";vexlink.limit=70;vexlink.skip=70] " + sql).code,
              "ERR_VIEW_CELLSETUNKNOWN");
    EXPECT_TRUE(Query("[vexlink.delete=true;vexlink.cellset_id=" + metadata.cellsetId + "]").success) << "again";
    EXPECT_EQ(RowsOf("[vexlink.delete=true;vexlink.limit=0;vexlink.skip=238]" + sql),
              Rows(whole.end() - 2, whole.end()));
    EXPECT_EQ(server.OpenCellsets(), 0U);
    EXPECT_THAT(Objects(), IsEmpty());
}

TEST_P(Paging, NeverReadsAnotherCellsetOrAFreshViewInPlaceOfTheOneNamed) {
    if (GetParam()) config->ViewChunkSize = 50;
    const std::string sql = "SELECT * FROM Sales WHERE Year = 2018";
    const Rows before = Expected(sql);
    const std::string id = Query("[vexlink.metadata=true]" + sql).cellsetId;
    server.Cube("Sales").Set({"France", "Helmet", "2018", "Units"}, 1.0);
    ASSERT_NE(RowsOf(sql), before);
    EXPECT_EQ(RowsOf("[vexlink.cellset_id=" + id + "]" + sql), before);

    const auto code_of = [&](const std::string& cellset, const std::string& statement) {
        const Answer answer = Query("[vexlink.cellset_id=" + cellset + "]" + statement);
        EXPECT_THAT(answer.rows, IsEmpty());
        return answer.code;
    };
    EXPECT_EQ(code_of(id, "SELECT * FROM Sales WHERE Year = 2020"), "ERR_VIEW_CELLSETOTHER");
    EXPECT_EQ(code_of("nothing", sql), "ERR_VIEW_CELLSETUNKNOWN");
    Start();
    EXPECT_EQ(code_of(id, sql), "ERR_VIEW_CELLSETUNKNOWN") << "in another session";
    const std::string kept = Query("[vexlink.metadata=true]" + sql).cellsetId;
    server.ExpireSessions();
    EXPECT_EQ(code_of(kept, sql), "ERR_VIEW_CELLSETUNKNOWN") << "lost with its session";
}

TEST_P(Paging, CutsThePageBeforeTheStatementsOwnLimit) {
    if (GetParam()) config->ViewChunkSize = 2;
    for (const char* skip : {"0", "10", "318"}) {
        EXPECT_EQ(RowsOf(std::string("[vexlink.limit=5;vexlink.skip=") + skip + "] SELECT Units FROM Sales LIMIT 3"),
                  Expected(std::string("SELECT Units FROM Sales LIMIT 3 OFFSET ") + skip))
            << skip;
    }
}

INSTANTIATE_TEST_SUITE_P(Batched, Paging, testing::Bool());

TEST_F(QueryFixture, SixteenThreadsOfSeveralUsersEachGetTheirOwnAnswer) {
    constexpr int kUsers = 4;
    const auto statement = [](int thread, int round) {
        const std::string year = std::to_string(2018 + (thread / kUsers + round) % 2);
        return std::string(round % 2 ? "SELECT * " : "SELECT Region, SUM(Units) ") + "FROM Sales WHERE Year = " + year +
               (round % 2 ? " AND Units > 50" : " AND Units > 0 GROUP BY 1");
    };
    const char* const hidden[kUsers] = {"France", "Germany", "Kenya", "Japan"};

    EnableCache();
    config->ViewChunkSize = 50;
    std::vector<std::unique_ptr<Corlen>> clients;
    std::vector<std::shared_ptr<Managed::RequestContextNet>> requests;
    for (int user = 0; user < kUsers; ++user) {
        const std::string name = "user" + std::to_string(user);
        server.AddUser({name, "pw", {"Everyone"}, "passport-" + name});
        server.Cube("Sales").HideFrom(name, "Region", hidden[user]);
        clients.push_back(std::make_unique<Corlen>(host().language, host().logger));
        clients.back()->Initialize(host().config, host().cache, "Default");
        clients.back()->UpdateConnection(name, "", "", "passport-" + name);
        requests.push_back(std::make_shared<Managed::RequestContextNet>());
        requests.back()->SetDatabaseFilePath(folder.Path("qor.db"));
        requests.back()->SetUserId(name);
    }

    Expected("SELECT 1");
    std::vector<std::jthread> threads;
    threads.reserve(16);
    for (int thread = 0; thread < 16; ++thread) {
        threads.emplace_back([&, thread] {
            const int user = thread % kUsers;
            for (int round = 0; round < 4; ++round) {
                const std::string sql = statement(thread, round);
                const Answer answer = Query(*clients[user], requests[user], sql);
                Rows expected = Expected(sql);
                std::erase_if(expected, [&](const std::string& row) { return row.starts_with(hidden[user]); });
                EXPECT_EQ(answer.message, "");
                EXPECT_EQ(answer.rows, expected) << sql;
            }
        });
    }
    threads.clear();
    EXPECT_THAT(Objects(), testing::Each(testing::StartsWith("default_user")));
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
