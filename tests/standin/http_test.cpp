#include <arpa/inet.h>
#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <future>

#include "standin/server.h"

namespace standin {
namespace {

using testing::HasSubstr;

const std::string kBasic = "Authorization: Basic YWRtaW46cHctb2YtYWRtaW4=";

struct Outcome {
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string head;
    std::string body;
};

std::size_t append(char* data, std::size_t, std::size_t size, void* text) {
    static_cast<std::string*>(text)->append(data, size);
    return size;
}

Outcome fetch(const Server& server, const std::string& path, const std::string& header = kBasic,
              const std::function<void(CURL*)>& adjust = {}) {
    static const CURLcode started = curl_global_init(CURL_GLOBAL_ALL);
    Outcome outcome{started};
    const std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(curl_slist_append(nullptr, header.c_str()),
                                                                     curl_slist_free_all);
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    curl_easy_setopt(curl.get(), CURLOPT_URL, (server.Url() + path).c_str());
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
    curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &outcome.body);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &outcome.head);
    if (adjust) adjust(curl.get());
    outcome.result = curl_easy_perform(curl.get());
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &outcome.status);
    return outcome;
}

// The head of the reply to a request sent byte for byte, as far as it comes within five seconds.
std::string send_raw(const Server& server, const std::string& request) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{AF_INET, htons(static_cast<std::uint16_t>(server.Port())), {htonl(INADDR_LOOPBACK)}};
    const timeval limit{5, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string reply;
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::array<char, 4096> buffer{};
        ssize_t got = 0;
        while (reply.find("\r\n\r\n") == std::string::npos &&
               (got = ::recv(socket, buffer.data(), buffer.size(), 0)) > 0) {
            reply.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }
    ::close(socket);
    return reply;
}

TEST(StandinHttp, SplitsTheTargetBeforeDecodingIt) {
    Server server;
    server.AddDimension("a/b?'&");
    const Outcome found = fetch(server, "Dimensions%28%27a/b%3f%27%27%26%27%29?$select=Name");
    EXPECT_THAT(found.body, HasSubstr(R"("Name":"a/b?'&")"));
    EXPECT_THAT(found.head, HasSubstr("Content-Encoding: gzip"));
    EXPECT_THAT(found.head, HasSubstr("OData-Version: 4.0"));
    EXPECT_EQ(server.Last().Line(), "GET Dimensions('a/b?''&')?$select=Name");
    EXPECT_EQ(fetch(server, "Dimensions('a/b?''&')").status, 400);
    EXPECT_EQ(fetch(server, "Dimensions?$select=Name%26$top=1").status, 400);
}

TEST(StandinHttp, ASessionLastsUntilItExpires) {
    Server server;
    const std::string head = fetch(server, "Configuration").head;
    const std::size_t start = head.find("TM1SessionId=");
    const std::string cookie = "Cookie: " + head.substr(start, head.find(';', start) - start);
    EXPECT_EQ(fetch(server, "Cubes", cookie).status, 200);
    EXPECT_EQ(server.Logins(), 1U);

    server.ExpireSessions();
    for (const std::string& header : {cookie, std::string("Authorization: Basic YWRtaW46bm8=")}) {
        const Outcome refused = fetch(server, "Cubes", header);
        EXPECT_EQ(refused.status, 401);
        EXPECT_EQ(refused.body, "");
        EXPECT_THAT(refused.head, HasSubstr("Set-Cookie: TM1SessionId="));
    }
    // Only the server's description is there for anyone.
    EXPECT_THAT(fetch(server, "Server?$select=Name", "").body, HasSubstr(R"("Name":"Stand-in")"));
    EXPECT_EQ(fetch(server, "Configuration", "").status, 401);
    EXPECT_EQ(server.Logins(), 1U);
}

TEST(StandinHttp, AFaultHitsOnlyItsRequest) {
    struct Case {
        Fault fault;
        CURLcode result;
        long status;
        bool runs;
    };
    for (const Case& row :
         {Case{Fault::Drop, CURLE_GOT_NOTHING, 0, false}, Case{Fault::DropReply, CURLE_GOT_NOTHING, 0, true},
          Case{Fault::CutOff, CURLE_PARTIAL_FILE, 201, true}, Case{Fault::InternalError, CURLE_OK, 500, false},
          Case{Fault::Unavailable, CURLE_OK, 503, false}}) {
        Server server;
        server.Inject(Nth(2, "Dimensions"), row.fault);
        EXPECT_EQ(fetch(server, "Cubes").status, 200);
        EXPECT_EQ(fetch(server, "Dimensions").status, 200);
        const Outcome hit = fetch(server, "Dimensions", kBasic,
                                  [](CURL* curl) { curl_easy_setopt(curl, CURLOPT_POSTFIELDS, R"({"Name": "D"})"); });
        EXPECT_EQ(hit.result, row.result);
        EXPECT_EQ(hit.status, row.status);
        EXPECT_EQ(fetch(server, "Dimensions('D')").status, row.runs ? 200 : 404);
    }
}

// Without Content-Length or Transfer-Encoding a request has no body, and is answered without waiting for one.
TEST(StandinHttp, AnswersARequestWithoutALengthAtOnce) {
    Server server;
    server.AddProcess("Nothing");
    const std::string head =
        send_raw(server, "POST /api/v1/Processes('Nothing')/tm1.Execute HTTP/1.1\r\nHost: x\r\n" + kBasic + "\r\n\r\n");
    EXPECT_THAT(head, testing::StartsWith("HTTP/1.1 204"));
    EXPECT_EQ(server.ProcessRuns().size(), 1U);
    EXPECT_EQ(server.Last().Header("Content-Length"), "");
}

TEST(StandinHttp, HoldsManyRequestsAtOnceAndStopsUnderThem) {
    constexpr std::size_t kClients = 48;
    Server server;
    ASSERT_EQ(fetch(server, "Cubes").status, 200);
    Gate gate = server.Hold(Every());
    std::vector<std::future<Outcome>> clients;
    for (std::size_t i = 0; i < kClients; ++i) {
        clients.push_back(std::async(std::launch::async, [&] { return fetch(server, "Cubes"); }));
        EXPECT_TRUE(gate.WaitFor(i + 1));
    }
    gate.ReleaseOne();
    EXPECT_EQ(clients[0].get().status, 200);
    server.Stop();
    for (std::size_t i = 1; i < kClients; ++i) EXPECT_NE(clients[i].get().result, CURLE_OK);
    EXPECT_EQ(fetch(server, "Cubes").result, CURLE_COULDNT_CONNECT);
}

TEST(StandinHttp, ServesHttpsUnderItsOwnCertificate) {
    for (const std::string host : {"127.0.0.1", "elsewhere.test"}) {
        Server server({.https = true, .certificate_host = host});
        std::string pem = server.Certificate();
        curl_blob trusted{pem.data(), pem.size(), CURL_BLOB_COPY};
        const Outcome outcome =
            fetch(server, "Cubes", kBasic, [&](CURL* curl) { curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &trusted); });
        EXPECT_EQ(outcome.result, host == "127.0.0.1" ? CURLE_OK : CURLE_PEER_FAILED_VERIFICATION);
    }
}

}  // namespace
}  // namespace standin
