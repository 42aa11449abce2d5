/*
 * Tests the cache from its configuration to its disposal: background loading, expiry, logging,
 * aborts and shutdown. Most tests call Start, read through the facade and then judge by the tables
 * in the database and by the requests the server counted. Where timing matters, a gate holds a
 * chosen request on the server, the test waits until it has arrived, and only then aborts or
 * disposes. Gates and locks are set up before the work they are to catch. Background effects are
 * polled, as they have no fixed moment.
 */
#include <filesystem>
#include <future>
#include <iterator>
#include <thread>

#include "cache_fixture.h"
#include "foundation/trace_log.h"

namespace Vantrel::Qor::Cache {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// The fragment fits the `settings` of Config. Region is to load at startup, Year names no method
// and stays on demand, "SALES" must match the published "Sales" in spite of its case, and
// "Unknown" has no published view behind it.
constexpr const char* kLoadBoth = R"("GlobalCache": {
    "Dimensions": [{"Name": "Region", "Method": "onstartup", "TimeToLive": 600}, {"Name": "Year"}],
    "Views": [{"Name": "SALES", "Method": "OnStartup", "TimeToLive": 600}, {"Name": "Unknown", "Method": "OnStartup"}]})";

class LifecycleTest : public CacheFixture {
protected:
    // The view is held by pointer, so a test can still alter published[0] before Start and the
    // cache will see the change.
    LifecycleTest() { published = {std::make_shared<ViewDefn>(Sales())}; }

    void ExpectPromptDisposal() {
        // The limit is fixed before disposal starts, so the two seconds cover both Dispose and the
        // release of the fixture's pointer. That pointer is null afterwards, and the fixture's
        // destructor then skips its own disposal.
        const Clock::time_point limit = After(2);
        cache->Dispose();
        cache.reset();
        EXPECT_LT(Clock::now(), limit);
        EXPECT_EQ(Objects::g_DataCache.Get(), nullptr);
        EXPECT_THAT(Tables(), IsEmpty());
    }
};

TEST_F(LifecycleTest, ReadingTheSettingsAgainReplacesThem) {
    Start();
    EXPECT_EQ(cache->Settings().SessionCache.TimeToLive, 7200);
    const auto config = Config(R"("GlobalCache": {"Enabled": false, "Views": [{"Name": "V"}], "Dimensions": [
        {"Name": "D", "Method": "ONSTARTUP", "Refresh": "ondatachange", "RefreshFrequency": 5, "TimeToLive": 9},
        {"Method": "OnStartup"}, {"Name": "Beyond the gap"}]})");
    // Reading twice must give the same lists as reading once. An entry without a name ends a list,
    // so "Beyond the gap" is not read and one dimension remains.
    cache->ReadConfig(config);
    cache->ReadConfig(config);

    const GlobalCacheSettings global = cache->Settings().GlobalCache;
    EXPECT_THAT(global.Dimensions, testing::ElementsAre(testing::FieldsAre("D", false, CacheStartupType::OnStartup,
                                                                           RefreshType::OnDataChange, 5, 9, 70000)));
    EXPECT_THAT(global.Views, testing::ElementsAre(testing::FieldsAre("V", false, CacheStartupType::OnDemand,
                                                                      RefreshType::Duration, 0, 0, 0)));
    EXPECT_EQ(Testing::ErrorOf([&] { cache->Initialize(nullptr, "Sales"); }).message,
              "No configuration was given for [Sales].");

    // Were the lists added to, a view taken off the global list would still be shared between sessions.
    cache->ReadConfig(Config(R"("GlobalCache": {"Views": [{"Name": "Sales"}]})"));
    cache->ReadConfig(Config());
    EXPECT_THAT(cache->Settings().GlobalCache.Views, IsEmpty());
    EXPECT_THAT(cache->Settings().GlobalCache.Dimensions, IsEmpty());
}

TEST_F(LifecycleTest, EveryInitializeStartsACleanupThread) {
    // Linux lists one entry per thread of the process in this directory, so the distance is the
    // number of threads.
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    Start();
    // Counted after Start, so the first cleanup thread is already included and the second
    // Initialize has to add exactly one.
    const auto before = threads();
    cache->Initialize(Config(), "Default");
    EXPECT_TRUE(Testing::Eventually([&] { return threads() == before + 1; }));
    ExpectPromptDisposal();
}

TEST_F(LifecycleTest, ConfiguredItemsLoadInTheBackground) {
    // The probe is not run; it is filled in by hand to describe the same view, connection and file
    // as the loaded one, so that IsCachedGlobally can find it.
    Objects::ViewRequestContext probe(std::make_shared<ViewDefn>(Sales()), nullptr, nullptr);
    probe.Defn()->IsFlattened = true;
    probe.API = api;
    probe.ConnectionName = "Default";
    probe.DatabaseFilePath = request.DatabaseFilePath;

    Start(kLoadBoth);
    ASSERT_TRUE(Testing::Eventually([&] { return cache->IsCachedGlobally(probe); }));
    // No ExecuteMDX means that the read was served from the loaded view, and the single table
    // shows that no second copy was made.
    EXPECT_EQ(Requests([&] { EXPECT_EQ(Select(Sales()).rows, "Belgium 1.0;Japan 2.0;"); }, "ExecuteMDX"), 0);
    EXPECT_THAT(Tables(), SizeIs(1));

    // The loader deletes its temporary subset when it is done with it, so waiting for the DELETE
    // makes sure that the POST checked next has been recorded.
    ASSERT_TRUE(server.WaitForRequests(1, "DELETE Dimensions('Region')"));
    EXPECT_THAT(server.Last("POST Dimensions('Region')").body, HasSubstr("{ TM1SubsetAll([Region]) }"));
    EXPECT_EQ(server.Count("Dimensions('Year')"), 0);
}

TEST_F(LifecycleTest, TheLogTellsWhatTheCacheDoes) {
    // The log must exist before Start, because the cache is given it on construction.
    log = std::make_shared<Log::TraceLog>();
    log->SetLanguage(Testing::English());
    log->Initialize(*Config("", Utils::format(R"("Logging": {"Enabled": true, "LogFile": "%s", "TraceFile": "%s",
        "Flags": {"Cache": "Debug"}})",
                                              folder.Path("log.txt"), folder.Path("trace.txt"))));
    Start();
    PathOf("World");
    PathOf("World");
    // The table name is the cache ID expected in the messages below. Only the string is kept; the
    // query ends here and lets go of its table, so that the cleanup can remove it.
    const std::string key = Select(Sales()).context->Writer()->TableName();
    Select(Sales());
    cache->LoadDimension("Elsewhere", "Region", 60);
    cache->CleanupCache(After(10000));
    // Closed before the files are read, so that nothing is still waiting to be written.
    log->Close();

    for (const std::string& line : Names{
             "Member [World] not found in dimension [Region] cache",
             "Average cache rates for 2 dimension request(s) [Region] - Hits: 0 (50.00%), Duplicates: 0 (0.00%)",
             "View [Sales] added to session cache. Cache ID [" + key + "].",
             "Using session cached version of view [Sales]. Cache ID [" + key + "].",
             "[Region] is not cached, because connection [Elsewhere]",
             "Dimension [Region] removed from cache after timeout.",
             "View [Sales] removed from cache after timeout.",
         }) {
        EXPECT_THAT(folder.Read("trace.txt") + folder.Read("log.txt"), HasSubstr(line));
    }
}

TEST_F(LifecycleTest, AViewLoadsWhateverItsName) {
    published[0]->MethodName = kAwkwardName;
    // The name is escaped for JSON here and quoted for SQL by RowsOf and Select, so it passes
    // through each syntax in turn.
    Start(Utils::format(R"("GlobalCache": {"Views": [{"Name": "%s", "TimeToLive": 60}]})",
                        Utils::EscapeJson(kAwkwardName)));
    cache->LoadView("Default", published[0], facade);
    ASSERT_THAT(Tables(), SizeIs(1));
    EXPECT_EQ(RowsOf(Tables()[0], request.DatabaseFilePath), "Belgium 1.0;Japan 2.0;");
}

TEST_F(LifecycleTest, NothingLoadsWhenDisabledOrForAnUnknownConnection) {
    // The settings ask for startup loading, so it is the disabled cache alone that must prevent
    // it. The next call has the cache enabled but names a connection that the configuration lacks.
    Start(std::string(R"("Enabled": false,)") + kLoadBoth);
    cache->Initialize(Config(kLoadBoth), "Elsewhere");
    // Only OData connections get a client of the cache.
    for (const char* type : {R"("ConnectionType": "TM1",)", ""}) {
        const auto config = std::make_shared<Utils::Config>();
        config->Initialize(Utils::format(R"({"Configuration": {"Cache": {%s}}, "Connections": {"Other": {%s
            "TM1ODataUrl": "%s", "AuthenticationType": "CAMPassport", "CAMPassport": "%s"}}})",
                                         kLoadBoth, type, server.Url(), standin::kPassport));
        // One round names the type "TM1" and the other leaves the type out; neither may lead to a
        // load.
        cache->Initialize(config, "Other");
    }
    cache->LoadDimension("Elsewhere", "Region", 60);
    cache->LoadView("Elsewhere", published[0], facade);
    // Disposing first ends the background work, so no late request can slip in after the check
    // that the server saw none.
    cache->Dispose();
    EXPECT_THAT(server.Lines(), IsEmpty());
}

TEST_F(LifecycleTest, TheCleanupThreadDropsWhatHasExpired) {
    Start(R"("SessionCache": {"TimeToLive": 0})");
    // With a lifetime of zero the view is cached and at once due for removal. The query is a
    // temporary, so its hold on the table ends with this line and the cleanup thread may drop it.
    EXPECT_NE(Select(Sales()).context->Writer()->CacheEntry(), nullptr);
    EXPECT_TRUE(Testing::Eventually([&] { return Tables().empty(); }));
}

TEST_F(LifecycleTest, AShutdownStopsMemberRequestsButNotCachedViews) {
    Start();
    // Both reads fill the cache first, so what follows shows how it treats entries it already has.
    PathOf("Belgium");
    Select(Sales());
    cache->Shutdown();
    EXPECT_RAISES("ERR_ABORT", PathOf("Belgium"));
    EXPECT_EQ(Requests([&] { Select(Sales()); }), 0);

    // Disabling the cache changes the error from ERR_ABORT to ERR_SHUTDOWN. After disposal the
    // same facade still answers, now without the cache.
    cache->ReadConfig(Config(R"("Enabled": false)"));
    EXPECT_RAISES("ERR_SHUTDOWN", PathOf("Belgium"));
    cache->Dispose();
    EXPECT_EQ(PathOf("Japan"), "World/Asia/");
}

TEST_F(LifecycleTest, AbortingAReaderEndsWhatTheCacheAsksOnItsBehalf) {
    Start();
    // Just the next such request is held, so the reader hangs on it while the second read below
    // can get its answer.
    const standin::Gate silence = server.Hold(standin::Next("ElementAttributes"));
    auto reader = std::async(std::launch::async, [&] { EXPECT_RAISES("ERR_ABORT", PathOf("Belgium")); });
    ASSERT_TRUE(silence.WaitFor());

    const auto member = std::make_shared<Objects::Member>();
    member->Name = "Belgium";
    const auto readAsAnother = [&] { cache->LoadMembers(api, Listing("Region", {}, {"Title"}), {member}); };
    readAsAnother();
    facade.Abort();
    reader.get();
    // Japan has not been loaded yet, so this read has to go to the server and shows that the abort
    // of the facade did not stop the cache's own client.
    member->Name = "Japan";
    EXPECT_EQ(Requests(readAsAnother, "DELETE"), 2) << "the cache's client goes on";
}

TEST_F(LifecycleTest, AnAbortStopsAViewWhoseRowsNeedNoFurtherRequest) {
    // Aborts the facade from within Prepare, after the view was found but before its rows are
    // written. `reader` must be set before the writer is used.
    struct AbortingWriter : Objects::JsonViewWriter {
        void Prepare(std::vector<Objects::MappedField>) override {
            SetPrepared(true);
            reader->Abort();
        }
        Pylora::Pylora* reader = nullptr;
    };
    Start();
    // Caches the rows, so that no later server request is there to notice the abort; the reading
    // of the rows has to notice it.
    Select(Sales());
    const auto writer = std::make_shared<AbortingWriter>();
    writer->reader = &facade;
    const auto context = std::make_shared<Objects::ViewRequestContext>(published[0], nullptr, nullptr);
    context->Writer(writer);
    EXPECT_RAISES("ERR_ABORT", facade.GetView(context));
    // The abort lasts: a later read through the same facade fails as well.
    EXPECT_RAISES("ERR_ABORT", Select(Sales()));
}

TEST_F(LifecycleTest, AViewLoadsInOneSession) {
    Start(R"("GlobalCache": {"Views": [{"Name": "Sales", "TimeToLive": 60}]})", R"("Views": {"BatchSize": 1})");
    // Counted after Start, so that logins made while starting up do not blur the result.
    const std::size_t before = server.Logins();
    cache->LoadView("Default", published[0], facade);
    // A batch size of 1 and two cells, Belgium and Japan, make two requests for one load, which
    // must share a single login.
    EXPECT_EQ(server.Count("GET Cellsets"), 2);
    EXPECT_EQ(server.Logins(), before + 1);
}

TEST_F(LifecycleTest, DisposalDoesNotWaitForALockedDatabase) {
    Utils::Connection other = Database().Open();
    // The lock is taken before the cache starts, so the loader cannot write its table. Once
    // ExecuteMDX has arrived the loader is at work, and disposal must not wait for the database.
    const Utils::Transaction lock = other.BeginTransaction();
    Start(kLoadBoth);
    ASSERT_TRUE(server.WaitForRequests(1, "ExecuteMDX"));
    ExpectPromptDisposal();
}

TEST_F(LifecycleTest, DisposalDoesNotWaitForTheAncestorsOfALoadingView) {
    // Asking for the hierarchy makes the view's loader request the ancestors from Region. No
    // dimension is configured, so the held request belongs to the view.
    published[0]->Rows[0].IncludeHierarchy = true;
    const standin::Gate silence = server.Hold(standin::Every("Dimensions('Region')"));
    Start(R"("GlobalCache": {"Views": [{"Name": "Sales", "Method": "OnStartup"}]})");
    ASSERT_TRUE(silence.WaitFor());
    ExpectPromptDisposal();
}

TEST_F(LifecycleTest, DisposalDoesNotWaitForASilentServer) {
    const standin::Gate dimension = server.Hold(standin::Every("?$expand=Elements($select=Name,Attributes"));
    const standin::Gate view = server.Hold(standin::Every("ExecuteMDX"));
    Start(kLoadBoth);
    // Both loaders must be stuck before disposal starts; otherwise one of them might not have been
    // under way.
    ASSERT_TRUE(dimension.WaitFor() && view.WaitFor());
    ExpectPromptDisposal();
}

TEST_F(LifecycleTest, ALoaderThatIsDisposedOfMidwayDeletesItsSubset) {
    standin::Gate page = server.Hold(standin::Every("?$expand=Elements"));
    Start(R"("GlobalCache": {"Dimensions": [{"Name": "Region", "Method": "OnStartup"}]})",
          R"("Subsets": {"BatchSize": 1})");
    ASSERT_TRUE(page.WaitFor());
    // Disposal runs on its own thread, because the loader cannot finish until this test releases
    // the page.
    const std::jthread disposal([&] { cache->Dispose(); });
    // IsEnabled turns false once disposal has begun. Releasing the page earlier could let the
    // loader go on to the next one.
    ASSERT_TRUE(Testing::Eventually([&] { return !cache->IsEnabled(); }));
    page.Release();
    EXPECT_TRUE(Testing::Eventually([&] { return server.TemporarySubsets().empty(); }));
    // With a batch size of 1 there would be more pages, so a single arrival proves that the loader
    // stopped after the one it was waiting for.
    EXPECT_EQ(page.Arrived(), 1);
}

TEST_F(LifecycleTest, ReadersLoadersExpiryAndDisposalGoOnTogether) {
    Start(kLoadBoth);
    std::atomic<int> answers = 0;
    const auto keepReading = [&](const std::stop_token& stop, const std::function<void()>& read) {
        while (!stop.stop_requested()) {
            const Utils::Error error = Testing::ErrorOf(read);
            // Being aborted or shut down is a proper outcome while the cache is disabled or
            // replaced. Successful reads alone are counted, and any other error fails the test.
            EXPECT_THAT(error.code, testing::AnyOf("", "ERR_ABORT", "ERR_SHUTDOWN")) << error.message;
            if (error.code.empty()) ++answers;
        }
    };
    // Declared after what the threads use, so they are stopped and joined before it is destroyed,
    // also when an assertion leaves the test early.
    std::vector<std::jthread> threads;
    // The repeated user "one" lets two threads share session entries, while "two" needs entries of
    // its own.
    for (const char* user : {"one", "one", "two"}) {
        threads.emplace_back(keepReading, [&] { EXPECT_EQ(PathOf("Belgium"), "World/Europe/Benelux"); });
        threads.emplace_back(keepReading, [&, user] {
            const auto as = [&](Objects::ViewRequestContext& context) { context.UserId = user; };
            EXPECT_EQ(Select(Sales(), as).rows, "Belgium 1.0;Japan 2.0;");
            EXPECT_EQ(Select(Sales({"Belgium", "Japan"}, {"Revenue"}), as).rows, "Belgium 10.0;Japan 20.0;");
        });
    }

    for (int round = 0; round < 9; ++round) {
        const int before = answers;
        // Six threads may each have had a read under way when the round began, so the seventh
        // answer is the first that surely started after the previous step.
        ASSERT_TRUE(Testing::Eventually([&] { return answers > before + 6; }));
        if (round % 3 == 0) cache->CleanupCache(After(10000));
        // Rounds 1 and 7 disable the cache and round 4 reads enabled settings again; rounds 2, 5
        // and 8 replace it by a new one.
        if (round % 3 == 1) cache->ReadConfig(Config(round % 2 ? R"("Enabled": false)" : ""));
        if (round % 3 == 2) Start(kLoadBoth);
    }
}

}  // namespace
}  // namespace Vantrel::Qor::Cache
