#include <filesystem>
#include <future>

#include "client_fixture.h"
#include "foundation/json.h"

namespace Vantrel::Qor::TM1API {
namespace {

using standin::Fault;
using standin::Next;
using testing::StartsWith;

using Sessions = ClientFixture;

TEST_F(Sessions, EveryKindOfLoginOpensOneAndOnlyTheCookieFollows) {
    const struct {
        const char* settings;
        bool admin;
        const char* authorization;
        const char* user;
    } cases[] = {
        {R"({"AuthenticationType": "Basic"})", false, "Basic YWxpY2U6cHctb2YtYWxpY2U=", "alice"},
        {R"({"AuthenticationType": "Predefined", "AdminUsername": "bob", "AdminPassword": "pw-of-bob"})", true,
         "Basic Ym9iOnB3LW9mLWJvYg==", "bob"},
        {R"({"AuthenticationType": "CAMNamespace", "CAMNamespace": "LDAP"})", false,
         "CAMNamespace YWxpY2U6cHctb2YtYWxpY2U6TERBUA==", "alice"},
        {R"({"AuthenticationType": "CAMPassport", "Username": "", "CAMPassport": "passport-of-bob"})", false,
         "CAMPassport passport-of-bob", "bob"},
        {R"({"AuthenticationType": "Integrated", "Username": ""})", false, "NTLM ", "admin"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.settings);
        const auto client = NewClient("alice", "pw-of-alice");
        client->SetConnection(row.settings);
        client->SetAdmin(row.admin);
        ASSERT_TRUE(client->IsConnected(true));
        EXPECT_EQ(server.Last().Line(), "GET Configuration");
        EXPECT_THAT(server.Last().Header("Authorization"), StartsWith(row.authorization));

        EXPECT_EQ(client->ActiveUser()->Name, row.user);
        EXPECT_EQ(server.Last().Header("Authorization"), "");
        EXPECT_THAT(server.Last().Header("Cookie"), StartsWith("TM1SessionId="));

        server.ExpireSessions();
        EXPECT_EQ(client->ActiveUser()->Name, row.user);
    }
}

TEST_F(Sessions, FailedLoginRaisesOnlyWhenAsked) {
    const auto client = NewClient("alice", "wrong");
    EXPECT_FALSE(client->IsConnected());
    const Utils::Error error = ErrorOf([&] { client->IsConnected(true); });
    EXPECT_EQ(error.code, "ERR_HTTP");
    EXPECT_EQ(error.details, "Response status: Unauthorized.");
    // "Server" answers without a login; what it lacks comes from "Configuration", which the failed login leaves out.
    server.ClearLog();
    const ServerInformation info = client->GetServerInfo();
    EXPECT_EQ(std::tuple(info.ServerName, info.AdminHost), std::tuple("Stand-in", ""));
    EXPECT_THAT(server.Lines(), ElementsAre("GET Server", "GET Configuration"));
    EXPECT_THAT(server.Last("Configuration").Header("Authorization"), StartsWith("Basic "));

    server.Inject(Next(), Fault::CutOff);
    EXPECT_FALSE(NewClient()->IsConnected());
}

TEST_F(Sessions, NothingIsSentWithoutAUserOrWithAPassportThatWouldAddHeaders) {
    const auto client = NewClient("", "");
    EXPECT_FALSE(client->IsConnected(true));

    client->SetConnection(R"({"AuthenticationType": "CAMPassport", "CAMPassport": "SECRET\r\nX-Evil: 1"})");
    const Utils::Error error = ErrorOf([&] { client->IsConnected(true); });
    EXPECT_THAT(error.message, HasSubstr("Setting custom header failed"));
    EXPECT_THAT(error.details, Not(HasSubstr("SECRET")));
    EXPECT_THAT(server.Lines(), IsEmpty());
}

TEST_F(Sessions, FirstCookieWithAttributesWinsWhateverTheCaseOfItsHeader) {
    const auto client = NewClient();
    server.Script(Next(),
                  {.body = "{}",
                   .headers = {{"set-cookie", "a=1"}, {"set-cookie", "b=2; Path=/"}, {"set-cookie", "c=3; Path=/"}}});
    client->Connect(true);
    NextReply(200, "{}");
    client->get("Cubes");
    EXPECT_EQ(server.Last().Header("Cookie"), "b=2");
}

TEST_F(Sessions, EveryVerbRenewsAnExpiredSessionAndRepeatsItself) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"GET Cubes('Sales')/Rules", [&] { api->CubeRuleGet("Sales"); }},
        {"POST Chores('Nightly Load')/tm1.Activate", [&] { api->ChoreActivate("Nightly Load"); }},
        {"PATCH Cubes('Sales')", [&] { api->CubeRuleCreate("Sales", "#"); }},
        {"DELETE Cubes('Sales')", [&] { api->CubeDelete("Sales"); }},
    };
    for (const auto& [line, call] : cases) {
        server.ExpireSessions();
        server.ClearLog();
        call();
        EXPECT_THAT(server.Lines(), ElementsAre(line, "GET Configuration", line));
        EXPECT_EQ(server.Last().body, server.Requests().front().body);
    }
}

// A write that the server refused for want of a session goes out once more whatever became of the login, and is
// neither lost nor carried out twice.
TEST_F(Sessions, WriteIsDoneOnceWhenTheRenewalFails) {
    server.ExpireSessions();
    server.Inject(Next("Configuration"), Fault::Unavailable);
    api->CubeRuleCreate("Sales", "# once");
    EXPECT_EQ(server.Read("Cubes('Sales')/Rules"), "# once");
    EXPECT_THAT(server.Lines(), ElementsAre("PATCH Cubes('Sales')", "GET Configuration", "PATCH Cubes('Sales')"));
    EXPECT_EQ(server.Requests().front().status, 401);
    EXPECT_EQ(server.Last().user, standin::kUser);

    EXPECT_TRUE(api->IsConnected(true));
    server.ClearLog();
    EXPECT_EQ(api->CubeRuleGet("Sales"), "# once");
    EXPECT_EQ(server.Last().Header("Authorization"), "");
}

TEST_F(Sessions, RefusalThatNoRenewalCuresRaises) {
    server.Script(standin::Every("DELETE"), {.status = 401});
    EXPECT_EQ(ErrorOf([&] { api->CubeDelete("Sales"); }).details, "Response status: Unauthorized.");
    EXPECT_THAT(server.Lines(), ElementsAre("DELETE Cubes('Sales')", "GET Configuration", "DELETE Cubes('Sales')"));
    EXPECT_RAISES("ERR_HTTP", api->delet("Cubes('Sales')", false));

    server.AddUser({standin::kUser, "changed"});
    server.ExpireSessions();
    EXPECT_THAT(ErrorOf([&] { api->CubeRuleDelete("Sales"); }).details, HasSubstr("401"));
    EXPECT_FALSE(api->IsConnected());
}

TEST_F(Sessions, ExpiryUnderBusyThreadsFailsNoCallAndCostsOneLogin) {
    const auto client = NewClient();
    const std::size_t before = server.Logins();
    server.Inject(standin::Nth(60, "$count"), Fault::ExpireSession);
    InParallel(16, [&](int) {
        EXPECT_TRUE(client->IsConnected(true));
        for (int i = 0; i < 10; ++i) EXPECT_EQ(client->DimensionSizeGet("Year", "Year"), 5);
    });
    EXPECT_EQ(server.Logins(), before + 2);
}

TEST_F(Sessions, OnlyARealChangeOfSettingsDropsIt) {
    api->SetConnection(ConnectionJson());
    EXPECT_TRUE(api->IsConnected());
    EXPECT_THAT(server.Lines(), IsEmpty());

    TM1ODataAPI copy(*api);
    api->SetCredentials("alice", "pw-of-alice", "", "");
    EXPECT_EQ(api->ActiveUser()->Name, "alice");
    EXPECT_EQ(copy.ActiveUser()->Name, "admin");

    standin::Server other;
    EXPECT_EQ(copy.GetServerInfo().HTTPPortNumber, server.Port());
    copy.SetURL(other.Url());
    EXPECT_EQ(copy.GetServerInfo().HTTPPortNumber, other.Port());
    EXPECT_EQ(other.Requests().front().Header("Cookie"), "");
}

TEST_F(Sessions, RequestsInFlightKeepTheirUserWhenCredentialsChange) {
    server.ExpireSessions();
    standin::Gate login = server.HoldReply(Next("Configuration"));
    auto name = std::async(std::launch::async, [&] { return api->ActiveUser()->Name; });
    ASSERT_TRUE(login.WaitFor());
    api->SetCredentials("alice", "pw-of-alice", "", "");
    login.Release();

    EXPECT_EQ(name.get(), "admin");
    EXPECT_EQ(api->ActiveUser()->Name, "alice");
}

TEST_F(Sessions, LogoutEndsItAndForgetsTheUser) {
    api->Logout();
    EXPECT_FALSE(api->IsConnected(true));
    EXPECT_THAT(server.Lines(), ElementsAre("POST ActiveSession/tm1.Close"));
    EXPECT_EQ(server.Last().body, "{}");
    EXPECT_EQ(server.OpenSessions(), 0U);

    api->SetConnection(R"({"AuthenticationType": "CAMPassport", "CAMPassport": "passport-of-bob"})");
    ASSERT_TRUE(api->IsConnected(true));
    api->Logout();
    EXPECT_TRUE(api->IsConnected(true));

    server.Stop();
    api->Logout();
}

TEST_F(Sessions, LogoutTakesTheOlderPathOnlyWhereTheServerLacksTheAction) {
    for (const int status : {404, 500}) {
        SCOPED_TRACE(status);
        ASSERT_TRUE(api->IsConnected(true));
        server.ClearLog();
        server.Script(Next("ActiveSession/tm1.Close"), standin::ErrorReply(status, "no"));
        api->Logout();
        EXPECT_FALSE(api->IsConnected(false));
        if (status == 404) {
            EXPECT_THAT(server.Lines(), ElementsAre("POST ActiveSession/tm1.Close", "GET /api/logout"));
            EXPECT_EQ(server.OpenSessions(), 0U);
        } else {
            EXPECT_THAT(server.Lines(), ElementsAre("POST ActiveSession/tm1.Close"));
        }
        api->SetCredentials(standin::kUser, standin::kPassword, "", "");
    }
}

TEST_F(Sessions, ACellsetServesOnlyTheSessionThatOpenedItUntilItIsFreed) {
    const auto open = [&] {
        const auto reply = api->post("ExecuteMDX", R"({"MDX": "SELECT {[Measure].[Units]} ON 0 FROM [Sales]"})");
        return Json::Document(*reply)["ID"].String();
    };
    const std::string id = open();
    EXPECT_EQ(Json::Document(*api->CellsetGet(id, "?$select=ID"))["ID"].String(), id);
    EXPECT_EQ(server.Last().Line(), "GET Cellsets('" + id + "')?$select=ID");

    const Utils::Error unknown = ErrorOf([&] { LogIn()->CellsetGet(id, "?$select=ID"); });
    EXPECT_EQ(unknown.code, "ERR_VIEW_CELLSETUNKNOWN");
    EXPECT_EQ(unknown.message, "The TM1 server knows no cellset [" + id +
                                   "]: it has been deleted, or it ended with the login session that opened it. Read "
                                   "the view afresh.");
    EXPECT_THAT(unknown.details, testing::HasSubstr("278"));

    const std::string freed = open();
    EXPECT_EQ(server.OpenCellsets(), 2U);
    server.ClearLog();
    api->CellsetDelete(freed);
    EXPECT_THAT(server.Lines(), testing::ElementsAre("DELETE Cellsets('" + freed + "')"));
    EXPECT_EQ(server.OpenCellsets(), 1U);
    EXPECT_RAISES("ERR_VIEW_CELLSETUNKNOWN", api->CellsetGet(freed, "?$select=ID"));
    EXPECT_NO_THROW(api->CellsetDelete(freed));

    // A renewed session is another one.
    server.ExpireSessions();
    server.ClearLog();
    EXPECT_RAISES("ERR_VIEW_CELLSETUNKNOWN", api->CellsetGet(id, "?$select=ID"));
    EXPECT_THAT(server.Lines(),
                testing::ElementsAre(StartsWith("GET Cellsets"), "GET Configuration", StartsWith("GET Cellsets")));
    EXPECT_EQ(server.OpenCellsets(), 0U);

    // No session is renewed, nor opened, only to free a cellset: the cellset has gone with the old one.
    const std::string last = open();
    server.ExpireSessions();
    server.ClearLog();
    api->CellsetDelete(last);
    EXPECT_THAT(server.Lines(), testing::ElementsAre("DELETE Cellsets('" + last + "')"));
    api->Logout();
    server.ClearLog();
    api->CellsetDelete(last);
    EXPECT_THAT(server.Lines(), testing::IsEmpty());
    EXPECT_EQ(server.OpenSessions(), 0U);
}

TEST_F(Sessions, AbortBreaksOffAWaitAndStopsAllLaterRequests) {
    TM1ODataAPI earlier(*api);
    const standin::Gate silence = server.Hold(Next());
    auto waiting = std::async(std::launch::async, [&] { return ErrorOf([&] { api->get("Cubes", false); }).code; });
    ASSERT_TRUE(silence.WaitFor());
    api->Abort();
    EXPECT_EQ(waiting.get(), "ERR_ABORT");

    EXPECT_RAISES("ERR_ABORT", api->CubeDelete("Sales"));
    EXPECT_RAISES("ERR_ABORT", TM1ODataAPI(*api).DimensionExists("Year"));
    EXPECT_EQ(server.Count(), 1U);
    EXPECT_TRUE(earlier.DimensionExists("Year"));
}

TEST_F(Sessions, RequestsGoThroughTheProxy) {
    api->SetConnection(
        Utils::format(R"({"TM1ODataUrl": "http://tm1.invalid", "ProxyUrl": "me:pw@127.0.0.1:%d"})", server.Port()));
    EXPECT_TRUE(api->DimensionExists("Year"));
    EXPECT_EQ(server.Last().Header("Host"), "tm1.invalid");
    EXPECT_EQ(server.Last().Header("Proxy-Authorization"), "Basic bWU6cHc=");
}

class Tls : public Sessions {
protected:
    Tls() { std::filesystem::current_path(folder.Path()); }
    ~Tls() override { std::filesystem::current_path(home); }

    Utils::Error ConnectTo(const standin::Server& secure) {
        api->SetURL(secure.Url());
        return ErrorOf([&] { api->Connect(true); });
    }

    const std::filesystem::path home = std::filesystem::current_path();
    Testing::TempDir folder;
};

TEST_F(Tls, OnlyATrustedCertificateOfTheRightHostIsAccepted) {
    const standin::Server good({.https = true});
    const standin::Server misnamed({.https = true, .certificate_host = "tm1.example.com"});
    EXPECT_THAT(ConnectTo(good).details, HasSubstr("certificate"));

    folder.Write("ca-bundle.crt", misnamed.Certificate());
    EXPECT_THAT(ConnectTo(good).details, HasSubstr("certificate"));
    EXPECT_THAT(ConnectTo(misnamed).details, HasSubstr("host name"));
    EXPECT_EQ(good.Count() + misnamed.Count(), 0U);

    folder.Write("ca-bundle.crt", good.Certificate());
    EXPECT_EQ(ConnectTo(good).code, "");
    EXPECT_EQ(api->ActiveUser()->Name, "admin");
}

}  // namespace
}  // namespace Vantrel::Qor::TM1API
