/*
 * Writes entries through a real TraceLog into a temporary folder and checks the log and trace
 * files that result. The fixture's Start builds a configuration around the logging options of a
 * test, and Closed closes the log and returns a file with its times masked, so that texts can be
 * compared exactly. Further tests cover levels per section, older configuration keys, rotation,
 * files that cannot be opened and writing from several threads. The program's operator new is
 * replaced by one that counts, which shows that a disabled trace call allocates nothing.
 */
#include "foundation/trace_log.h"

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "foundation/config.h"
#include "foundation/reporter.h"
#include "foundation/strings.h"
#include "support/support.h"

namespace {
// One counter per thread keeps allocations made by other threads out of the measurement.
thread_local std::size_t allocations = 0;
}

// Counting replacements, for the test that a disabled trace call allocates nothing.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // The replacement applies to the whole test program, so it does no more than count and pass
    // the request on.
    ++allocations;
    return std::malloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    // The memory came from malloc, so it has to go back through free.
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace Vantrel::Qor::Log {
namespace {

using testing::HasSubstr;
using testing::Not;

// In the trace this place is shown as "File:7 - Class::Run".
constexpr Site kSite{"File", "Class", "Run", 7};

class TraceLogTest : public testing::Test {
protected:
    void Start(const std::string& logging, double version = 4.2) {
        // The options of the test come last, so a test can name LogFile again and have its own
        // value used.
        config.Initialize(Utils::format(R"({"Information": {"Version": %s}, "Configuration": {"Logging":
            {"Enabled": true, "LogFile": "%s", "TraceFile": "%s", %s}}})",
                                        version, folder.Path("log.txt"), folder.Path("trace.txt"), logging));
        log->Initialize(config);
    }

    /// The closed file, with T for each time stamp and E for each elapsed time.
    std::string Closed(const char* name) {
        // Closing comes first because the lines that end an XML or JSON file are written then.
        log->Close();
        // Time stamps are replaced before elapsed times. In the other order the 45.123 of a time
        // like 12:30:45.123 would be taken for an elapsed time.
        const std::string text =
            std::regex_replace(folder.Read(name), std::regex(R"(\d{4}-\d\d-\d\d [\d:]{8}(\.\d{3})?)"), "T");
        return std::regex_replace(text, std::regex(R"(\d+\.\d{3})"), "E");
    }

    // Members are destroyed in reverse order, so the fixture lets go of the log before the folder
    // is removed.
    Testing::TempDir folder;
    Utils::Config config;
    std::shared_ptr<TraceLog> log = std::make_shared<TraceLog>();
};

TEST_F(TraceLogTest, WritesEachFormatToTheLetterAndNoValueLeavesItsField) {
    const struct {
        const char* format;
        const char* log;
        const char* trace;
    } cases[] = {
        {"xml",
         "<LogEntries>\n<LogEntry TimeStamp=\"T\" Elapsed=\"E\" Severity=\"WARN\" Section = \"Views\" "
         "Message=\"m&quot;&lt;{0}\" Connection=\"c\" "
         "UserName=\"u&quot;\t\n\" ClientName=\"n\" IPAddress=\"i\" SessionID=\"s\" "
         "ThreadID=\"3\">\nd&amp;\n</LogEntry>\n</LogEntries>\n",
         "<TraceEntries>\n<TraceEntry TimeStamp=\"T\" Elapsed=E Severity=\"WARN\" Section=\"Views\" "
         "Message=\"m&quot;&lt;{0}\" Connection=\"c\" "
         "UserName=\"u&quot;\t\n\" ClientName=\"n\" IPAddress=\"i\" SessionID=\"s\" ThreadID=3 Location=\"File:7 - "
         "Class::Run\">\nd&amp;\n</TraceEntry>\n</TraceEntries>\n"},
        {"JSON",
         "{ \"LogEntries\": [\n"
         R"({ "TimeStamp":"T", "Elapsed": "E", "Severity": "WARN", "Section": "Views", "Message": "m\"<{0}", )"
         R"("Details": "d&", "Connection": "c", "UserName": "u\"\t\n", "ClientName": "n", "IPAddress": "i", )"
         R"("SessionID": "s", "ThreadID": "3"},)"
         "\n] }\n",
         "{ \"TraceEntries\": [\n"
         R"({ "TimeStamp":"T", "Elapsed": E, "Severity": "WARN", "Section": "Views", "Message": "m\"<{0}", )"
         R"("Details": "d&", "Connection": "c", "UserName": "u\"\t\n", "ClientName": "n", "IPAddress": "i", )"
         R"("SessionID": "s","ThreadID": 3, "Location": "File:7 - Class::Run"  },)"
         "\n] }\n"},
        {"csv",
         "\"Thread ID\"\n\"T\",E,\"WARN\",\"Views\",\"m\"\"<{0}\",\"d&\",\"c\",\"u\"\"\t\n\",\"n\",\"i\",\"s\",\"3\"\n",
         "\"Thread "
         "ID\",\n\"T\",E,\"WARN\",\"Views\",\"m\"\"<{0}\",\"d&\",\"c\",\"u\"\"\t\n\",\"n\",\"i\",\"s\",\"3\",\"File:7 "
         "- Class::Run\"\n"},
        {"tab", "Session ID\tThread ID\nT\tE\tWARN\tViews\tm\"<{0}\td&\tc\tu\"    \\n\tn\ti\ts\t3\n",
         "Location\tThread ID\t\nT\tE\tWARN\tViews\tm\"<{0}\td&\tc\tu\"    \\n\tn\ti\ts\t3\tFile:7 - Class::Run\n"},
    };
    for (const auto& c : cases) {
        log = std::make_shared<TraceLog>();
        Start(Utils::format(R"("Format": "%s", "Flags": {"Views": "debug"})", c.format));
        // The user name holds a quotation mark, a tab and a line break, each of which could end a
        // field in one of the formats. CSV doubles the quotation mark, for example, and the tab
        // format writes four blanks for a tab and \n for the line break.
        log->SetContext({"c", "u\"\t\n", "n", "i", "s", 3});
        // The inserted value contains {0}, which must come out as it is: a finished message is not
        // formatted a second time.
        log->Write(kSite, Level::Warning, Section::Views, "d&", "m%s", "\"<{0}");
        // Only the end is compared, so the tables can leave out most of the column headings.
        EXPECT_THAT(Closed("log.txt"), testing::EndsWith(c.log));
        EXPECT_THAT(Closed("trace.txt"), testing::EndsWith(c.trace));
    }
}

TEST_F(TraceLogTest, EachSectionsLevelDecidesWhatIsTraced) {
    log->SetLanguage(Testing::English());
    Start(R"("Format": "tab", "ShowMemory": true, "Flags": {"Views": "Info", "Cubes": "None", "Startup": "Trace"})");
    // In a section set to Info, a trace call still leaves an INFO line, but without its details
    // and location.
    log->Write(kSite, Level::Trace, Section::Views, "hidden", "as info");
    log->Write(kSite, Level::Debug, Section::Views, "", "hidden");
    // None keeps the section out of the trace, while the error still reaches the log with the text
    // that belongs to its code.
    log->Write(kSite, Level::Error, Section::Cubes, "", "ERR_CUBE_DELETEFAILED", "Sales");
    log->WriteException({Section::Views, "ERR_X", "two\r\nlines", "kept"});
    log->Shutdown();
    // Writing after the shutdown does nothing, whereas starting the log again is an error.
    log->Write(kSite, Level::Error, Section::Views, "", "hidden");
    EXPECT_RAISES("ERR_SHUTDOWN", log->Initialize(config));

    EXPECT_THAT(Closed("log.txt"), testing::AllOf(HasSubstr("cube [Sales]"), HasSubstr("ERROR\tViews\ttwolines\tkept"),
                                                  Not(HasSubstr("as info")), Not(HasSubstr("hidden"))));
    // In the pattern, \t+ runs over the empty fields, details among them. The two numbers at the
    // end of the line come from ShowMemory.
    EXPECT_THAT(Closed("trace.txt"),
                testing::AllOf(HasSubstr("Logger initialized"),
                               testing::ContainsRegex("INFO\tViews\tas info\t+1\t[1-9][0-9]+\t[1-9][0-9]+\n"),
                               HasSubstr("twolines\tkept"), HasSubstr("Logger shutting down"), Not(HasSubstr("Sales")),
                               Not(HasSubstr("hidden"))));
}

TEST_F(TraceLogTest, ReadsOlderKeysAndWritesThemBackAsCurrentOnes) {
    // Version 4.1 has flags that are true or false and calls one of them Requests. True becomes
    // Trace, Requests becomes ClientRequests, and the size 0 becomes 100.
    Start(R"("MaximumLogSize": 0, "Flags": {"Trace": true, "Views": true, "Requests": true})", 4.1);
    // A fresh configuration holds nothing but what WriteDefaults puts there, defaults for sections
    // without a flag included.
    Utils::Config written;
    log->WriteDefaults(written);
    const std::pair<std::string, const char*> expected[] = {
        {"Flags/Views", "Trace"}, {"Flags/ClientRequests", "Trace"},
        {"Flags/Cache", "Error"}, {"Flags/StoredProcedures", "Warning"},
        {"LogType", "Rotating"},  {"MaximumLogSize", "100"},
        {"Format", "xml"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(written.GetString("Configuration/Logging/" + key), value) << key;
}

TEST_F(TraceLogTest, NamesFilesBySizeOrByDay) {
    // The file name has no extension here, so the one that suits the format is added.
    Start(Utils::format(R"("Format": "csv", "MaximumLogSize": 1, "LogFile": "%s")", folder.Path("Log")));
    // Two entries take about 800,000 bytes and fit into one megabyte. The third would go beyond
    // it, so the earlier ones move to Log.1.csv and Log.csv begins anew.
    for (int i = 0; i < 3; ++i) log->Write(kSite, Level::Error, Section::Views, std::string(400000, 'x'), "big");
    EXPECT_THAT(folder.Read("Log.csv"), HasSubstr("big"));
    EXPECT_THAT(folder.Read("Log.1.csv"), HasSubstr("Timestamp"));

    log = std::make_shared<TraceLog>();
    Start(R"("LogType": "daily")");
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(folder.Path())) names.push_back(file.path().filename());
    EXPECT_THAT(names,
                testing::Contains(testing::MatchesRegex("log_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}.txt")));
}

TEST_F(TraceLogTest, RotatesAtTheSizeThatTheHostsConfigurationGives) {
    Start(Utils::format(R"("Format": "csv", "RotationMaxSizeMB": 1, "RotationMaxFiles": 1, "LogFile": "%s")",
                        folder.Path("Log")));
    // Six entries fill three files of two entries each, which means two rotations. As one old file
    // may be kept, Log.2.csv must not exist.
    for (int i = 0; i < 6; ++i) log->Write(kSite, Level::Error, Section::Views, std::string(400000, 'x'), "big");
    EXPECT_TRUE(std::filesystem::exists(folder.Path("Log.1.csv")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Log.2.csv")));
}

TEST_F(TraceLogTest, OnlyOneLogHasItsFilesOpen) {
    Start(R"("Format": "csv")");
    // The log of the fixture still has both files open, so a second one with the same
    // configuration is turned away.
    EXPECT_THAT([&] { TraceLog().Initialize(config); },
                testing::ThrowsMessage<std::runtime_error>(testing::StartsWith("Unable to initialize log file. ")));
}

TEST_F(TraceLogTest, AFileThatCannotBeMadeLeavesTheOtherInUse) {
    // A path that leads through a plain file cannot be created by any user, root included, so this
    // failure does not depend on permissions.
    config.Initialize(Utils::format(R"({"Configuration": {"Logging": {"Enabled": true, "LogFile": "%s",
        "TraceFile": "%s", "Flags": {"Views": "Trace"}}}})",
                                    folder.Write("plain", "") + "/log.txt", folder.Path("trace.txt")));
    EXPECT_THAT([&] { log->Initialize(config); },
                testing::ThrowsMessage<std::runtime_error>(testing::StartsWith("Unable to initialize log file. ")));
    // Initialize has thrown because of the log file, yet the trace file is open and must go on
    // taking entries.
    log->Write(kSite, Level::Trace, Section::Views, "", "still traced");
    EXPECT_THAT(Closed("trace.txt"), HasSubstr("still traced"));
}

TEST_F(TraceLogTest, ErrorsGoToStandardErrorWhileLoggingIsOff) {
    testing::internal::CaptureStderr();
    // The log was not initialised, so there is no file to write to and the error must not get
    // lost.
    log->WriteException({Section::Views, "ERR_X", "message", "details", "", "File", "Run", 7});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Exception occured: [ERR_X] - 'message' at File:7 - Details: details");
}

TEST_F(TraceLogTest, ADisabledTraceCallAllocatesNothing) {
    Start(R"("Flags": {"Cubes": "Trace"})");
    const Reporter reporter{Testing::English(), log};
    // At 100 characters the text does not fit into the buffer inside a std::string, so any copy of
    // it would show up as an allocation. The template is long for the same reason.
    const std::string text(100, 'x');
    const auto allocationsOf = [&](Section section) {
        const std::size_t before = allocations;
        reporter.Write(kSite, Level::Trace, section, text, "a template too long for a short string %s %d", text, 1);
        return allocations - before;
    };
    EXPECT_EQ(allocationsOf(Section::Views), 0U);
    // The enabled section is the counter-check: if the counter did not work, both results would be
    // 0.
    EXPECT_GT(allocationsOf(Section::Cubes), 0U);
}

TEST_F(TraceLogTest, EntriesStayWholeWhileOtherThreadsChangeTheContext) {
    Start(R"("Format": "tab")");
    std::vector<std::jthread> threads;
    for (const char letter : {'a', 'b', 'c', 'd'}) {
        // Each thread holds its own copy of the name, because letter is gone once the loop moves
        // on.
        threads.emplace_back([&, name = std::string(40, letter)] {
            for (int i = 0; i < 100; ++i) {
                // Connection and user name get the same text, so an entry that mixes two contexts
                // can be recognised by fields that differ.
                log->SetContext({name, name});
                log->Write(kSite, Level::Error, Section::Views, "", "entry");
                log->ReadConfig(config);
            }
        });
    }
    // Clearing the vector joins the threads, so all entries are written before the file is read.
    threads.clear();
    const auto lines = Utils::Split(folder.Read("log.txt"), '\n');
    // That is the heading, 4 times 100 entries and the empty piece after the last line break.
    ASSERT_EQ(lines.size(), 402U);
    for (std::size_t i = 1; i <= 400; ++i) {
        const auto fields = Utils::Split(lines[i], '\t');
        // The entry may carry the name of another thread, since the context is shared, but both
        // fields must stem from the same SetContext call.
        EXPECT_EQ(fields.at(6), fields.at(7));
    }
}

}  // namespace
}  // namespace Vantrel::Qor::Log
