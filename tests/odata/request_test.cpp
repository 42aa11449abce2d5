#define ZLIB_CONST
#include <zlib.h>

#include "client_fixture.h"
#include "foundation/config.h"
#include "foundation/trace_log.h"
#include "odata/gzip.h"

namespace Vantrel::Qor::TM1API {
namespace {

using standin::Fault;
using standin::Next;

/// `text` packed by zlib at its default level, raw or in the wrapper that `windowBits` asks for.
std::string Deflate(const std::string& text, int windowBits) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string packed(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<const Bytef*>(text.data());
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

TEST(Paths, NamesAreEscapedOnceAndSyntaxKeepsItsMeaning) {
    const Path address = path("Cubes('%s')/%s?$filter=Name eq '%s'", "a'b/c?%s", "O'Hara", "é&#") + ",x";
    EXPECT_EQ(address.Text(), "Cubes('a''b/c?%s')/O'Hara?$filter=Name eq 'é&#',x");
    EXPECT_EQ(address.Encoded(),
              "Cubes%28%27a%27%27b%2fc%3f%25s%27%29/O%27Hara?$filter=Name%20eq%20%27%c3%a9%26%23%27%2cx");
    EXPECT_EQ(bind_path("Cubes('%s')", "a b'\"%?#"), R"(Cubes('a b''\"%25%3F%23'))");
    EXPECT_THROW(path("Cubes('%s')"), std::logic_error);
    EXPECT_THROW(path("Cubes", "x"), std::logic_error);
}

using Requests = ClientFixture;

TEST_F(Requests, JsonGoesCompressedWithAZeroByteAndBytesGoAsTheyAre) {
    server.Script(standin::Every(), {.status = 204});
    const auto sent = [&] {
        const standin::Request last = server.Last();
        return std::tuple(last.Header("Content-Type"), last.Header("Content-Encoding"), last.body, last.ended_in_zero);
    };
    const std::string json = "application/json; charset=utf-8";
    const std::string large = Utils::RandomString(200'000);
    const std::string bytes("a\0\xff", 3);

    api->post("x", large);
    EXPECT_EQ(sent(), std::tuple(json, "gzip", large, true));
    api->patch("x", "{}", true);
    EXPECT_EQ(sent(), std::tuple(json, "gzip", "{}", true));
    api->patch("x", bytes);
    EXPECT_EQ(sent(), std::tuple("application/octet-stream", "", bytes, false));
    api->post("x", {});
    EXPECT_EQ(sent(), std::tuple(json, "", "", false));
    EXPECT_EQ(server.Last().Header("Content-Length"), "0");

    EXPECT_RAISES("ERR_TM1_NORESPONSE", api->patch("x", ""));
    EXPECT_EQ(server.Count(), 4U);
}

// The server takes a body in exactly this form: a fixed header, zlib's default level, the CRC and the length.
TEST(Gzip, ARequestBodyIsPackedAsTheServerTakesIt) {
    const auto expected = [](const std::string& text) {
        const std::string input = text + '\0';
        std::string packed("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
        packed += Deflate(input, -MAX_WBITS);
        const auto append_le = [&](uLong value) {
            for (int i = 0; i < 4; ++i) packed += static_cast<char>((value >> (8 * i)) & 0xff);
        };
        append_le(crc32(0, reinterpret_cast<const Bytef*>(input.data()), static_cast<uInt>(input.size())));
        append_le(static_cast<uLong>(input.size()));
        return packed;
    };
    std::string names;
    for (int i = 0; i < 20'000; ++i)
        names += "\"Dimensions('Region')/Hierarchies('Region')/Elements('R" + std::to_string(i) + "')\",";
    for (const std::string& text : {std::string("abc"), std::string(), names, Utils::RandomString(50'000)}) {
        SCOPED_TRACE(text.substr(0, 20));
        const std::optional<std::string> packed = GzipCompress(text);
        ASSERT_TRUE(packed);
        const std::string want = expected(text);
        EXPECT_EQ(packed->substr(0, 10), want.substr(0, 10));
        EXPECT_EQ(packed->size(), want.size());
        EXPECT_TRUE(*packed == want);
    }
}

TEST_F(Requests, EveryFailingAnswerRaisesUnlessTheCallerWantsIt) {
    const struct {
        int status;
        std::string body, code, details;
    } cases[] = {
        {204, "", "", ""},
        {201, R"({"error_rate": 1})", "", ""},
        {200, R"({"value": {"error": 1}})", "", ""},
        {200, "", "ERR_TM1_NORESPONSE", "Response status: 200. URL: " + server.Url() + "x"},
        {503, "", "ERR_TM1_NORESPONSE", "Response status: 503. URL: " + server.Url() + "x"},
        {404, R"({"error":{"code":"278","message":"gone"}})", "ERR_TM1_ERROR", "code: 278  message: gone"},
        {200, R"({"error":{"code":5,"message":"m","details":{"ProcessError":"p"}}})", "ERR_TM1_ERROR",
         "  message: m  details: p"},
        {400, R"({"error":[]})", "ERR_TM1_ERROR", ""},
        {400, R"({"error":{"code":"2)", "ERR_HTTP", "Response status: 400."},
        {400, std::string(20, ' ') + R"({"error":{"code":"1"}})", "ERR_TM1_ERROR", "code: 1"},
        {400, std::string(21, ' ') + R"({"error":{"code":"1"}})", "ERR_HTTP", "Response status: 400."},
        {404, "<html>", "ERR_HTTP", "Response status: Resource Not Found."},
        {500, "\n{\"error\":{}}", "ERR_HTTP", "Response status: Internal Server Error."},
        {403, "<html>", "ERR_HTTP", "Response status: 403."},
        {502, "<html>", "ERR_HTTP", "Response status: 502."},
        {302, "<html>", "ERR_HTTP", "Response status: 302."},
    };
    const std::function<void()> verbs[] = {[&] { api->get("x"); }, [&] { api->post("x", "{}"); },
                                           [&] { api->patch("x", "{}"); }, [&] { api->delet("x"); }};
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.status) + row.body);
        server.Script(standin::Every(), {.status = row.status, .body = row.body});
        for (const auto& verb : verbs) {
            const Utils::Error error = ErrorOf(verb);
            EXPECT_EQ(error.code, row.code);
            EXPECT_EQ(error.details, row.details);
        }
        int status = 0;
        EXPECT_EQ(*api->get("x", false, &status), row.body);
        EXPECT_EQ(status, row.status);
        EXPECT_EQ(*api->post("x", "{}", false), row.body);
    }
}

TEST_F(Requests, HalfAReplyIsNeverAnAnswer) {
    for (const Fault fault : {Fault::Drop, Fault::CutOff}) {
        server.Inject(standin::Every(), fault);
        EXPECT_RAISES("ERR_HTTP", api->get("Cubes"));
        EXPECT_RAISES("ERR_HTTP", api->post("Cubes('Sales')/Views('Sales')/tm1.Execute", "{}", false));
        int status = -1;
        EXPECT_EQ(*api->get("Cubes", false, &status), "");
        EXPECT_EQ(status, 0);
    }
}

/// `text` in one gzip member, as a server packs a reply.
std::string Gzip(const std::string& text) {
    return Deflate(text, MAX_WBITS + 16);
}

// Without a length or chunks, only the compressed data itself can tell that a reply is whole.
TEST_F(Requests, ACompressedReplyCutOffIsNeverAnAnswer) {
    const std::string content = Utils::RandomString(100'000);
    const std::string packed = Gzip(content);
    const std::string document = "Applications/Plans/Budget.blob";
    const struct {
        std::string body;
        const char* encoding;
        const char* expected;  ///< The content read, or the error's code.
    } cases[] = {
        {packed, "gzip", "whole"},
        {packed + std::string(1, '\0'), "gzip", "whole"},
        {packed + Gzip("and more"), "gzip", "whole and more"},
        {packed.substr(0, packed.size() / 2), "gzip", "ERR_HTTP"},
        {packed.substr(0, packed.size() - 1), "gzip", "ERR_HTTP"},
        {"not gzip at all", "gzip", "ERR_HTTP"},
        {packed, "br", "ERR_HTTP"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        server.Script(Next(), {.body = row.body,
                               .content_type = "application/octet-stream",
                               .headers = {{"Content-Encoding", row.encoding}}});
        std::string read;
        const Utils::Error error = ErrorOf([&] { read = *api->ApplicationDocumentGet(document, true); });
        const std::string expected = row.expected;
        if (expected == "whole") {
            EXPECT_EQ(read, content);
        } else if (expected == "whole and more") {
            EXPECT_EQ(read, content + "and more");
        } else {
            EXPECT_EQ(error.code, expected);
            EXPECT_EQ(read, "");
        }
    }
}

TEST_F(Requests, CountsAndJsonAreChecked) {
    NextReply(200, " 0x10 ");
    EXPECT_EQ(api->get_int_response("x"), 16);
    NextReply(200, "<html>");
    EXPECT_THROW(api->get_int_response("x"), std::invalid_argument);
    NextReply(200, "2147483648");
    EXPECT_THROW(api->get_int_response("x"), std::out_of_range);
    NextReply(204, "");
    EXPECT_RAISES("ERR_TM1_NORESPONSE", api->get_int_response("x"));

    Json::Document document(R"({"kept": true})");
    NextReply(204, "");
    EXPECT_FALSE(api->get_json_response(document, "x"));
    EXPECT_TRUE(document["kept"].Bool());
    for (const std::string& body : {std::string("<html>"), std::string(R"({"value": [)"), std::string(300'000, '[')}) {
        NextReply(200, body);
        EXPECT_RAISES("ERR_TM1_INVALIDRESPONSE", api->get_json_response(document, "x", false));
    }
}

TEST_F(Requests, SecretsOfAnyTypeAreMaskedInEveryFormat) {
    const std::vector<std::string> secrets = {"SECRET-A", "SECRET-B", "SECRET-C", "SECRET-D", "SECRET-E", "24681357",
                                              "SECRET-F", "SECRET-G", "SECRET-H", "SECRET-I", "SECRET-J", "SECRET-K"};
    // A reader takes an escaped name as the name that it spells.
    const std::string payload = R"({"Name": "p", "Password": ["SECRET-A", {"x": "SECRET-B"}], "Other": 1,
        "DataSource": {"password": {"x": ["SECRET-C"]}, "query": "q", "pass\u0077ord": "SECRET-F"},
        "AdminPassword": 24681357, "password": true, "\u0050assword": {"x": "SECRET-G"}})";
    const char* const connections[] = {
        R"({"ConnectionType": "?", "CAMPassport": {"x": "SECRET-E"}})",
        R"({"ConnectionType": "?", "Pass\u0077ord": "SECRET-H", "Admin\u0050assw\u006Frd": "SECRET-I",
            "CAMP\u0061ssport": "SECRET-J", "Proxy\u0055rl": "http://user:SECRET-K@proxy"})",
        R"({"ConnectionType": "?", "Pass\u0077ord": "SECRET-H", "CAMPassport")",
    };
    for (const std::string_view format : Log::FormatTypeNames) {
        const Testing::TempDir folder;
        Utils::Config config;
        config.SetBool("Configuration/Logging/Enabled", true);
        config.SetString("Configuration/Logging/LogFile", folder.Path("log.txt"));
        config.SetString("Configuration/Logging/TraceFile", folder.Path("trace.txt"));
        config.SetString("Configuration/Logging/Format", std::string(format));
        for (const auto name : App::Section_names)
            config.SetString("Configuration/Logging/Flags/" + std::string(name), "Debug");
        const auto log = std::make_shared<Log::TraceLog>();
        log->SetLanguage(Testing::English());
        log->Initialize(config);
        const auto client = NewClient(standin::kUser, standin::kPassword, log);

        std::string details;
        server.Script(standin::Every("Processes"), {.body = payload});
        client->post("Processes", payload);
        client->patch("Processes", payload);
        server.Script(Next(), {.body = R"({"Password": {"x": "SECRET-D)"});
        details += ErrorOf([&] { client->UserGroups(); }).details;
        for (const char* connection : connections) {
            details += ErrorOf([&] { client->SetConnection(connection); }).details;
        }
        log->Close();

        const std::string written = folder.Read("log.txt") + folder.Read("trace.txt") + details;
        EXPECT_THAT(written, HasSubstr("CAMPassport")) << format;
        EXPECT_THAT(written, HasSubstr("Other")) << format;
        for (const std::string& secret : secrets) EXPECT_THAT(written, Not(HasSubstr(secret))) << format;
    }
}

TEST_F(Requests, NoSecretReachesTheLogsOrStandardError) {
    const Testing::TempDir folder;
    Utils::Config config;
    config.SetBool("Configuration/Logging/Enabled", true);
    config.SetString("Configuration/Logging/LogFile", folder.Path("log.json"));
    config.SetString("Configuration/Logging/TraceFile", folder.Path("trace.json"));
    config.SetString("Configuration/Logging/Format", "json");
    for (const auto name : App::Section_names)
        config.SetString("Configuration/Logging/Flags/" + std::string(name), "Debug");
    const auto log = std::make_shared<Log::TraceLog>();
    log->SetLanguage(Testing::English());
    log->Initialize(config);

    standin::Server plain({.compress = false});
    std::vector<std::string> secrets = {standin::kPassword, standin::kPassport, "proxy-user", "SECRET"};
    testing::internal::CaptureStderr();
    const Utils::Error failure = ErrorOf([&] {
        const auto client = NewClient(standin::kUser, standin::kPassword, log);
        client->SetURL(plain.Url());
        client->SetConnection(
            Utils::format(R"({"ProxyUrl": "http://proxy-user:SECRET@127.0.0.1:%d", "CAMNamespace": "LDAP",
                                                "CAMPassport": "%s"})",
                          plain.Port(), standin::kPassport));
        for (const char* type : {"Basic", "CAMNamespace", "CAMPassport", "Integrated"}) {
            client->SetConnection(Utils::format(R"({"AuthenticationType": "%s"})", type));
            client->Connect(true);
            plain.ExpireSessions();
            client->ActiveUser();
        }

        const std::string process = R"({"Name": "p", "DataSource": {"password" : "a\"SECRET", "query": "q"}})";
        plain.Script(standin::Every("Processes"), {.body = process});
        client->post("Processes", process);
        client->patch("Processes", process);
        EXPECT_EQ(plain.Last().body, process);
        plain.Script(Next(), {.body = R"({"password":"SECRET)"});
        EXPECT_RAISES("ERR_TM1_INVALIDRESPONSE", client->UserGroups());

        EXPECT_RAISES("ERR_CONN_INVALID", client->SetConnection(R"({"ConnectionType": "?", "CAMPassport": "SECRET"})"));
        client->SetConnection(R"({"ProxyUrl": "http://proxy-user:SECRET@proxy:port"})");
        EXPECT_RAISES("ERR_HTTP", client->UserGroups());
    });
    const std::string verbose = testing::internal::GetCapturedStderr();
    log->Close();
    ASSERT_EQ(failure.code, "");

    for (const standin::Request& request : plain.Requests()) {
        for (const char* name : {"Authorization", "Proxy-Authorization", "Cookie"}) {
            const std::string value = request.Header(name);
            if (!value.empty()) secrets.push_back(value.substr(value.find_first_of(" =") + 1));
        }
    }
    const std::string errors = folder.Read("log.json");
    const std::string trace = folder.Read("trace.json");
    for (const std::string& secret : secrets) {
        // Its start only, since a dump breaks long lines.
        EXPECT_EQ((errors + trace + verbose).find(secret.substr(0, 14)), std::string::npos) << secret;
    }

    EXPECT_THAT(errors, HasSubstr("CAMPassport"));
    for (const char* text :
         {"Requesting session cookie.", "Session invalid.  Attempting reconnection.", "OData POST payload.",
          "OData PATCH request completed.", "OData response received (", "HTTP/1.1 200", "query"}) {
        EXPECT_NE(trace.find(text), std::string::npos) << text;
    }
    for (const char* text : {"== Info: ", "<= Recv header, 0000000017 bytes (0x00000011)\n0000: HTTP/1.1 200 OK\n",
                             ": Cookie:\n", "=> Send data", "<= Recv data"}) {
        EXPECT_NE(verbose.find(text), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace Vantrel::Qor::TM1API
