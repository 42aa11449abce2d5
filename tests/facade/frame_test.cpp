/*
 * Checks the layer around the facade's requests: how a guard turns whatever is thrown into a coded
 * error and logs it, how requests are traced, how settings are read, and how abort and shutdown
 * stop work. The fixture's facade writes to a log in a temporary folder, and a test reads that log
 * back only after closing it. One test reads the facade's sources as text instead of running them,
 * so it depends on how guards are spelled there. Library settings belong to the process, not to a
 * facade, so the fixture resets them after each test.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "definitions/cube_defn.h"
#include "definitions/view_defn.h"
#include "facade/guard.h"
#include "facade/pylora.h"
#include "foundation/config.h"
#include "foundation/trace_log.h"
#include "support/server_fixture.h"

namespace Vantrel::Qor::Pylora {
namespace {

using Testing::ErrorOf;
using testing::HasSubstr;
using testing::Not;

std::shared_ptr<Utils::Config> ConfigOf(const std::string& json) {
    auto config = std::make_shared<Utils::Config>();
    config->Initialize(json);
    return config;
}

class FrameTest : public Testing::ServerFixture {
protected:
    FrameTest() {
        log->Initialize(*ConfigOf(Utils::format(
            R"({"Configuration": {"Logging": {"Enabled": true, "LogFile": "%s", "TraceFile": "%s",
                "Flags": {"ClientRequests": "Info"}}}})",
            folder.Path("log.txt"), folder.Path("trace.txt"))));
        facade.SetConnection(ConnectionJson());
    }
    ~FrameTest() override { SetLibrarySettings({}); }

    // Closing comes first so that the lines are in the file when it is read; call this after the
    // last request whose lines matter.
    std::string Closed(const char* file) {
        log->Close();
        return folder.Read(file);
    }

    // The order matters: `facade` takes `log` when it is built, and as members die in reverse
    // order, the folder outlives both.
    Testing::TempDir folder;
    std::shared_ptr<Log::TraceLog> log = std::make_shared<Log::TraceLog>();
    Pylora facade{Testing::English(), log};
};

TEST_F(FrameTest, TheGuardWrapsAndLogsEverythingButErrorRecords) {
    const std::string file = "a.json";
    // `thrown` keeps its own type when it is thrown again, and the type picks the outcome. A
    // standard exception gets the first code and its text as details, the int 42 gets the second
    // code and no details, and an error record passes through as it is.
    const auto failure = [&](auto thrown) {
        return ErrorOf([&] {
            Guard(here("ReadConfig"), Section::Config, {"ERR_CONFIG_READFAILED", "ERR_CONFIG_UNKNOWNERROR"}, file)
                .Run([&] { throw thrown; });
        });
    };

    const Utils::Error standard = failure(std::runtime_error("bad"));
    EXPECT_EQ(standard.code, "ERR_CONFIG_READFAILED");
    EXPECT_EQ(standard.section, Section::Config);
    EXPECT_THAT(standard.message, HasSubstr("[a.json]"));
    EXPECT_EQ(standard.details, "bad");
    EXPECT_EQ(standard.file, "Pylora");
    EXPECT_EQ(standard.method, "Vantrel::Qor::Pylora::Pylora::ReadConfig");

    const Utils::Error other = failure(42);
    EXPECT_EQ(other.code, "ERR_CONFIG_UNKNOWNERROR");
    EXPECT_EQ(other.details, "");

    EXPECT_EQ(failure(Utils::Error{.code = "ERR_FROM_BELOW", .details = "kept"}).details, "kept");
    EXPECT_THAT(Closed("log.txt"),
                testing::AllOf(HasSubstr(standard.message), HasSubstr(other.message), Not(HasSubstr("kept"))));
}

// Most guards fire only when memory runs out, so no other test would notice a text that does not fit.
TEST(Frame, EveryGuardHasATextThatTakesItsArguments) {
    // Group 3 starts at the comma before the first argument, so its commas count the arguments:
    // `{"ERR_A", "ERR_B"}, file).Run` leaves ", file", one comma for one directive. An argument
    // with a comma of its own would count twice.
    const std::regex guard(R"re(Guard\([^,]+,\s*Section::\w+,\s*\{?"(\w+)"(?:,\s*"(\w+)"\})?([^;]*?)\)\s*\.Run)re");
    int guards = 0;
    for (const auto& source : std::filesystem::directory_iterator(QOR_SOURCE_DIR "/src/facade")) {
        std::stringstream content;
        content << std::ifstream(source.path()).rdbuf();
        // The match iterators point into this string, so it has to be a named variable that
        // outlives the loop.
        const std::string text = content.str();
        for (std::sregex_iterator match(text.begin(), text.end(), guard), end; match != end; ++match, ++guards) {
            for (const std::string& code : {match->str(1), match->str(2)}) {
                if (code.empty()) continue;
                const std::string message = Testing::English()->GetErrorText(code);
                EXPECT_THAT(message, Not(HasSubstr("Unknown error")));
                EXPECT_EQ(Utils::CountDirectives(message), std::ranges::count(match->str(3), ',')) << code;
            }
        }
    }
    // Without a lower bound the test would pass even if the pattern stopped matching.
    EXPECT_GT(guards, 50);
}

TEST(Frame, AProcessorFaultIsDescribedByItsStatus) {
    const auto details = [](std::uint32_t status) {
        return ErrorOf([&] {
                   Guard(here(), Section::Connections, "ERR_USERGROUPS_READFAILED").Run([&] {
                       TranslateFault(status);
                   });
               })
            .details;
    };
    EXPECT_EQ(details(0xC0000005), "SE Exception: Access Violation");
    // A status without a name is shown as eight hex digits, padded with zeros.
    EXPECT_EQ(details(0xAB), "SE Exception: 0x000000AB");
}

TEST_F(FrameTest, OnlyARequestThatSucceedsIsTracedAsCompleted) {
    server.AddDimension("D", {"a"});
    server.AddDimension("E", {"b"});
    server.AddCube("C", {"D", "E"});
    facade.TM1CubeDefnGet("C");
    EXPECT_NE(ErrorOf([&] { facade.GetViewDefn("C", "missing", 0, false); }).code, "");

    EXPECT_THAT(
        Closed("trace.txt"),
        testing::AllOf(HasSubstr("TM1CubeDefnGet request started"), HasSubstr("TM1CubeDefnGet request completed"),
                       HasSubstr("GetViewDefn request started"), Not(HasSubstr("GetViewDefn request completed"))));
}

TEST_F(FrameTest, InitializeReadsTheLibrarySettingsAndTheNamedConnection) {
    Pylora fresh(Testing::English(), nullptr);
    const auto config = ConfigOf(Utils::format(
        R"({"Configuration": {"Views": {"BatchSize": 9000000000, "ColumnNameSeparator": "|"}, "Subsets": {"BatchSize": 7}},
            "Connections": {"Prod": {"ConnectionType": "TM1OData", "TM1ODataUrl": "%s", "Username": "%s"}}})",
        server.Url(), standin::kUser));
    fresh.Initialize(config, "Prod", nullptr);
    fresh.UpdateConnection(standin::kUser, standin::kPassword, "", "");
    EXPECT_TRUE(fresh.IsConnected(true));
    EXPECT_EQ(fresh.GetConnectionName(), "Default");
    // 9000000000 does not fit into 32 bits and is held at the upper limit, 2147483647, instead of
    // wrapping round.
    EXPECT_EQ(GetLibrarySettings().ViewBatchSize, INT32_MAX);
    EXPECT_EQ(GetLibrarySettings().SubsetBatchSize, 7);
    EXPECT_EQ(GetLibrarySettings().ColumnNameSeparator, "|");
    EXPECT_RAISES("ERR_CONN_NOTFOUND", fresh.Initialize(config, "Test", nullptr));

    // Reading a configuration replaces the settings as a whole: what it leaves out goes back to
    // its default, so 7 becomes 0 and "|" becomes "_".
    fresh.ReadConfig(ConfigOf(R"({"Configuration": {}})"));
    EXPECT_EQ(GetLibrarySettings().SubsetBatchSize, 0);
    EXPECT_EQ(GetLibrarySettings().ColumnNameSeparator, "_");
}

TEST_F(FrameTest, AnAbortStaysWithItsFacadeAndAShutdownLastsUntilTheNextOne) {
    facade.Abort();
    EXPECT_RAISES("ERR_ABORT", facade.TM1DimensionExists("D"));

    Pylora::Shutdown();
    // Shutdown is static, and reaches even an object that has nothing to do with `facade`.
    EXPECT_RAISES("ERR_SHUTDOWN", Objects::ObjectBase().check_abort(Section::Views));

    Pylora next(Testing::English(), nullptr);
    next.SetConnection(ConnectionJson());
    EXPECT_RAISES("", next.check_abort(Section::Views));
    EXPECT_FALSE(next.TM1DimensionExists("D"));
}

}  // namespace
}  // namespace Vantrel::Qor::Pylora
