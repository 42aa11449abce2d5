/*
 * Runs settings documents through load, change, serialise and save, then checks the language texts
 * that errors are built from. A setting is addressed by its path, as in C/Views[1]/T, and most
 * round trips compare two documents as flat maps of path and exact text. The file tests work in a
 * temporary folder of their own and bring about failures with permissions, locks and file size
 * limits. Where permissions matter, the work runs as an unprivileged user and hands back a string,
 * which the test then compares.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>

#include "foundation/config.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/support.h"

namespace Vantrel::Qor::Utils {
namespace {

namespace fs = std::filesystem;
using Testing::ErrorOf;
using testing::HasSubstr;

// Flattens the settings into path and exact text. The map sorts by path, so two documents with the
// same values compare equal whatever the order of their members.
std::map<std::string, std::string> content(const JsonDictionary& settings) {
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : settings.GetSettings()) values[key] = value.GetExactString();
    return values;
}

TEST(Settings, AddressesValuesByPath) {
    Config config;
    config.Initialize(
        R"({"Information": {"Version": 4.1}, "C": {"Views": [{"N": "a"}, {"N": "b", "T": 0}], "On": "true", "E": {}}})");
    // The empty object C/E holds no value, so it gives no entry. Numbers and booleans keep the
    // text they had: 4.1 stays "4.1".
    EXPECT_EQ(content(config), (std::map<std::string, std::string>{{"Information/Version", "4.1"},
                                                                   {"C/Views[0]/N", "a"},
                                                                   {"C/Views[1]/N", "b"},
                                                                   {"C/Views[1]/T", "0"},
                                                                   {"C/On", "true"}}));
    EXPECT_EQ(config.GetVersion(), 4.1);
    EXPECT_TRUE(config.GetBool("C/On"));
    // Paths are case-sensitive: c/on does not find C/On, so the default 9 comes back.
    EXPECT_EQ(config.GetInt("c/on", 9), 9);
    // With false, the beginning of a path is enough, and C/Vi matches C/Views[0]/N. With true it
    // is not.
    EXPECT_TRUE(config.HasSetting("C/Vi", false));
    EXPECT_FALSE(config.HasSetting("C/Vi", true));
    EXPECT_THAT(config.GetChildKeys("C").get("Views"), testing::StartsWith("C/Views["));

    // The first flag indents the text and the second wraps the result in the name of the part that
    // was asked for.
    EXPECT_EQ(config.SerializeJSON("Information/Version", false, false), R"({"Version":4.1})");
    EXPECT_EQ(config.SerializeJSON("Information", false, true), R"({"Information":{"Version":4.1}})");
    EXPECT_EQ(config.SerializeJSON("Information", true, false), "{\n    \"Version\": 4.1\n}");
    // Asking for one element gives the whole array, since an element has no name of its own to
    // stand under.
    EXPECT_EQ(config.SerializeJSON("C/Views[1]", false, false), R"({"Views":[{"N":"a"},{"N":"b","T":0}]})");
}

TEST(Settings, SavingKeepsTheDocument) {
    // These are names and shapes that a path could confuse: empty elements, names that are empty
    // or hold brackets, and a name that looks like an index. Taking a[4000000000] for an index
    // would call for an array of four billion elements.
    for (const char* text : {R"({"a":[1,"x",null,[true,0.1]]})", R"({"a":[{},{"b":1}]})",
                             R"({"Prod [EU]":{"u":1},"":{"":2}})", R"({"a[4000000000]":1})"}) {
        JsonDictionary settings, again;
        settings.Load(text);
        again.Load(settings.SerializeJSON(true, false));
        EXPECT_EQ(content(again), content(settings)) << text;
    }
    JsonDictionary settings, again;
    settings.Load(R"({"Tags":[1,"x"]})");
    EXPECT_EQ(settings.SerializeJSON(false, false), R"({"Tags":[1,"x"]})");

    // Tags is already an array. Now the same name also stands for a plain number and for an object
    // with the member x, and all of them have to survive a save and a load.
    settings.SetInt("Tags", 1);
    settings.SetInt("Tags/x", 2);
    // A path of separators alone makes 100,000 levels of empty names, too deep for careless
    // recursion.
    settings.SetInt(std::string(100000, '/'), 3);
    again.Load(settings.SerializeJSON(false, false));
    EXPECT_EQ(content(again), content(settings));
}

TEST(Settings, BadFilesLeaveItEmpty) {
    const Testing::TempDir folder;
    // The last case has a good member before the part that is nested too deeply, so a load that
    // fails halfway must also drop what it had read by then.
    const std::pair<std::string, const char*> cases[] = {
        {"", "ERR_CONFIG_PARSEERROR"},
        {R"({"a": 1 "b")", "ERR_CONFIG_PARSEERROR"},
        {"[1]", ""},
        {"{\"x\":1,\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}", "ERR_CONFIG_PARSEERROR"}};
    for (const auto& bad : cases) {
        JsonDictionary settings;
        // A value set before the load shows that Load clears the old settings even when it fails.
        settings.SetInt("old", 1);
        EXPECT_RAISES(bad.second, settings.Load(folder.Write("c.json", bad.first)));
        EXPECT_TRUE(settings.GetSettings().empty());
    }
}

// Only a file that another holds is worth waiting for; the details say what the system said.
TEST(Settings, AFileThatCannotBeReadFailsAtOnceAndSaysWhy) {
    const Testing::TempDir folder;
    const auto started = std::chrono::steady_clock::now();
    const Error missing = ErrorOf([&] { JsonDictionary().Load(folder.Path("missing.json")); });
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(missing.code, "ERR_CONFIG_LOADFAILED");
    EXPECT_EQ(missing.details, "No such file or directory");

    // Other users must be able to enter the folder. Otherwise the folder itself would refuse them
    // with the same "Permission denied", and the file's own permissions would go untested.
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder.Write("secret.json", "{}"), fs::perms::owner_write);
    // Root may read a file whatever its permission bits say, so the load has to run as another
    // user.
    EXPECT_EQ(Testing::AsUnprivilegedUser([&] {
                  const Error error = ErrorOf([&] { JsonDictionary().Load(folder.Path("secret.json"), true); });
                  return error.details == "Permission denied" ? "" : error.code + " " + error.details;
              }),
              "");
}

// A common deployment: the configuration belongs to another user and may only be read.
TEST(Settings, AFileThatMayOnlyBeReadLoadsAndSavingItSaysWhy) {
    const Testing::TempDir folder;
    const std::string path = folder.Write("c.json", R"({"a":1})");
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Neither the file nor its folder can be written by others, so saving can neither rewrite the
    // file nor put a new one in its place.
    fs::permissions(path, fs::perms::owner_read | fs::perms::others_read);
    EXPECT_EQ(Testing::AsUnprivilegedUser([&]() -> std::string {
                  JsonDictionary settings;
                  settings.Load(path);
                  if (settings.GetInt("a", 0) != 1) return "not loaded";
                  settings.SetInt("a", 2);
                  const Error error = ErrorOf([&] { settings.Save(); });
                  return error.code + " " + error.details;
              }),
              "ERR_CONFIG_SAVEFAILED Permission denied");
    EXPECT_EQ(folder.Read("c.json"), R"({"a":1})");
}

// The file may be written but no new file can be made beside it, so Save has to write into the
// existing one and put the old content back if that fails.
TEST(Settings, SaveInAFolderThatMayNotBeWrittenRewritesTheFileOrLeavesItWhole) {
    const Testing::TempDir folder;
    const std::string path = folder.Write("c.json", R"({"a":1})");
    fs::permissions(path, fs::perms::all);
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder.Path(), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(Testing::AsUnprivilegedUser([&]() -> std::string {
                  JsonDictionary settings;
                  settings.Load(path);
                  settings.SetInt("a", 2);
                  settings.Save();
                  if (Platform::ReadFile(path).value_or("") != "{\n    \"a\": 2\n}") return "not rewritten";

                  // The indented text of 14 bytes fits into the limit of 40 set below, and the
                  // text with 100 more characters does not. Restoring the old content therefore
                  // remains possible.
                  settings.SetString("b", std::string(100, 'b'));
                  rlimit tiny{};
                  getrlimit(RLIMIT_FSIZE, &tiny);
                  tiny.rlim_cur = 40;
                  // Writing past the limit raises SIGXFSZ, which ends the process by default.
                  // Ignored, it lets the write fail with an error that Save can report.
                  std::signal(SIGXFSZ, SIG_IGN);
                  setrlimit(RLIMIT_FSIZE, &tiny);
                  const Error error = ErrorOf([&] { settings.Save(); });
                  return error.code + " " + Platform::ReadFile(path).value_or("");
              }),
              "ERR_CONFIG_SAVEFAILED {\n    \"a\": 2\n}");
    fs::permissions(folder.Path(), fs::perms::owner_all);
    // One entry means that no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

TEST(Settings, ALockedFileIsNotRead) {
    const Testing::TempDir folder;
    const std::string path = folder.Write("c.json", "{}");
    // flock ties a lock to the open file, not to the process, so this descriptor stands in the way
    // of Load although both are in the same process.
    const int holder = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_SH), 0);
    const Error error = ErrorOf([&] { JsonDictionary().Load(path, true); });
    EXPECT_EQ(error.message, "Unable to load configuration file [" + path + "].   File not found or is in use.");
    EXPECT_EQ(error.details, "Locked by another process.");
    close(holder);
}

TEST(Settings, InlineTextIsNeverQuoted) {
    std::string debugger;
    // The sink refers to a local string, so it may be called only while this test runs.
    Platform::SetDebuggerSink([&](std::string_view line) { debugger += line; });
    const Error error = ErrorOf([] { JsonDictionary().Load(R"( {"Password": "secret" x)"); });
    Testing::FailOnUnfitMessages();
    // The position counts from 0 and includes the leading blank, which makes the stray x character
    // 23.
    EXPECT_EQ(error.details, "Missing a comma or '}' after an object member. on or after character 23.");
    EXPECT_THAT(debugger, HasSubstr("=== Loading Settings File [inline text]"));
    EXPECT_THAT(error.message + debugger, testing::Not(HasSubstr("secret")));
}

TEST(Settings, SaveKeepsPermissionsAndLinks) {
    const Testing::TempDir folder;
    const auto permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(folder.Write("real.json", R"({"a":1})"), permissions);
    // The relative target is resolved from the link's own folder. Reading real.json after the save
    // shows that the link was followed, not replaced by a file.
    fs::create_symlink("real.json", folder.Path("link.json"));
    JsonDictionary settings;
    settings.Load(folder.Path("link.json"));
    settings.SetInt("a", 2);
    settings.Save();
    EXPECT_EQ(folder.Read("real.json"), "{\n    \"a\": 2\n}");
    EXPECT_EQ(fs::status(folder.Path("real.json")).permissions(), permissions);
}

TEST(Settings, AFailedSaveRaisesAndLeavesTheOldFile) {
    const Testing::TempDir folder;
    JsonDictionary settings;
    settings.Load(folder.Write("c.json", R"({"a":1})"));
    EXPECT_RAISES("ERR_CONFIG_SAVEFAILED", settings.SaveAs(folder.Path("no/such.json")));

    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Only the soft limit drops to 4 bytes. The hard limit stays, because a process without
    // privileges could not raise it again.
    const rlimit tiny{4, before.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    const Error error = ErrorOf([&] { settings.Save(); });
    // The limit holds for the whole process, so it is lifted before anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(error.code, "ERR_CONFIG_SAVEFAILED");
    EXPECT_EQ(folder.Read("c.json"), R"({"a":1})");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

TEST(Settings, AfterShutdownLookupsGiveDefaultsAndTheRestRaises) {
    Config config;
    config.Initialize(R"({"a": 1})");
    config.Shutdown();
    // The loaded value 1 is gone after the shutdown, so the default 5 comes back and nothing is
    // raised.
    EXPECT_EQ(config.GetInt("a", 5), 5);
    EXPECT_FALSE(config.HasSetting("a", false));
    EXPECT_RAISES("ERR_SHUTDOWN", config.Initialize(""));
    EXPECT_RAISES("ERR_SHUTDOWN", config.Load("{}"));
    EXPECT_RAISES("ERR_SHUTDOWN", config.Save());
}

TEST(Language, FallsBackForWhatItLacks) {
    const Language& english = *Testing::English();
    // An unknown code is named in the error text, while GetMessageText gives an empty text by
    // which a caller can tell that there is none.
    EXPECT_EQ(english.GetErrorText("ERR_X"), "Unknown error [ERR_X]");
    EXPECT_EQ(english.GetMessageText("ERR_X"), "");
    EXPECT_EQ(english.GetAttributeKeyword("X"), "Unknown attribute keyword [X]");
    EXPECT_EQ(english.FindAttributeByValue(english.GetAttributeKeyword("MemberWeight")),
              "AttributeKeywords/MemberWeight");
}

TEST(Language, HasATextForEveryCodeInTheSources) {
    int codes = 0;
    for (const auto& file : fs::recursive_directory_iterator(QOR_SOURCE_DIR "/src")) {
        // Splitting at quotation marks makes each string literal a piece of its own. What cannot
        // be read, such as a folder, counts as empty text.
        for (const std::string& literal : Split(Platform::ReadFile(file.path()).value_or(""), '"')) {
            if (!literal.starts_with("ERR_") && !literal.starts_with("WARN_") && !literal.starts_with("INFO_"))
                continue;
            ++codes;
            EXPECT_NE(Testing::English()->GetMessageText(literal), "") << literal << " in " << file.path();
        }
    }
    // Without this the test would also pass if the search found no code at all.
    EXPECT_GT(codes, 0);
}

}  // namespace
}  // namespace Vantrel::Qor::Utils
