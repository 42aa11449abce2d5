#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>

#include "lists.h"

namespace Vantrel::Qor::Testing {
namespace {

using namespace Managed;

// The smallest view with something to write: one row with one cell. It is used where the write
// must fail because of an abort or a shutdown.
std::shared_ptr<QorView> one_cell() {
    auto view = New<QorView>();
    view->CubeName = "Sales";
    view->RowSet->ColDims = "Measure";
    Append(Append(view->RowSet->Rows).Columns).ID = "Units";
    return view;
}

using Connection = HostFixture;

TEST_F(Connection, TellsOfTheServerAndTheUser) {
    EXPECT_TRUE(qor().IsConnected());
    EXPECT_EQ(qor().GetConnectionName(), "Default");
    EXPECT_EQ(qor().TM1ServerName(), server.Read("Configuration/ServerName"));
    const auto info = qor().GetServerInformation();
    EXPECT_EQ(info->ProductVersion, server.Read("Configuration/ProductVersion"));
    EXPECT_EQ(info->VersionMajor, 11);
    EXPECT_TRUE(qor().IsAdmin());

    qor().Disconnect();
    // Counted at the server, so the session has to be closed there and not only forgotten by the
    // client.
    EXPECT_EQ(server.OpenSessions(), 0U);
    // Empty texts stand for values that are not given, and the passport alone logs the user in.
    // Null is not accepted in their place, as the next test shows.
    qor().UpdateConnection("", "", "", "passport-of-alice");
    // What follows needs a session, so the test ends here without one.
    ASSERT_TRUE(qor().IsConnected(true));
    const auto user = qor().ActiveUser();
    EXPECT_EQ(std::tuple(user->Name, user->IsAdmin, user->Enabled), std::tuple("alice", false, true));
    EXPECT_THAT(*user->Groups, ElementsAre("Everyone", "Planners"));
    EXPECT_EQ(*qor().UserGroups(), *user->Groups);
}

TEST_F(Connection, IsReplacedByAnObjectOrByJson) {
    // The quote, the backslash and the tab need escaping in JSON, and the euro sign takes three
    // bytes in UTF-8. An encoding slip on the way makes the login fail.
    const std::string password = "a\"b\\c\t€";
    server.AddUser({"DOMAIN\\carol", password});
    const auto connection = New<VantrelUtil::Connection>();
    connection->AuthType = "Basic";
    connection->UserName = "DOMAIN\\carol";
    connection->Password = password;
    qor().SetConnection(connection);
    EXPECT_EQ(qor().ActiveUser()->Name, "DOMAIN\\carol");

    qor().SetConnection(R"({"Username": "bob", "Password": "pw-of-bob"})");
    EXPECT_THROW(qor().UpdateConnection("alice", "pw-of-alice", std::nullopt, ""), ArgumentNullError);
    // "[]" is valid JSON but not an object, so it is refused as a connection.
    EXPECT_HOST_ERROR("ERR_CONN_INVALID", qor().SetConnection("[]"));
    EXPECT_THROW(qor().SetConnection(NullableString()), ArgumentNullError);
    // The three refused calls must leave the connection of "bob" in use.
    EXPECT_EQ(qor().ActiveUser()->Name, "bob");
}

TEST_F(Connection, IsChosenByName) {
    Host& running = host();
    // The override is needed because the login is among the keys that an ordinary update leaves
    // alone.
    running.config->UpdateConfig(HostConfig(server, "passport-of-bob"), "Prod", true);
    qor().Initialize(running.config, nullptr, "Prod");
    EXPECT_EQ(qor().ActiveUser()->Name, "bob");
    // Without a name the default connection is taken. An unknown name is an error and doesn't fall
    // back to it.
    qor().Initialize(running.config, running.cache, std::nullopt);
    EXPECT_EQ(qor().ActiveUser()->Name, standin::kUser);
    EXPECT_HOST_ERROR("ERR_CONN_NOTFOUND", qor().Initialize(running.config, nullptr, "Missing"));
}

TEST_F(Connection, FailuresArriveAsHostErrors) {
    const QorError error = HostErrorOf([&] { qor().TM1CubeDelete("Nowhere"); });
    EXPECT_FALSE(error.Success);
    EXPECT_THAT(error.ErrorCode, ::testing::StartsWith("ERR_"));
    // The name may stand in either text, so the two are searched together.
    EXPECT_THAT(error.Message + error.Details, HasSubstr("Nowhere"));
    EXPECT_EQ(error.what(), error.ErrorCode + ": " + error.Message + " (" + error.Details + ")");
    EXPECT_EQ(error.what(), error.ToString());
    // Without details the parentheses are left out as well.
    EXPECT_EQ(QorError("ERR_ABORT", "Stop.", "").ToString(), "ERR_ABORT: Stop.");

    config->Connection->CamPassport = "forged";
    Start();
    // A refused login doesn't fail the start. The plain question answers false, and with `true`
    // the cause is thrown.
    EXPECT_FALSE(qor().IsConnected());
    EXPECT_THROW(qor().IsConnected(true), QorError);

    // A password that can't be decrypted does fail the start, and the details begin with the path
    // of the key in the configuration.
    config->Connection->PasswordEncrypted = "bm55WUThB4C1mDMcDP==";
    const QorError undecryptable = HostErrorOf([&] { Start(); });
    EXPECT_THAT(undecryptable.Details, ::testing::StartsWith("Connections/Default/Password: ")) << undecryptable.what();
}

using Lifecycle = HostFixture;

TEST_F(Lifecycle, NullHoldersAreRefused) {
    Host& running = host();
    // A missing object is a `NullReferenceError`, while a missing text, as for `LanguageNet`
    // below, is an `ArgumentNullError`.
    EXPECT_THROW(Corlen(nullptr, running.logger), NullReferenceError);
    EXPECT_THROW(Corlen(running.language, nullptr), NullReferenceError);
    EXPECT_THROW(LoggerNet(nullptr), NullReferenceError);
    EXPECT_THROW(DataCacheNet(running.language, nullptr), NullReferenceError);
    EXPECT_THROW(running.logger->Initialize(nullptr), NullReferenceError);
    EXPECT_THROW(LanguageNet(LanguageFolder(), std::nullopt, "en"), ArgumentNullError);
    // The language file is found as folder, name, dot and language, so the path passed below needs
    // its closing slash.
    folder.Write("Broken.en", "{");
    EXPECT_HOST_ERROR("ERR_CONFIG_PARSEERROR", LanguageNet(folder.Path() + "/", "Broken", "en"));
}

TEST_F(Lifecycle, DisposedObjectsAreHarmless) {
    Host& running = host();
    // The second round checks that disposing twice does nothing more.
    for (int round = 0; round < 2; ++round) {
        running.corlen.Dispose();
        running.cache->Dispose();
        running.logger->Dispose();
        running.config->Dispose();
        running.language->Dispose();
    }
    // Cleared after the disposal, which may itself talk to the server. The empty log at the end
    // then proves that none of the calls below did.
    server.ClearLog();
    qor().Initialize(running.config, running.cache, "Default");
    qor().ReadConfig(running.config);
    qor().SetConnection("{}");
    qor().Disconnect();
    qor().Abort();
    qor().SetLogInfo(New<LogInfo>());
    qor().WriteLog(LogLevel::Error, AppSection::SQL, "late", 1, "file", "function");
    qor().ResetLogTimer();
    running.cache->Initialize(running.config, "");
    running.cache->Shutdown();
    running.logger->ReadConfig(running.config);
    running.config->UpdateConfig(config, "Default");
    running.config->Save();

    EXPECT_EQ(running.config->GetQorConfig(), nullptr);
    EXPECT_EQ(qor().GetConnectionName() + qor().TM1ServerName(), "");
    // Even with `true`, which throws on a refused login, a disposed object just answers false.
    EXPECT_FALSE(qor().IsConnected(true) || qor().IsAdmin() || qor().IsTraceEnabled(AppSection::SQL, LogLevel::Error));
    EXPECT_THAT(*qor().UserGroups(), IsEmpty());
    // The user is still an object but has no list of groups, whereas `UserGroups` gives an empty
    // list.
    EXPECT_EQ(qor().ActiveUser()->Groups, nullptr);
    // Calls that have to return data or change the server can't be ignored quietly, so they throw.
    EXPECT_THROW(qor().TM1CubeDelete("Sales"), NullReferenceError);
    EXPECT_THROW(qor().GetNativeView("Sales", "Sales", false), NullReferenceError);
    EXPECT_THAT(server.Lines(), IsEmpty());
}

/// What a call that waits for a server which never answers throws once `stop` runs, and the seconds it took after that.
std::pair<std::string, double> stopped_while_waiting(standin::Server& server, const std::function<void()>& call,
                                                     const std::function<void()>& stop) {
    // Set up before the call starts, so that its request can't slip through. It lives until the
    // function returns, so the server doesn't answer while the time is taken.
    const standin::Gate silence = server.Hold(standin::Next());
    auto waiting = std::async(std::launch::async, [&] { return HostErrorOf(call).ErrorCode; });
    // Without a request there is nothing to stop. The text matches no error code, so the caller's
    // comparison fails.
    if (!silence.WaitFor()) return {"no request", 0};
    const auto stopped = std::chrono::steady_clock::now();
    stop();
    if (waiting.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "The call goes on after the stop.";
        // Returning would hang, because the destructor of a future from `std::async` waits for its
        // call to end.
        std::quick_exit(1);
    }
    const std::string code = waiting.get();
    return {code, std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count()};
}

// Both kinds of call have to react to each way of stopping: a single request and the reading of a
// view's cells.
const std::pair<const char*, std::function<void(Corlen&)>> kWaitingCalls[] = {
    {"a request", [](Corlen& corlen) { corlen.TM1DimensionExists("Region"); }},
    {"a view's data", [](Corlen& corlen) { corlen.GetNativeView("Sales", "By Continent", false); }},
};

TEST_F(Lifecycle, ACallInProgressOutlivesTheDisposalOfEverything) {
    // Cache, log and trace are all on, so the objects disposed below are in use by the read.
    config->CacheSettings->All = config->EnableLogging = true;
    config->LogFile = folder.Path("log.xml");
    config->TraceFile = folder.Path("trace.xml");
    config->TraceSettings->ClientRequests = "Trace";
    Host& running = host();
    // Fetched before the gate is set, so that the held request belongs to the read.
    const auto defn = qor().GetViewDefn("Sales", "By Continent", 0, false);
    standin::Gate gate = server.Hold(standin::Next("ExecuteMDX"));
    auto reading = std::async(std::launch::async, [&] { return running.corlen.GetView(defn); });
    // The disposals may only start once the request has reached the server, or the call would not
    // be in progress.
    ASSERT_TRUE(gate.WaitFor());

    running.cache->Dispose();
    running.logger->Dispose();
    running.config->Dispose();
    running.language->Dispose();
    gate.ReleaseOne();
    // With its four helpers disposed the read still has to bring all 4 rows, so it must keep what
    // it uses alive.
    EXPECT_EQ(reading.get()->RowSet->RowCount, 4);

    // The disposal of the Corlen itself ends its call, also one that the server has not answered yet.
    const auto [code, seconds] = stopped_while_waiting(
        server, [&] { running.corlen.TM1DimensionExists("Region"); }, [&] { running.corlen.Dispose(); });
    EXPECT_EQ(code, "ERR_ABORT");
    EXPECT_LT(seconds, 1.0);
}

TEST_F(Lifecycle, AnAbortOrADisposalEndsACallThatTheServerDoesNotAnswer) {
    const std::pair<const char*, std::function<void(Corlen&)>> stops[] = {
        {"abort", [](Corlen& corlen) { corlen.Abort(); }},
        {"disposal", [](Corlen& corlen) { corlen.Dispose(); }},
    };
    for (const auto& [stopName, stop] : stops) {
        for (const auto& [callName, call] : kWaitingCalls) {
            SCOPED_TRACE(std::string(stopName) + " of " + callName);
            // A stopped object takes no more work, so each of the four pairs of stop and call gets
            // a new host.
            Corlen& corlen = Start().corlen;
            // Connects first, so that the request held next is the one of the call and not of the
            // login.
            ASSERT_TRUE(corlen.IsConnected());
            const auto [code, seconds] = stopped_while_waiting(
                server, [&] { call(corlen); }, [&] { stop(corlen); });
            EXPECT_EQ(code, "ERR_ABORT");
            EXPECT_LT(seconds, 1.0);
        }
    }
}

// In a process of its own, because nothing lowers the flag again.
TEST_F(Lifecycle, AShutdownEndsACallThatTheServerDoesNotAnswer) {
    // In this style the child runs the test program anew instead of going on from a bare fork,
    // which is unreliable once threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto shut_down = [&] {
        for (const auto& [callName, call] : kWaitingCalls) {
            // A new facade lowers the flag of the last shutdown.
            Corlen& corlen = Start().corlen;
            // Exit code 2 means no connection, 1 a wrong error code or a stop that took a second
            // or more.
            if (!corlen.IsConnected()) std::_Exit(2);
            const auto [code, seconds] = stopped_while_waiting(
                server, [&] { call(corlen); }, [] { Corlen::Shutdown(); });
            std::fprintf(stderr, "%s: %s in %.3f s\n", callName, code.c_str(), seconds);
            if (code != "ERR_SHUTDOWN" || seconds >= 1.0) std::_Exit(1);
        }
        // `_Exit` runs no destructors, so the child has to remove its folder itself.
        std::filesystem::remove_all(folder.Path());
        std::_Exit(HasFailure() ? 1 : 0);
    };
    // The text is that of the second call, which is reached only if the first one passed. "in 0"
    // matches a time below one second, such as "0.012 s".
    EXPECT_EXIT(shut_down(), ::testing::ExitedWithCode(0), "view's data: ERR_SHUTDOWN in 0");
}

TEST_F(Lifecycle, AbortEndsThisObjectsWorkOnly) {
    // Shares the language and the logger with the first object but has its own connection, so an
    // abort that reached shared state would stop it too.
    Corlen other(host().language, host().logger);
    other.Initialize(host().config, nullptr, "Default");
    qor().Abort();
    EXPECT_EQ(HostErrorOf([&] { qor().WriteView(one_cell(), nullptr); }).Message,
              "Abort signaled.  Terminating all processing.");
    EXPECT_HOST_ERROR("ERR_ABORT", qor().TM1DimensionExists("Region"));
    // The aborted calls fail before they send anything.
    EXPECT_THAT(server.Lines(), IsEmpty());
    EXPECT_TRUE(other.TM1DimensionExists("Region"));
}

// In a process of its own, because nothing lowers the flag again.
TEST_F(Lifecycle, ShutdownGoesBeforeAbort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto write_after_shutdown = [&] {
        // Both flags are up when the write starts, so its message tells which one is looked at
        // first.
        qor().Abort();
        Corlen::Shutdown();
        // The parent compares what the child writes to stderr, so the message has to go there.
        std::cerr << HostErrorOf([&] { qor().WriteView(one_cell(), nullptr); }).Message;
        std::filesystem::remove_all(folder.Path());
        std::_Exit(0);
    };
    EXPECT_EXIT(write_after_shutdown(), ::testing::ExitedWithCode(0), "Shutdown signaled.  Terminating all");
}

TEST_F(Lifecycle, TheCacheLoadsThePublishedViewsAsTheyStandAtInitialize) {
    const auto defn = qor().GetViewDefn("Sales", "By Continent", 0, false);
    defn->MethodName = "Continents";
    const auto views = New<QorViewDefns>();
    // The cache is built while the context holds this list. Replacing it in the context afterwards
    // must not matter, but the view added to the same list before `Initialize` must be found.
    context->SetPublishedViews(views);
    context->SetDatabaseFilePath(std::nullopt);
    DataCacheNet cache(host().language, host().logger, context);
    EXPECT_EQ(context->GetPublishedViews(), views);
    context->SetPublishedViews(nullptr);
    views->push_back(defn);

    config->CacheSettings->All = config->CacheSettings->Global = true;
    // Spelled in lower case while the method is "Continents", so the match ignores letter case.
    Append(config->GlobalCacheViews).Name = "continents";
    const auto settings = std::make_shared<ConfigNet>(config);
    cache.Initialize(settings, "");
    // The load runs in the background, so the test waits for the request and then for the database
    // file instead of checking at once.
    EXPECT_TRUE(server.WaitForRequests(1, "ExecuteMDX"));
    EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(folder.Path("qor.db")); }));
    cache.ReadConfig(settings);
    settings->Dispose();
    // Settings that are disposed count as missing, also for a cache that has read them before.
    EXPECT_HOST_ERROR("ERR_CONFIG_NOTDEFINED", cache.ReadConfig(settings));
}

class Logging : public HostFixture {
protected:
    // Runs before the test body, so a host started there already has logging on.
    Logging() {
        config->EnableLogging = true;
        config->LogFormat = "CSV";
        config->LogFile = folder.Path("log.csv");
        config->TraceFile = folder.Path("trace.csv");
    }
};

TEST_F(Logging, EntriesCarryTheContextAndTheSectionOfTheSameName) {
    const auto info = New<LogInfo>();
    info->ClientUserName = "the client";
    info->SessionID = "first session";
    qor().SetLogInfo(info);
    // A null field keeps the earlier value: the entry must show "the client" together with "second
    // session" from the later call.
    info->ClientUserName = std::nullopt;
    info->SessionID = "second session";
    info->ThreadID = 4711;
    qor().SetLogInfo(info);

    // Percent signs are dropped and not read as a format, so "100%s done" is logged as "100s done"
    // and "5% left" as "5 left".
    qor().WriteLog(LogLevel::Warning, AppSection::StoredProcedures, "100%s done", "5% left", 12, "file", "function");
    // Missing settings don't throw here but leave an entry in the log, which names the connection
    // as "Default".
    qor().Initialize(nullptr, nullptr, std::nullopt);
    EXPECT_THROW(qor().WriteLog(LogLevel::Error, AppSection::SQL, "text", 1, std::nullopt, ""), ArgumentNullError);
    // The file is read only after the logger is closed, so that no entry is still on its way.
    host().logger->Dispose();

    const std::string log = folder.Read("log.csv");
    for (const char* text : {"100s done", "5 left", "StoredProcedures", "the client", "second session", "4711",
                             "No configuration was given for [Default]."}) {
        EXPECT_THAT(log, HasSubstr(text));
    }
}

TEST_F(Logging, LevelsAreReadAgainOnRequest) {
    config->TraceSettings->Subsets = "Debug";
    EXPECT_TRUE(qor().IsTraceEnabled(AppSection::Subsets, LogLevel::Debug));
    EXPECT_FALSE(qor().IsTraceEnabled(AppSection::Members, LogLevel::Info));

    config->TraceSettings->Members = "Info";
    // Two steps are needed: the changed settings go into the shared configuration, then the logger
    // reads its levels again from there.
    host().config->UpdateConfig(config, "Default");
    host().logger->ReadConfig(host().config);
    EXPECT_TRUE(qor().IsTraceEnabled(AppSection::Members, LogLevel::Info));
}

TEST_F(Logging, AFileThatCannotBeMadeIsAStartupError) {
    // The folder part of this path is an ordinary file, so no log can be created below it.
    config->LogFile = folder.Write("file", "") + "/log.csv";
    const QorError error = HostErrorOf([&] { Start(); });
    EXPECT_EQ(error.ErrorCode, "Startup");
    EXPECT_EQ(error.Details, "Logger could not be loaded");
}

TEST(CompareStrings, IgnoresLetterCase) {
    // Only the sign counts. A text that is the start of another one sorts before it, as "ab"
    // before "abc".
    EXPECT_EQ(Corlen::CompareStrings("abc", "ABC"), 0);
    EXPECT_LT(Corlen::CompareStrings("abc", "ABD"), 0);
    EXPECT_GT(Corlen::CompareStrings("abc", "ab"), 0);
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
