/*
 * Runs SQL on a database file in a temporary folder and checks the answers, the errors and what is
 * left in the file and beside it. A test usually writes through one connection and reads through
 * another, so that what it sees was committed. insert_rows, which does its work in one
 * transaction, is the common way to provoke a failure halfway. Later fixtures add to the first:
 * one plants objects through a raw SQLite handle to see them swept, the other puts a name filter
 * on a connection and compares the failures.
 */
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <latch>
#include <limits>
#include <thread>

#include "foundation/escape.h"
#include "foundation/strings.h"
#include "foundation/variant.h"
#include "platform/clock.h"
#include "sql/database/database_client.h"
#include "sql/database/owners.h"
#include "support/support.h"

namespace Vantrel::Qor::Utils {
namespace {

using Testing::ErrorOf;
using testing::HasSubstr;

// TearDown runs while client still exists, so its check for the log also shows that an idle plain
// client holds no connection. Connections and statements that a test keeps in local variables are
// gone by then.
class Database : public testing::Test {
protected:
    // Gives the first column of the first row. A null and the text 'NULL' look alike here, and a
    // query without rows throws std::out_of_range.
    std::string Value(const std::string& sql) const { return client.RunQuery(sql).rows.at(0).at(0).value_or("NULL"); }

    // The last connection to close removes the write-ahead log.
    void TearDown() override { EXPECT_FALSE(std::filesystem::exists(folder.Path("local.db-wal"))); }

    // Must stay above client, whose initializer asks it for the path.
    Testing::TempDir folder;
    DatabaseClient client{folder.Path("local.db"), Testing::English(), nullptr};
};

// The journal mode is stored in the file, but synchronous and busy_timeout belong to a connection
// and start from SQLite's defaults on each new one. Seeing them here shows that they are set on
// opening.
TEST_F(Database, ConfiguresEveryConnection) {
    EXPECT_EQ(Value("pragma journal_mode"), "wal");
    EXPECT_EQ(Value("pragma synchronous"), "0");
    EXPECT_EQ(Value("pragma busy_timeout"), "30000");
}

TEST_F(Database, ExecuteRunsTheFirstStatementOnly) {
    // A text without any statement is no failure, and the row of a select is dropped.
    for (const char* nothing : {"", "  ", "-- note", "select 1"}) client.Execute(nothing);
    client.Execute("create table a (x); create table b (x)");
    EXPECT_TRUE(client.TableExists("a"));
    EXPECT_FALSE(client.TableExists("b"));

    // RETURNING makes the insert yield a row. The row must be stored nevertheless, as the count of
    // 1 below confirms.
    client.Execute("insert into a values (1) returning x");
    using namespace std::string_literals;
    // The s suffix keeps what follows the NUL in the string. Were the text cut there, "delete from
    // a" would run and empty the table, and the count below would be 0.
    EXPECT_RAISES("ERR_SQL_QUERY", client.Execute("delete from a\0 where x = 2"s));
    EXPECT_EQ(Value("select count(*) from a"), "1");
}

TEST_F(Database, RunQueryGivesNamesAndTexts) {
    const QueryTable table = client.RunQuery("select 1 as a, null as b union all select 2.5, ''");
    EXPECT_THAT(table.columns, testing::ElementsAre("a", "b"));
    // A null is nullopt and an empty text is "", so the two stay apart.
    EXPECT_EQ(table.rows, (decltype(table.rows){{"1", std::nullopt}, {"2.5", ""}}));
    // Without rows there are no column names either, so a caller cannot learn them from an empty
    // result.
    EXPECT_TRUE(client.RunQuery("select 1 where 0").columns.empty());
}

TEST_F(Database, FailuresCarryTheEnginesText) {
    // By default SQLite takes a double-quoted name that matches no column for a text. The error
    // shows that this is switched off, so misspelt names are noticed.
    const Error error = ErrorOf([&] { client.Execute("select \"misspelt\""); });
    EXPECT_EQ(error.code, "ERR_SQL_QUERY");
    EXPECT_EQ(error.section, Section::SQL);
    EXPECT_EQ(error.message, "no such column: misspelt");

    // Building the client and using it both happen inside ErrorOf, so a failure to open is caught
    // at whichever of the two it arises.
    const auto message_for = [](const std::string& path) {
        return ErrorOf([&] { DatabaseClient(path, nullptr, nullptr).Execute("create table t (x)"); }).message;
    };
    EXPECT_EQ(message_for(folder.Path("missing/local.db")), "unable to open database file");
    EXPECT_EQ(message_for(folder.Write("text.db", std::string(4096, 'x'))), "file is not a database");
}

TEST_F(Database, TableOperationsTakeAnyName) {
    const std::string name = Testing::kAwkwardName;
    client.Execute("create table first as select 7 as x");
    client.Execute("create view over_first as select x from first");
    client.Execute("create view broken as select x from gone");
    client.Execute("create table second (x)");

    // The view called broken refers to a table that does not exist, and this must not stop the
    // renaming. The view over_first has to follow to the new name, which the 7 read through it
    // proves.
    client.RenameTable("first", name);
    EXPECT_TRUE(client.TableExists(name));
    // Names are compared with their case. The awkward name must therefore contain a capital, or
    // this would contradict the check above.
    EXPECT_FALSE(client.TableExists(ToLower(name)));
    EXPECT_FALSE(client.TableExists("over_first"));
    EXPECT_EQ(Value("select x from over_first"), "7");
    EXPECT_THAT(ErrorOf([&] { client.RenameTable("second", name); }).message, HasSubstr("already another table"));
    EXPECT_RAISES("ERR_SQL_QUERY", client.RenameTable("first", "third"));

    // The second round deletes what is already gone, which must pass without an error.
    for (int again = 0; again < 2; ++again) {
        client.Delete(name);
        client.DeleteView("over_first");
    }
    EXPECT_EQ(Value("select group_concat(name) from sqlite_master"), "broken,second");
}

TEST_F(Database, BoundValuesKeepTheirMeaning) {
    // quote() writes a value as an SQL literal and so shows how it was stored. An empty text is
    // bound as null. 9007199254740993 is 2^53 + 1, which would end in 2 had it passed through a
    // double. 10^19 is above the largest signed 64-bit integer, about 9.22 * 10^18, and becomes a
    // real.
    const std::pair<Variant, const char*> cases[] = {
        {"O'Hara", "'O''Hara'"},
        {"", "NULL"},
        {2.5, "2.5"},
        {true, "1"},
        {false, "0"},
        {-7, "-7"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::uint32_t{4'000'000'000}, "4000000000"},
        {std::uint64_t{9'007'199'254'740'993}, "9007199254740993"},
        {std::uint64_t{10'000'000'000'000'000'000U}, "1.0e+19"},
        {Variant::Null(), "NULL"},
        {Variant(), "NULL"},
    };
    // The connection is a temporary that ends with this line, so the statement itself has to keep
    // the database open.
    Statement echo = client.Open().Prepare("select quote(?)");
    for (const auto& [value, expected] : cases) {
        // Parameters count from 1 but columns from 0. With a single parameter, both 2 and 0 are
        // out of range below.
        echo.BindValue(Variant(value), 1);
        ASSERT_TRUE(echo.Next());
        EXPECT_EQ(echo.Text(0), expected);
        // Reaching the end finishes the run, after which the same statement takes the next value.
        EXPECT_FALSE(echo.Next());
    }
    EXPECT_RAISES("ERR_SQL_QUERY", echo.BindValue("text", 2));
    EXPECT_RAISES("ERR_SQL_QUERY", echo.BindValue(1.5, 0));
}

TEST_F(Database, RowsComeTypedAndExact) {
    Statement query = client.Open().Prepare("select 9007199254740993, 0.1 + 0.2, 'a', null");
    ASSERT_TRUE(query.Next());
    EXPECT_THAT(
        (std::array{query.Type(0), query.Type(1), query.Type(2), query.Type(3)}),
        testing::ElementsAre(StorageClass::Integer, StorageClass::Real, StorageClass::Text, StorageClass::Null));
    EXPECT_EQ(query.Int64(0), 9007199254740993);
    // Both sides add the same two doubles, so they must agree to the last bit. Passing through a
    // shorter text would lose digits.
    EXPECT_EQ(query.Double(1), 0.1 + 0.2);
}

// Inserts 1 to count in one transaction. When a step throws, batch is destroyed without
// EndTransaction and the rows are rolled back. The statement is declared after batch and is
// therefore destroyed before it, so it is finished when the rollback comes.
void insert_rows(Connection connection, const std::string& table, int count) {
    Transaction batch = connection.BeginTransaction();
    Statement insert = connection.Prepare("insert into " + table + " values (?)");
    for (int row = 1; row <= count; ++row) {
        insert.BindValue(row, 1);
        insert.StepStatement();
    }
    batch.EndTransaction();
}

TEST_F(Database, AFailedBatchLeavesNothing) {
    client.Execute("create table t (x check (x < 3))");
    // Rows 1 and 2 pass the check and row 3 fails. The later batch of two brings the count to 2;
    // it would be 4 had the first batch left its rows.
    EXPECT_THAT(ErrorOf([&] { insert_rows(client.Open(), "t", 3); }).message, HasSubstr("CHECK constraint"));
    // Here it is Prepare that fails, when the transaction has already begun. If that stayed open,
    // the next batch could meet its lock.
    EXPECT_RAISES("ERR_SQL_QUERY", insert_rows(client.Open(), "missing", 1));
    insert_rows(client.Open(), "t", 2);
    EXPECT_EQ(Value("select count(*) from t"), "2");
}

TEST_F(Database, AFailedBeginOrCommitRaisesAndRollsBack) {
    // A deferred foreign key is checked at the commit. The row (1, 2) has no parent 2, so its
    // insert passes and EndTransaction fails.
    client.Execute("create table t (id primary key, parent references t deferrable initially deferred)");
    Connection connection = client.Open();
    // The setting belongs to this connection and has no effect inside a transaction, so it comes
    // before BeginTransaction.
    connection.Execute("pragma foreign_keys = on");
    {
        Transaction batch = connection.BeginTransaction();
        // SQLite has no nested BEGIN. The refused one must leave the outer transaction open for
        // the insert that follows.
        EXPECT_RAISES("ERR_SQL_QUERY", (void)connection.BeginTransaction());
        connection.Execute("insert into t values (1, 2)");
        EXPECT_RAISES("ERR_SQL_QUERY", batch.EndTransaction());
    }
    // Asks on the same connection, which would still see its own uncommitted row. SQLite keeps a
    // transaction open when its commit fails on a foreign key, so the end of batch must have
    // rolled it back.
    EXPECT_FALSE(connection.Prepare("select * from t").Next());
}

TEST_F(Database, AFullDiskRaises) {
    client.Execute("create table t (x)");
    Connection connection = client.Open();
    connection.Execute("pragma max_page_count = 3");
    // The page limit holds for this connection alone, so this very one is handed over. The schema
    // and the table's root take two of the three pages, and 5000 rows do not fit in the rest.
    EXPECT_EQ(ErrorOf([&] { insert_rows(std::move(connection), "t", 5000); }).message, "database or disk is full");
    EXPECT_EQ(Value("select count(*) from t"), "0");
}

TEST_F(Database, AReadOnlyFileRaisesOnWriting) {
    client.Execute("create table t as select 1 as x");
    // Permissions do not bind the superuser; a write version from the future makes the file read-only for anyone.
    std::string content = folder.Read("local.db");
    // Offset 18 of the SQLite header is the write version and offset 19 the read version, which
    // stays as it was, so reading still works. Editing the file directly needs every connection
    // closed, with the log's content already moved into it.
    content.at(18) = 3;
    folder.Write("local.db", content);

    EXPECT_EQ(Value("select x from t"), "1");
    EXPECT_THAT(ErrorOf([&] { insert_rows(client.Open(), "t", 1); }).message, HasSubstr("readonly"));
    EXPECT_THAT(ErrorOf([&] { client.Delete("t"); }).message, HasSubstr("readonly"));
}

TEST_F(Database, SixteenThreadsShareAFreshFile) {
    constexpr int kThreads = 16;
    // Runs everything twice, first with a connection opened for each call and then with a pool
    // that the threads share.
    for (const DatabaseClient& shared : {client, client.Pooled()}) {
        // Each step goes through the client and may get another connection, so it relies on the
        // step before being committed. Everything made is removed again, which lets a round reuse
        // its names.
        const auto request = [&](const std::string& table, int rows) {
            shared.Execute("create table " + table + " (x)");
            shared.Execute("create view " + table + "_view as select count(*) from " + table);
            insert_rows(shared.Open(), table, rows);
            EXPECT_EQ(shared.RunQuery("select * from " + table + "_view").rows.at(0).at(0), std::to_string(rows));
            shared.RenameTable(table, table + "_cached");
            shared.Delete(table + "_cached");
            shared.DeleteView(table + "_view");
        };
        // Holds the threads until all sixteen have started, so that their first openings of the
        // file coincide.
        std::latch start(kThreads);
        std::vector<std::jthread> threads;
        for (int id = 0; id < kThreads; ++id) {
            threads.emplace_back([&, id] {
                start.arrive_and_wait();
                for (int round = 0; round < 4; ++round) {
                    // ErrorOf also keeps the error inside the thread; an exception that left a
                    // jthread's function would end the process.
                    EXPECT_EQ(ErrorOf([&] { request("t" + std::to_string(id), 20 + id); }).message, "");
                }
            });
        }
        // Destroying a jthread joins it. This must come before the count, and before the latch and
        // the lambdas that the threads refer to go out of scope.
        threads.clear();
        EXPECT_EQ(Value("select count(*) from sqlite_master"), "0");
    }
}

// A temporary table lives only on the connection that made it, so it shows which connection the next Open gives.
TEST_F(Database, APooledClientHandsOutOnlyConnectionsAsNew) {
    const DatabaseClient pooled = client.Pooled();
    const auto mark = [](Connection connection) { connection.Execute("create temp table mark (x)"); };
    const auto marked = [](const DatabaseClient& database) {
        return database.RunQuery("select count(*) from temp.sqlite_master where name = 'mark'").rows.at(0).at(0) == "1";
    };
    // Tells whether a connection went back to the pool after use. The inner block ends first,
    // since a connection is returned when it is destroyed. Closing the idle ones afterwards keeps
    // a marked connection from reaching the next case.
    const auto kept_after = [&](const std::function<void(Connection&)>& use) {
        {
            Connection connection = pooled.Open();
            connection.Execute("create temp table mark (x)");
            use(connection);
        }
        const bool kept = marked(pooled);
        pooled.CloseIdleConnections();
        return kept;
    };

    EXPECT_TRUE(kept_after([](Connection&) {}));
    EXPECT_TRUE(kept_after([](Connection& connection) { EXPECT_TRUE(connection.Prepare("select 1").Next()); }));
    EXPECT_TRUE(
        kept_after([](Connection& connection) { ErrorOf([&] { connection.Execute("select \"misspelt\""); }); }));
    // The filter admits every name, yet the connection is not reused, because a later user would
    // inherit it.
    EXPECT_FALSE(
        kept_after([](Connection& connection) { connection.Restrict([](std::string_view) { return true; }); }));
    // The transaction is still open when the connection is given back. Handing it out again would
    // put a stranger's work inside it.
    EXPECT_FALSE(kept_after([](Connection& connection) { connection.Execute("begin"); }));

    // Copies share the pool. A client that is stopped or hurried otherwise keeps none, nor does a plain one.
    mark(pooled.Open());
    const DatabaseClient copy = pooled;
    EXPECT_FALSE(marked(pooled.StoppedBy(nullptr)));
    EXPECT_FALSE(marked(pooled.HurriedBy({})));
    EXPECT_FALSE(marked(client));
    // Comes after the three refusals to show that the marked connection was idle all along, so
    // they really were given others.
    EXPECT_TRUE(marked(copy));
    // A connection in use is not handed out again.
    const Connection held = pooled.Open();
    EXPECT_FALSE(marked(pooled));
}

/// A file beside which processes leave what they made when they end midway: their lease, and a table and SQL view
/// named with their token.
class Leftovers : public Database {
protected:
    // The raw connection has to close first, since the write-ahead log goes with the last
    // connection and the base class checks that it is gone.
    void TearDown() override {
        if (_other) sqlite3_close(_other);
        Database::TearDown();
    }

    /// What a process that ended left; its lease is free. Made past this process, which would sweep it at once.
    void Leave(const std::string& token, const std::string& stem, bool withTable = true) {
        const std::string table = stem + "_1_2_" + token;
        // SQLite does not look for the table when a view is created, so without the table this
        // leaves a view over nothing.
        std::string sql = "CREATE VIEW " + QuoteSqlName(table + "_view") + " AS SELECT * FROM " + QuoteSqlName(table);
        if (withTable) {
            sql = "CREATE TABLE " + QuoteSqlName(table) + " (x, " + QuoteSqlName("__batch_num_" + table) + " REAL);" +
                  sql;
        }
        Other(sql);
        folder.Write("local.db-lease-" + token, "");
    }

    /// Runs on a connection that the library knows nothing of, as another process's would be.
    void Other(const std::string& sql) {
        // Opened at the first use and then kept, so that a transaction begun in one call can be
        // committed in a later one.
        if (!_other) {
            ASSERT_EQ(sqlite3_open(client.DatabaseFile().c_str(), &_other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(_other, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        // A failed ASSERT leaves just this function; the test that called it goes on.
        ASSERT_EQ(sqlite3_exec(_other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(_other);
    }

    // The query opens a connection, and that sweeps before it runs. The answer is therefore what a
    // sweep left, and "NULL" when nothing is there.
    std::string Objects() const { return Value("select group_concat(name, ' ') from sqlite_master"); }

    std::vector<std::string> Leases() const {
        std::vector<std::string> leases;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename();
            // The prefix has 15 characters, so what remains is the token.
            if (name.starts_with("local.db-lease-")) leases.push_back(name.substr(15));
        }
        std::ranges::sort(leases);
        return leases;
    }

private:
    sqlite3* _other = nullptr;
};

// Each DROP would wait while another connection writes; the next sweep finds the lock gone.
TEST_F(Leftovers, TheSweepWaitsForNoLock) {
    Leave("ended0000001", "a");
    // Takes the write lock at once. In WAL mode others can still read, so the query below succeeds
    // while a DROP could not.
    Other("BEGIN IMMEDIATE");
    const std::int64_t start = Platform::ClockMilliseconds();
    EXPECT_EQ(Value("select 1"), "1");
    // Connections wait up to 30000 ms for a lock, so one DROP that waited would far exceed this
    // limit.
    EXPECT_LT(Platform::ClockMilliseconds() - start, 1000);
    EXPECT_EQ(Objects(), "a_1_2_ended0000001 a_1_2_ended0000001_view");
    // The lease stays as long as the objects do, because it is what leads the next sweep to them.
    EXPECT_THAT(Leases(), testing::ElementsAre("ended0000001"));

    Other("COMMIT");
    EXPECT_EQ(Objects(), "NULL");
    EXPECT_THAT(Leases(), testing::IsEmpty());
}

// A view over a table that is gone cannot be examined: it is left, and the sweep goes on.
TEST_F(Leftovers, OneThatCannotBeExaminedStopsNoOther) {
    Leave("ended0000001", "a", false);
    Leave("ended0000002", "b");
    EXPECT_EQ(Objects(), "a_1_2_ended0000001_view");
    EXPECT_THAT(Leases(), testing::ElementsAre("ended0000001"));
}

// A process gives its lease up once it holds no connection to the file, unless something of its own is left there.
TEST_F(Leftovers, AProcessRemovesItsLeaseOnceItHoldsTheFileNoLonger) {
    {
        const Connection open = client.Open();
        EXPECT_EQ(Leases().size(), 1U);
    }
    EXPECT_THAT(Leases(), testing::IsEmpty());

    const std::string table = UniqueObjectName("t");
    client.Execute("create table " + table + " (x)");
    // No connection is open any more, but the table is, so the lease must remain. Deleting the
    // table removes the last reason for it.
    EXPECT_EQ(Leases().size(), 1U);
    client.Delete(table);
    EXPECT_THAT(Leases(), testing::IsEmpty());
}

// The tables are made through the unrestricted client. The view window_on has a name that the
// filter admits but reads from a table that it refuses.
class RestrictedDatabase : public Database {
protected:
    void SetUp() override {
        client.Execute("create table secret (x primary key)");
        client.Execute("insert into secret values (42)");
        client.Execute("create table mine (x primary key)");
        client.Execute("create view window_on as select x from secret");
    }

    // Gives "" when the statement passes. Each call restricts a connection of its own, so
    // statements see each other's work through the file. The filter lowers the name first, because
    // SQLite finds SECRET and secret to be the same table.
    std::string FailureOf(const std::string& sql) const {
        Connection connection = client.Open();
        connection.Restrict([](std::string_view name) { return !ToLower(name).starts_with("secret"); });
        return ErrorOf([&] { connection.Execute(sql); }).message;
    }
};

TEST_F(RestrictedDatabase, AdmitsWorkOnOwnTables) {
    // The order matters, as each statement builds on those before. The row 1 goes from other into
    // mine, the update makes it 2, and copy takes that 2, which is checked at the end.
    for (const char* sql : {"create table other (x primary key, y)", "insert into other values (1, ucase('a'))",
                            "insert into mine select x from other", "update mine set x = x + 1",
                            "create table copy as select * from mine", "create view v as select * from copy",
                            "select count(*) from v natural join mine", "delete from other", "drop view v",
                            "drop table other", "drop table if exists other", " "}) {
        EXPECT_EQ(FailureOf(sql), "") << sql;
    }
    EXPECT_EQ(Value("select x from copy"), "2");
}

TEST_F(RestrictedDatabase, RefusesEveryRoadToOthers) {
    // Attaching the file again would make its tables reachable under a second schema name.
    const std::string attach = "attach " + QuoteSqlText(client.DatabaseFile()) + " as again";
    for (const char* sql :
         {"create table secret2 (x)", "alter table mine rename to secret2", "select name from sqlite_master",
          "select count(*) from sqlite_schema", "create table names as select name from sqlite_master",
          "select name from dbstat", "select * from pragma_table_list", "pragma writable_schema = on",
          "create trigger t after insert on mine begin delete from secret; end", "vacuum", attach.c_str()}) {
        EXPECT_THAT(FailureOf(sql), testing::AnyOf(HasSubstr("authoriz"), HasSubstr("prohibited"))) << sql;
    }
    EXPECT_THAT(FailureOf("delete from sqlite_master"), HasSubstr("may not be modified"));
    EXPECT_EQ(Value("select x from secret"), "42");
}

// Or the answer would tell whether there is such a table, and what its columns are.
TEST_F(RestrictedDatabase, AnswersForAnotherTableAsIfThereWereNone) {
    // Has the same table and view but no secret. The expected messages come from running each
    // statement here, so they follow SQLite's wording, whatever it is.
    const DatabaseClient without{folder.Path("without.db"), Testing::English(), nullptr};
    without.Execute("create table mine (x primary key)");
    without.Execute("create view window_on as select x from secret");
    for (const char* sql : {"select x from secret",
                            "select y from secret",
                            "select secret.y from mine, secret",
                            "select count(*) from SECRET",
                            "select * from \"Secret\"",
                            "select * from sqlite_master, secret",
                            "select * from main.secret",
                            "select * from window_on",
                            "select 1 where 42 in secret",
                            "select mine.x from mine natural join secret",
                            "select mine.x from mine join secret using (x)",
                            "insert into mine select * from secret",
                            "insert into secret values (1)",
                            "update secret set x = 0",
                            "update secret set y = 1",
                            "create index i on secret (x)",
                            "create index i on mine (x, secret.x)",
                            "delete from secret",
                            "drop table secret",
                            "drop view secret",
                            "drop table if exists secret",
                            "drop view if exists secret"}) {
        // For the "if exists" forms both sides are "", so the message alone would not show a table
        // that was dropped. The value read at the end does.
        EXPECT_EQ(FailureOf(sql), ErrorOf([&] { without.Execute(sql); }).message) << sql;
    }
    EXPECT_EQ(Value("select x from secret"), "42");
}

TEST_F(RestrictedDatabase, AFiltersExceptionReachesTheCaller) {
    Connection connection = client.Open();
    // The return type is written out because a lambda that merely throws would be deduced as void.
    // SQLite calls the filter from C code, yet the exception must arrive with its own type and not
    // as an SQL error.
    connection.Restrict([](std::string_view) -> bool { throw std::domain_error("filter"); });
    EXPECT_THROW(connection.Execute("select x from mine"), std::domain_error);
}

}  // namespace
}  // namespace Vantrel::Qor::Utils
