/*
 * Checks that a SELECT over a cube view gives the same rows as reading the view directly, whether
 * the read is paged, batched, cached or run beside another, and that a failed one leaves no trace.
 * Request() turns SQL text into a context whose listener calls collect(); the read then fills a
 * database table batch by batch, and collect() queries it and appends to the test's Answer. Tests
 * set the shared definition and the global batch size before they read. Schema() shows afterwards
 * what is left in the database file.
 */
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <future>

#include "foundation/escape.h"
#include "foundation/numbers.h"
#include "objects/reply_cells.h"
#include "odata/data_request.h"
#include "sql/database/database_client.h"
#include "sql/syntax/sql_parser.h"
#include "view_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using Objects::ViewRequestContext;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Keeps at most one table and one view's metadata, and counts the leases.
struct OneViewCache : Objects::DataCacheInterface {
    // Ending a lease drops no table. Its use count alone tells a test whether a read still holds
    // it.
    struct Lease : Objects::CachedViewLease {
        std::string TableName() const override { return "kept"; }
    };

    bool IsEnabled() const override { return true; }
    bool Serves(const TM1API::TM1ODataAPI&) const override { return false; }
    // Ignores the context and returns whatever was added last, so a test should cache just one
    // view. Until AddViewCache() has run this is null, and the read has to go to the server.
    std::shared_ptr<Objects::CachedViewLease> GetCachedView(const ViewRequestContext&) override { return lease; }
    // Takes over the freshly written table by renaming it, so Schema() then lists "kept" instead
    // of the writer's own name. This works once per database file, because SQLite refuses to
    // rename a table to a name that is in use.
    std::shared_ptr<Objects::CachedViewLease> AddViewCache(const ViewRequestContext& context) override {
        Utils::DatabaseClient(context.DatabaseFilePath, nullptr, nullptr)
            .RenameTable(context.Writer()->TableName(), "kept");
        return lease = std::make_shared<Lease>();
    }
    // Ignores the ID too. The result is null, meaning that the metadata is unknown, until a test
    // fills the field itself.
    std::shared_ptr<const Objects::View> GetViewMetadataCache(const std::string&) override { return metadata; }
    void LoadMembers(const std::shared_ptr<TM1API::TM1ODataAPI>&, const Definitions::SubsetDefn&,
                     const std::vector<std::shared_ptr<Objects::Member>>&) override {}
    void LoadMembersUncached(const std::shared_ptr<TM1API::TM1ODataAPI>&, const Definitions::SubsetDefn&,
                             const std::vector<std::shared_ptr<Objects::Member>>&) override {}

    std::shared_ptr<Lease> lease;
    std::shared_ptr<const Objects::View> metadata;
};

/// What a listener saw of one SQL read.
struct Answer {
    Texts rows;
    std::vector<QueryOptions> batches;
    std::shared_ptr<Objects::View> view;
};

// Runs inside the read, once for each batch reported, and fetches what the statement selects from
// the rows written. The reference cast throws std::bad_cast if the context has another kind of
// writer.
void collect(const ViewRequestContext& context, const QueryOptions& options, Answer& answer) {
    // Noted before the query runs, so a batch whose query throws is still counted.
    answer.batches.push_back(options);
    const auto& writer = dynamic_cast<const Objects::DatabaseViewWriter&>(*context.Writer());
    std::string query = "SELECT * FROM " + Utils::QuoteSqlName(writer.ViewName());
    // Without the filter the whole result comes back, which suits a read reported as a single
    // batch. With it, batch 1 at a batch size of 2 gives the third and fourth rows only, so no row
    // is collected twice.
    if (options.FilterByBatch) {
        query += Utils::format(" WHERE %s = %u", Utils::QuoteSqlName(writer.BatchNumberField()), options.BatchNumber);
    }
    for (Utils::Statement row = writer.DBClient()->Open().Prepare(query); row.Next();) {
        Texts cells;
        for (int i = 0; i < row.ColumnCount(); ++i) {
            // The batch number is the writer's own bookkeeping and has no counterpart in RowsOf().
            if (row.ColumnName(i) == writer.BatchNumberField()) continue;
            // SQLite's own conversion would turn the double 1 into "1.0", which does not match the
            // "1" in kPlanRows.
            cells.emplace_back(row.Type(i) == Utils::StorageClass::Real ? Utils::NumberText(row.Double(i))
                                                                        : row.Text(i));
        }
        answer.rows.push_back(Utils::Join(cells, "|"));
    }
}

/// Changes every cellset reply as a faulty or hostile server might, where it finds what to change.
void spoil_cellsets(standin::Server& server, const std::function<void(rapidjson::Document&)>& spoil) {
    // The function is captured by value, because the server calls it later, when the caller's
    // temporary may be gone.
    server.Spoil(standin::Every(), [spoil](standin::Reply& reply) {
        rapidjson::Document json;
        // Replies that are not JSON objects with an ID pass through unchanged. Full precision
        // keeps the other numbers the same through parsing and writing, so only the spoiled part
        // differs.
        if (json.Parse<rapidjson::kParseFullPrecisionFlag>(reply.body.c_str()).HasParseError() || !json.IsObject() ||
            !json.HasMember("ID")) {
            return;
        }
        spoil(json);
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        json.Accept(writer);
        reply.body = text.GetString();
    });
}

/// Counts `short` cells fewer than the axes span, and leaves out as many of the last cells, if it has them.
void count_short(rapidjson::Document& json, unsigned rowsShort, unsigned cellsShort) {
    // Axis 0 holds the columns and axis 1 the rows. A reply that brings cells without both axes is
    // left as it is.
    if (!json.HasMember("Axes") || json["Axes"].Size() < 2) return;
    const unsigned columns = json["Axes"][0]["Tuples"].Size();
    // For six rows by three columns, 18 cells, one row short gives 15 and one cell short gives 17.
    // The arithmetic is unsigned, so the shortfall must not exceed what the axes span.
    const unsigned cells = json["Axes"][1]["Tuples"].Size() * columns - rowsShort * columns - cellsShort;
    // RapidJSON's AddMember() appends without looking for the name, so the old count has to go
    // first or the reply would carry two.
    if (json.HasMember("Cells@odata.count")) json.RemoveMember("Cells@odata.count");
    json.AddMember("Cells@odata.count", cells, json.GetAllocator());
    if (!json.HasMember("Cells")) return;
    rapidjson::Value& list = json["Cells"];
    // PopBack() needs an element, so the loop also ends at an empty list when the reply holds
    // fewer cells than are to go.
    for (unsigned left = rowsShort * columns + cellsShort; left > 0 && !list.Empty(); --left) list.PopBack();
}

// RapidJSON values cannot be copied implicitly and assignment moves them, hence the parameter by
// value. The first cell must already have a "Value" member.
void set_first_value(rapidjson::Document& json, rapidjson::Value value) {
    if (json.HasMember("Cells") && !json["Cells"].Empty()) json["Cells"][0]["Value"] = value;
}

class SqlRead : public ViewFixture {
protected:
    // Prepares a read without starting it, so a test can replace the listener or run the read on
    // another thread. The listener keeps a reference to `answer`, which must therefore outlive the
    // read.
    std::shared_ptr<ViewRequestContext> Request(const std::string& text, Answer& answer,
                                                const QueryOptions& options = {}) {
        const auto parsed = sql::SQLParser::parseSQLString(text);
        // Takes the first statement only, and throws std::bad_cast if that is not a SELECT. The
        // copy gives the context a statement of its own, apart from the local parse result.
        auto statement =
            std::make_shared<sql::SelectStatement>(dynamic_cast<const sql::SelectStatement&>(*parsed->getStatement(0)));
        statement->Parse(nullptr);
        auto listener = std::make_shared<Objects::ViewEventListener>();
        listener->Callback = [&answer](const auto& context, const auto& batch) { collect(*context, batch, answer); };

        auto context = std::make_shared<ViewRequestContext>(defn, listener, statement);
        context->DatabaseFilePath = database.DatabaseFile();
        context->Options = options;
        context->CellsetId = options.CellsetId;
        return context;
    }

    Answer Query(const std::string& text = "SELECT * FROM V", const QueryOptions& options = {}) {
        Answer answer;
        answer.view = Read(Request(text, answer, options));
        return answer;
    }

    // Tables, views, indexes and triggers are all listed here, so an empty result means that
    // nothing at all is left in the file.
    Texts Schema() const {
        Texts names;
        for (const auto& row : database.RunQuery("SELECT name FROM sqlite_master").rows) names.push_back(*row[0]);
        return names;
    }

    // Puts the cache into the global slot, where later reads find it. The returned pointer lets a
    // test look at the lease or plant metadata.
    std::shared_ptr<OneViewCache> InstallCache() const {
        auto cache = std::make_shared<OneViewCache>();
        Objects::g_DataCache.Set(cache);
        return cache;
    }

    // Declared before `database`, which needs the path. Members are destroyed in reverse order, so
    // the client also goes before the folder.
    TempDir folder;
    Utils::DatabaseClient database{folder.Path("qor.db"), nullptr, nullptr};
    // Tests adjust or replace this before they call Request() or Query(), which hand it to the
    // context.
    std::shared_ptr<Definitions::ViewDefn> defn = Plan();
};

TEST_F(SqlRead, WholePagedAndBatchedReadsAgree) {
    struct Case {
        std::uint64_t top, skip;
        std::int64_t limit;
        std::size_t first, end;
    };
    constexpr auto kHuge = std::numeric_limits<std::uint64_t>::max();
    // Rows `first` up to `end` of kPlanRows are expected, and a top or limit of 0 sets no bound.
    // The limit cuts the view before paging: with {9, 2, 5} five rows remain, skipping two leaves
    // rows 2 to 4, and a top of 9 takes them all. {2, 4, 3} skips past the limit and gives
    // nothing. With kHuge the sum of top and skip would wrap round, yet rows 3 to 5 are still due.
    const std::vector<Case> cases{{0, 0, 0, 0, 6}, {3, 1, 0, 1, 4}, {0, 5, 0, 5, 6},     {9, 2, 5, 2, 5},
                                  {0, 0, 9, 0, 6}, {2, 4, 3, 0, 0}, {kHuge, 3, 0, 3, 6}, {1, kHuge, 0, 0, 0}};
    for (const bool suppress : {false, true}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(
                Utils::format("suppress %d top %u skip %u limit %d", +suppress, test.top, test.skip, test.limit));
            Texts expected(kPlanRows.begin() + test.first, kPlanRows.begin() + test.end);
            // February is the one empty column, so suppressing columns removes its cell and
            // "Oslo|1||10.5" becomes "Oslo|1|10.5".
            for (std::string& row : expected) Utils::replaceStringInPlace(row, "||", suppress ? "|" : "||");
            defn->SuppressZerosOnColumns = suppress;
            defn->RowLimit = test.limit;
            const QueryOptions options{.Top = test.top, .Skip = test.skip};

            EXPECT_EQ(RowsOf(*Read(defn, options)), expected);
            for (const int batchSize : {0, 2}) {
                SetBatchSize(batchSize);
                const Answer answer = Query("SELECT * FROM V", options);
                EXPECT_EQ(answer.rows, expected);
                // Calling back() needs at least one batch, so even a read without rows has to
                // report one and mark it as the last.
                EXPECT_TRUE(answer.batches.back().IsLastBatch);
                EXPECT_EQ(answer.view->RowSet->RowCount, expected.size());
                // The rows went to the database table; the view carries only their number.
                EXPECT_THAT(answer.view->RowSet->StructuredRows, IsEmpty());
            }
        }
    }
    EXPECT_THAT(Schema(), IsEmpty());
    // One definition served every read above, so none of them may leave this flag set in it.
    EXPECT_FALSE(defn->IsFlattened);
}

TEST_F(SqlRead, SeveralDimensionsOnEachAxisAgreeAtEveryBatchSize) {
    defn = Define("Plan", {Axis("City", SubsetType::ServerSubset, "Leaves"), Axis("Version")},
                  {Axis("Month", {"Jan", "Feb", "Mar", "Note"})});
    defn->SuppressZerosOnColumns = true;
    // Seven cities by two versions span 14 rows, of which seven hold a value. Suppression drops
    // February and leaves Jan, Mar and Note, so "Oslo|Budget|100||" is 100 in January followed by
    // two empty cells.
    const Texts expected{"Oslo|Actual|1|10.5|cold", "Oslo|Budget|100||",   "Bern|Actual|2|11.5|", "Lima|Actual|4|13.5|",
                         "Quito|Actual|5|14.5|",    "Rome|Actual|6|15.5|", "Nice|Actual|7|16.5|"};
    EXPECT_EQ(RowsOf(*Read(defn)), expected);
    // The sizes lie around the seven rows: 6 leaves a last batch of one row, 7 fits exactly and 8
    // is never filled.
    for (const int batchSize : {0, 1, 2, 3, 6, 7, 8}) {
        SCOPED_TRACE(batchSize);
        SetBatchSize(batchSize);
        EXPECT_EQ(Query().rows, expected);
        EXPECT_EQ(Query("SELECT * FROM V", {.Top = 3, .Skip = 2}).rows,
                  Texts(expected.begin() + 2, expected.begin() + 5));
    }
}

TEST_F(SqlRead, StatementsThatNeedTheWholeViewAreNotBatched) {
    SetBatchSize(4);
    // The number is how many batches the listener must see. A filter looks at one row at a time,
    // so the first four rows and the other two can be reported apart. An aggregate cannot be
    // split: SUM(Jan) + 1 would give 13 and 14 instead of 26. DISTINCT, ORDER BY with LIMIT, and a
    // subquery on V need all the rows first as well.
    const std::vector<std::tuple<std::string, std::size_t, Texts>> cases{
        {"SELECT City FROM V WHERE Jan > 5", 2, {"Rome", "Nice"}},
        {"SELECT SUM(Jan) + 1 FROM V", 1, {"26"}},
        {"SELECT DISTINCT Feb FROM V", 1, {""}},
        {"SELECT City FROM V ORDER BY Jan DESC LIMIT 1", 1, {"Nice"}},
        {"SELECT City FROM V WHERE Jan IN (SELECT MAX(Jan) FROM V)", 1, {"Nice"}},
    };
    for (const auto& [text, batches, rows] : cases) {
        const Answer answer = Query(text);
        EXPECT_EQ(answer.rows, rows) << text;
        EXPECT_EQ(answer.batches.size(), batches) << text;
    }
}

TEST_F(SqlRead, AtMostTenBatchesRunAndTheyLandInOrder) {
    const auto cache = InstallCache();
    defn =
        Define("Plan", {Axis("City", SubsetType::ServerSubset, "Leaves"), Axis("Version")}, {Axis("Month", {"Jan"})});
    // Seven cities by two versions, with the empty rows kept, make 14 batches of one row, which is
    // more than may run at once.
    defn->SuppressZerosOnRows = false;
    SetBatchSize(1);

    // Holds back the page whose request has no skip, which is the first. Pages behind it cannot be
    // delivered before it, so requests pile up to the limit.
    standin::Gate first = server.Hold(standin::Next("Cells($top=1)"));
    auto running = std::async(std::launch::async, [&] { return Query(); });
    EXPECT_TRUE(server.WaitForRequests(10, "GET Cellsets"));
    // That no eleventh request comes can only be shown by waiting a while with the first page
    // still held.
    EXPECT_FALSE(server.WaitForRequests(11, "GET Cellsets", std::chrono::milliseconds(300)));
    first.Release();

    const Answer answer = running.get();
    ASSERT_EQ(answer.batches.size(), 14);
    for (std::size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(answer.batches[i].BatchNumber, i);
        EXPECT_EQ(answer.batches[i].IsLastBatch, i == 13);
    }
    EXPECT_EQ(answer.rows, RowsOf(*Read(defn)));
    EXPECT_EQ(Query().rows, answer.rows) << "from the cached table";
    EXPECT_THAT(database.RunQuery("SELECT name FROM sqlite_master WHERE type = 'index'").rows, IsEmpty());
}

TEST_F(SqlRead, FailureLeavesNothingBehindWhileTheContextLives) {
    const auto cache = InstallCache();
    SetBatchSize(2);
    const auto page = standin::Nth(2, "GET Cellsets");
    // The first case breaks the statement itself. The others break the second page, once with JSON
    // that is cut off and once with one cell where two rows of three columns need six.
    const std::vector<std::tuple<std::string, std::function<void()>, std::string>> cases{
        {"Missing", [] {}, "ERR_SQL_QUERY"},
        {"*",
         [&] {
             server.Script(page, {200, "{"});
         },
         "ERR_TM1_INVALIDRESPONSE"},
        {"*",
         [&] {
             server.Script(page, {200, R"j({"Cells": [{"Value": 1}]})j"});
         },
         "ERR_VIEW_INCONSISTENT"},
    };
    for (const auto& [columns, sabotage, code] : cases) {
        sabotage();
        Answer answer;
        const auto context = Request("SELECT " + columns + " FROM V", answer);
        EXPECT_RAISES(code, Read(context));
        // The first page may or may not have been reported by the time the second fails, so one
        // batch is allowed but no more.
        EXPECT_LE(answer.batches.size(), 1);
        // The context and its writer are still alive here, so the table has to go when the read
        // fails, not when they are destroyed.
        EXPECT_THAT(Schema(), IsEmpty());
    }

    Answer answer;
    const auto context = Request("SELECT * FROM V", answer);
    const auto view = NewView();
    // Aborts from inside the listener at the first batch reported. This replaces the call to
    // collect(), so `answer` stays empty.
    context->Listener()->Callback = [&](const auto&, const auto&) { view->Abort(); };
    EXPECT_RAISES("ERR_ABORT", view->GetView(context));
    EXPECT_THAT(Schema(), IsEmpty());
}

TEST_F(SqlRead, ABatchThatFailsMidwayKeepsTheRowsBeforeTheFailure) {
    Answer answer;
    const auto context = Request("SELECT * FROM V", answer);
    const auto view = Read(context);
    auto& writer = dynamic_cast<Objects::DatabaseViewWriter&>(*context->Writer());
    const std::string table = Utils::QuoteSqlName(writer.TableName());
    const auto rows = [&] { return *database.RunQuery("SELECT count(*) FROM " + table).rows.at(0).at(0); };
    ASSERT_EQ(rows(), "6");
    // The table holds six rows, so the trigger admits the seventh and eighth and stops the ninth.
    database.Execute("CREATE TRIGGER full BEFORE INSERT ON " + table + " WHEN (SELECT count(*) FROM " + table +
                     ") >= 8 BEGIN SELECT RAISE(ABORT, 'full'); END");

    Objects::ReplyCells cells(true);
    // Nine cells over three columns make three rows, one more than the trigger admits.
    ASSERT_TRUE(Json::Document().Parse(
        R"j({"Cells": [{"Value": 1}, {}, {}, {"Value": 2}, {}, {}, {"Value": 3}, {}, {}]})j", "Cells", cells));
    const std::int64_t before = view->RowSet->RowCount;
    EXPECT_RAISES("ERR_SQL_QUERY", writer.WriteBatch(cells, *view, {}));
    EXPECT_EQ(rows(), "8");
    // The count grows by the two rows that went in, not by the three that were sent, so it still
    // agrees with the table.
    EXPECT_EQ(view->RowSet->RowCount, before + 2);
}

TEST_F(SqlRead, AnAbortFromAnotherThreadEndsABatchedReadAtAnyPoint) {
    SetBatchSize(2);
    // Six rows in twos take three pages. The read is stopped at its MDX query and then at each
    // page in turn.
    const std::vector<std::pair<std::string, standin::When>> points{
        {"counting", standin::Next("ExecuteMDX")},
        {"first page", standin::Nth(1, "GET Cellsets")},
        {"second page", standin::Nth(2, "GET Cellsets")},
        {"last page", standin::Nth(3, "GET Cellsets")},
    };
    for (const auto& [point, when] : points) {
        SCOPED_TRACE(point);
        server.ClearLog();
        Answer answer;
        const auto context = Request("SELECT * FROM V", answer);
        const auto view = NewView();
        standin::Gate gate = server.Hold(when);
        auto reading = std::async(std::launch::async, [&] { view->GetView(context); });
        // The abort must wait until the request is being held, or it could fall before the point
        // under test.
        ASSERT_TRUE(gate.WaitFor());
        view->Abort();
        gate.Release();
        EXPECT_RAISES("ERR_ABORT", reading.get());
        // A batch marked as the last would make a listener take partial rows for the whole result.
        EXPECT_LE(answer.batches.size(), 2U);
        for (const QueryOptions& batch : answer.batches) EXPECT_FALSE(batch.IsLastBatch);
        EXPECT_THAT(Schema(), IsEmpty());
        EXPECT_EQ(TM1API::DataRequestManager::Instance().Size(), 0U);
        EXPECT_EQ(Query().rows, kPlanRows) << "the next read";
    }
}

TEST_F(SqlRead, TwoBatchedReadsOfOneViewAtOnceEachGetAllRows) {
    SetBatchSize(2);
    server.AddUser({.name = "Ann", .password = "pw", .groups = {"ADMIN"}});
    for (const bool sameUser : {true, false}) {
        SCOPED_TRACE(sameUser ? "one user" : "two users");
        const auto other = sameUser ? api : LogIn("Ann", "pw");
        // Stops the first read at its MDX query, so that the second starts while the first is
        // still under way.
        standin::Gate counting = server.Hold(standin::Next("ExecuteMDX"));
        // There is no lock in collect(), so two reads at once need an Answer each.
        Answer first, second;
        const auto one = Request("SELECT * FROM V", first);
        const auto two = Request("SELECT * FROM V", second);
        auto reading = std::async(std::launch::async, [&] { return Read(one); });
        ASSERT_TRUE(counting.WaitFor());
        auto again = std::async(std::launch::async, [&] {
            // Read() would use the fixture's own connection, so the view is built here to go
            // through the other login.
            auto view = std::make_shared<Objects::View>();
            view->SetAPI(other);
            view->GetView(two);
            return view;
        });
        counting.Release();
        reading.get();
        again.get();
        EXPECT_EQ(first.rows, kPlanRows);
        EXPECT_EQ(second.rows, kPlanRows);
        EXPECT_EQ(first.batches.size(), 3U);
        EXPECT_EQ(second.batches.size(), 3U);
        EXPECT_EQ(TM1API::DataRequestManager::Instance().Size(), 0U);
    }
    EXPECT_THAT(Schema(), IsEmpty());
}

TEST_F(SqlRead, TwoLiveReadsHaveTablesOfTheirOwnAndCannotSeeEachOthers) {
    Answer answer;
    const auto first = Request("SELECT * FROM V", answer);
    const auto second = Request("SELECT * FROM V", answer);
    // Constructing a writer fixes its table name but leaves nothing in the file: the schema is
    // empty at the end while both of these still exist.
    const Objects::DatabaseViewWriter one(first), other(second);
    EXPECT_NE(one.TableName(), other.TableName());

    Read(first);
    const std::string table = Utils::QuoteSqlName(first->Writer()->TableName());
    // The table is in the same database file by now, yet a statement that names it has to fail,
    // even when the name is in a subquery.
    EXPECT_RAISES("ERR_SQL_QUERY", Query("SELECT * FROM V WHERE Jan IN (SELECT Jan FROM " + table + ")"));
    // Close() drops the table although the context is still alive.
    first->Writer()->Close();
    EXPECT_THAT(Schema(), IsEmpty());
}

TEST_F(SqlRead, MappingsNameTheColumnsFreshAndCached) {
    const auto cache = InstallCache();
    defn->EnableMappings = true;
    // The first entry spells out std::pair so that the type of the list can be deduced. Town and
    // Again differ only in the case of the formula and must give the same value.
    for (const auto& [name, formula] : {std::pair{"Town", "${RowDimensions[0].ID}"},
                                        {"Again", "${rowdimensions[0].id}"},
                                        {"Both", "(${Columns[0].Value} + ${Columns[2].Value})"}}) {
        auto& mapping = defn->Mappings.emplace_back();
        mapping.ColumnName = name;
        mapping.Formula = formula;
    }
    // The mapped columns take the place of City and the months. For Bern the last one is 2 + 11.5
    // = 13.5.
    EXPECT_THAT(Query("SELECT * FROM V WHERE Town = 'Bern'").rows, ElementsAre("Bern|Bern|13.5"));

    server.ClearLog();
    // The query before left its table in the cache, so the mapped columns must be found there
    // without a request. Oslo's sum of 1 + 10.5 = 11.5 is the only one below 12.
    EXPECT_THAT(Query("SELECT Town FROM V WHERE \"Both\" < 12").rows, ElementsAre("Oslo"));
    EXPECT_EQ(server.Count(), 0);
    EXPECT_THAT(Schema(), ElementsAre("kept"));
    EXPECT_EQ(cache->lease.use_count(), 1);
}

TEST_F(SqlRead, PagesGoOnInTheCellsetAndPassTheViewCacheBy) {
    const auto cache = InstallCache();
    defn->SuppressZerosOnColumns = true;
    const auto metadata = Query("SELECT * FROM V", {.MetadataOnly = true}).view;
    EXPECT_EQ(metadata->RowCount, 6);
    // Changed after the cellset was made. Its pages must still show 6 for Rome, since rows from a
    // query run anew might not fit the pages read before.
    server.Cube("Plan").Set({"Rome", "Actual", "Jan"}, 99.0);
    // Skipping four of six rows leaves two, fewer than Top asks for.
    const QueryOptions page{.Top = 3, .Skip = 4, .CellsetId = metadata->CellsetId()};
    const Texts before{"Rome|6|15.5", "Nice|7|16.5"};

    EXPECT_EQ(Query("SELECT * FROM V", page).rows, before) << "metadata unknown";
    cache->metadata = metadata;
    for (const int batchSize : {0, 1}) {
        SetBatchSize(batchSize);
        server.ClearLog();
        EXPECT_EQ(Query("SELECT * FROM V", page).rows, before);
        // With the metadata known there is no need to fetch the axes again, so the requests logged
        // ask for cells alone.
        EXPECT_EQ(server.Count(), server.Count("?$expand=Cells("));
    }
    // Its rows would pass for those of another view.
    defn->Rows[0] = Definitions::ViewRowDefn(Axis("City", {"Rome"}));
    server.ClearLog();
    // The cellset still holds the other cities, so it is refused, and no new query is run in its
    // place.
    EXPECT_RAISES("ERR_VIEW_CELLSETOTHER", Query("SELECT * FROM V", {.CellsetId = page.CellsetId}));
    EXPECT_EQ(server.Count("ExecuteMDX"), 0);
    // AddViewCache() would have left a table named "kept", so an empty schema also shows that
    // pages are not put into the cache.
    EXPECT_THAT(Schema(), IsEmpty());
}

// The axes say which rows and cells a cellset has, and its tuples are numbered; a cell holds a number, a text or
// nothing. A reply that says otherwise is refused on every road, and leaves no table behind.
TEST_F(SqlRead, EveryRoadRefusesAReplyThatItsAxesContradict) {
    auto stored = Plan();
    // The view has to exist on the server before a road can read it as a stored one.
    NewView()->CreateView(stored);
    stored->ViewType = ViewType::ServerView;
    std::shared_ptr<OneViewCache> cache;
    // The road into the cache comes last, because the cache it installs stays in the global slot
    // and would be found by roads after it.
    const std::vector<std::pair<const char*, std::function<void()>>> roads{
        {"view", [&] { Read(defn); }},
        {"page", [&] { Read(defn, {.Top = 3, .Skip = 4}); }},
        {"stored view", [&] { Read(stored); }},
        {"sql", [&] { Query(); }},
        {"sql page", [&] { Query("SELECT * FROM V", {.Top = 3, .Skip = 4}); }},
        {"sql in batches",
         [&] {
             SetBatchSize(2);
             Query();
         }},
        {"sql into the cache",
         [&] {
             SetBatchSize(2);
             cache = InstallCache();
             Query();
         }},
    };
    // In the first two changes the count and the cell list agree with each other, so only the span
    // of the axes reveals the gap.
    const std::vector<std::tuple<const char*, std::function<void(rapidjson::Document&)>, std::string>> spoils{
        {"a row short, counted so", [](auto& json) { count_short(json, 1, 0); }, "ERR_VIEW_INCONSISTENT"},
        {"a cell short, counted so", [](auto& json) { count_short(json, 0, 1); }, "ERR_VIEW_INCONSISTENT"},
        {"rows swapped without their ordinals",
         [](auto& json) {
             if (!json.HasMember("Axes") || json["Axes"].Size() < 2) return;
             rapidjson::Value& rows = json["Axes"][1]["Tuples"];
             // Ordinals would give the swap away. Without them the rows would pass in the wrong
             // order, so the missing member has to be an error in itself.
             rows[0].Swap(rows[1]);
             rows[0].RemoveMember("Ordinal");
             rows[1].RemoveMember("Ordinal");
         },
         "ERR_PARSE_TOKENNOTFOUND"},
        {"an object for a value", [](auto& json) { set_first_value(json, rapidjson::Value(rapidjson::kObjectType)); },
         "ERR_VIEW_INCONSISTENT"},
        {"an array for a value", [](auto& json) { set_first_value(json, rapidjson::Value(rapidjson::kArrayType)); },
         "ERR_VIEW_INCONSISTENT"},
        {"true for a value", [](auto& json) { set_first_value(json, rapidjson::Value(true)); },
         "ERR_VIEW_INCONSISTENT"},
    };
    for (const auto& [road, read] : roads) {
        for (const auto& [spoil, change, code] : spoils) {
            SCOPED_TRACE(Utils::format("%s, %s", road, spoil));
            // Some roads change the batch size, so it is set back before each pair.
            SetBatchSize(0);
            spoil_cellsets(server, change);
            EXPECT_RAISES(code, read());
            server.ClearScripts();
            EXPECT_THAT(Schema(), IsEmpty());
            // A refused read must not have been handed to the cache either.
            EXPECT_TRUE(!cache || !cache->lease);
        }
    }
}

TEST_F(SqlRead, JsonWriterKeepsEachBatch) {
    SetBatchSize(2);
    // A limit of three with batches of two gives one batch of two rows and one of a single row.
    defn->RowLimit = 3;
    // The sum 0.1 + 0.2 needs 17 significant digits to be read back unchanged, so a shorter form
    // in the JSON would show.
    server.Cube("Plan").Set({"Bern", "Actual", "Mar"}, 0.1 + 0.2).Set({"Lima", "Actual", "Mar"}, 1e21);
    const auto writer = std::make_shared<Objects::JsonViewWriter>(defn);
    const auto context = std::make_shared<ViewRequestContext>(defn, nullptr, nullptr);
    context->Writer(writer);
    Read(context);

    // A batch is its rows joined by commas, with no brackets around the whole, and an empty cell
    // becomes null.
    EXPECT_EQ(*writer->GetBatch({.BatchNumber = 0}),
              R"j([{"Value":"Oslo"},{"Value":1},{"Value":null},{"Value":10.5}],)j"
              R"j([{"Value":"Bern"},{"Value":2},{"Value":null},{"Value":0.30000000000000004}])j");
    EXPECT_EQ(*writer->GetBatch({.BatchNumber = 1}),
              R"j([{"Value":"Lima"},{"Value":4},{"Value":null},{"Value":1e21}])j");
    // A batch that was never written gives a null pointer, not an empty text.
    EXPECT_EQ(writer->GetBatch({.BatchNumber = 2}), nullptr);
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
