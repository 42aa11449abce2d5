/*
 * Checks that identical requests made at the same time are sent once and share one reply, and that
 * this sharing never hands out a wrong or outdated one. A gate holds the first request at the
 * server, Waiting() confirms that the others have joined it, and the gate is then released. Other
 * tests keep a Response alive, since a request can be shared for as long as its reply is held and
 * no write has retired it.
 */
#include <future>

#include "client_fixture.h"
#include "odata/data_request.h"

namespace Vantrel::Qor::TM1API {
namespace {

using standin::Next;

class Coalescing : public ClientFixture {
protected:
    // The manager is one instance for all tests. The responses local to a test are gone by now, so
    // an entry still present was not released.
    ~Coalescing() override { EXPECT_EQ(DataRequestManager::Instance().Size(), 0U); }

    std::shared_ptr<Response> Ask(TM1ODataAPI& client) const { return client.ProcessDataRequest(address, ""); }

    /// The body, or else the error's code.
    std::future<std::string> AskLater(TM1ODataAPI& client) const {
        // The client is captured by reference and must outlive the call. The future of std::async
        // waits in its destructor, so a held gate has to be released before the future goes.
        return std::async(std::launch::async, [&] {
            std::string body;
            const Utils::Error error = ErrorOf([&] { body = *Ask(client)->body; });
            return body + error.code;
        });
    }

    // A request is found by server, user, address and body. The caller that sends it is not
    // counted as a waiter.
    bool Waiting(int count) const {
        return Testing::Eventually([&] {
            const auto request =
                DataRequestManager::Instance().Find({api->ServerIdentity(), api->Identity(), address.Encoded(), ""});
            return request && request->GetWaiterCount() == count;
        });
    }

    const Path address = "ActiveUser";
};

TEST_F(Coalescing, IdenticalConcurrentRequestsCostOneAndShareOneBody) {
    const auto twin = LogIn();
    std::vector<Utils::SharedText> bodies(32);
    standin::Gate gate = server.Hold(Next());
    std::jthread callers([&] { InParallel(32, [&](int i) { bodies[i] = Ask(i % 2 ? *api : *twin)->body; }); });
    // Of 32 callers one sends and 31 wait.
    EXPECT_TRUE(Waiting(31));
    gate.Release();
    callers.join();

    EXPECT_EQ(server.Count("ActiveUser"), 1U);
    EXPECT_THAT(*bodies[0], HasSubstr("admin"));
    // All hold the very same body object, not equal copies.
    EXPECT_THAT(bodies, testing::Each(bodies[0]));

    // The texts are still held in `bodies`, but the responses are gone, so a new request goes out.
    Ask(*api);
    EXPECT_EQ(server.Count("ActiveUser"), 2U);
}

TEST_F(Coalescing, AnyDifferenceKeepsRequestsApart) {
    const auto held = Ask(*api);
    EXPECT_THAT(*Ask(*LogIn("alice", "pw-of-alice"))->body, HasSubstr("alice"));
    EXPECT_RAISES("ERR_TM1_NORESPONSE", Ask(*NewClient(standin::kUser, "wrong")));

    TM1ODataAPI elsewhere(*api);
    const standin::Server other;
    elsewhere.SetURL(other.Url());
    EXPECT_NE(Ask(elsewhere)->body, held->body);

    server.ClearLog();
    server.Script(standin::Every(), {.body = "{}"});
    // The list keeps all four replies alive together, so requests merged by mistake would show as
    // missing lines. A body turns the GET into a POST.
    const auto replies = {api->ProcessDataRequest("a", ""), api->ProcessDataRequest("a", "b"),
                          api->ProcessDataRequest("b", "a"), api->ProcessDataRequest("a", "c")};
    EXPECT_THAT(server.Lines(), ElementsAre("GET a", "POST a", "POST b", "POST a"));
    EXPECT_EQ(Ask(*api)->body, held->body);
}

TEST_F(Coalescing, AReleaseRetiresOnlyItsOwnRequest) {
    auto first = Ask(*api);
    auto latecomer = Ask(*api);
    // Both share one request, and the first release retires it although the other reply is still
    // held. The next call therefore gets a new body, and releasing the latecomer must not retire
    // that newer request.
    first.reset();
    const auto second = Ask(*api);
    EXPECT_NE(second->body, latecomer->body);

    latecomer.reset();
    EXPECT_EQ(Ask(*api)->body, second->body);
}

TEST_F(Coalescing, AReadAfterAWriteSeesTheWrite) {
    const auto before = api->ProcessDataRequest("Cubes('Sales')/Rules", "");
    api->SubsetDeleteTemp("Year", "Year", api->SubsetCreateTemp("Year", "Year", "[Year].[2018]"));
    // Creating and deleting a temporary subset leaves the held reply available for sharing.
    EXPECT_EQ(DataRequestManager::Instance().Size(), 1U);

    // A write by another client retires it, so the next read reaches the server even though
    // `before` is still held.
    LogIn()->CubeRuleCreate("Sales", "# new");
    EXPECT_THAT(*api->ProcessDataRequest("Cubes('Sales')/Rules", "")->body, HasSubstr("# new"));
}

TEST_F(Coalescing, FailureReachesOnlyTheSenderAndWaitersAskAgain) {
    standin::Gate gate = server.Hold(Next());
    server.Inject(Next(), standin::Fault::InternalError);
    auto sender = AskLater(*api);
    // The first request must have reached the server before the second caller starts, or the roles
    // could be swapped.
    EXPECT_TRUE(gate.WaitFor());
    auto waiter = AskLater(*api);
    EXPECT_TRUE(Waiting(1));
    gate.Release();

    EXPECT_EQ(sender.get(), "ERR_TM1_ERROR");
    EXPECT_THAT(waiter.get(), HasSubstr("admin"));
    EXPECT_EQ(server.Count("ActiveUser"), 2U);
}

TEST_F(Coalescing, AbortedSenderDisturbsNobody) {
    // The copy has the same server and user, so its requests are shared with those of `api`, but
    // it can be aborted by itself.
    TM1ODataAPI impatient(*api);
    standin::Gate gate = server.Hold(Next());
    auto sender = AskLater(impatient);
    EXPECT_TRUE(gate.WaitFor());
    auto stayer = AskLater(*api);
    EXPECT_TRUE(Waiting(1));

    // The sender hears of the abort when its reply comes.
    impatient.Abort();
    gate.Release();
    EXPECT_EQ(sender.get(), "ERR_ABORT");
    EXPECT_THAT(stayer.get(), HasSubstr("admin"));
}

TEST_F(Coalescing, AbortedWaiterLeavesAtOnceAndDisturbsNobody) {
    TM1ODataAPI impatient(*api);
    standin::Gate gate = server.Hold(Next());
    auto sender = AskLater(*api);
    EXPECT_TRUE(gate.WaitFor());
    auto leaver = AskLater(impatient);
    auto stayer = AskLater(*api);
    EXPECT_TRUE(Waiting(2));

    impatient.Abort();
    // The gate is still closed, so this returns just because the waiter does not wait for the
    // reply.
    EXPECT_EQ(leaver.get(), "ERR_ABORT");
    gate.Release();
    EXPECT_THAT(sender.get(), HasSubstr("admin"));
    EXPECT_THAT(stayer.get(), HasSubstr("admin"));
}

}  // namespace
}  // namespace Vantrel::Qor::TM1API
