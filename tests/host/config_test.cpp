/*
 * Checks that the configuration object keeps the settings of a JSON document through loading,
 * copying, updating and saving. One literal document and one function with its expected values
 * serve several tests, which send the document down different roads and end in the same
 * comparison. The others cover defaults, older key names, keys that need an override, updates that
 * fail, and a reader that runs beside an updater.
 */
#include <thread>

#include "lists.h"

namespace Vantrel::Qor::Testing {
namespace {

using Managed::ConfigNet;

// `expect_the_document` lists what this must parse to, so the two change together. Some entries
// are incomplete or unknown on purpose of the checks there: a load method "later", a method
// without "Enabled", an empty view.
constexpr const char* kDocument = R"({
  "Information": {"Version": "4.3"},
  "Updates": {"UpdateCheckFrequency": 9, "LastUpdateCheck": "2024-02-29T10:00:00"},
  "Connections": {
    "SessionTimeout": 60,
    "Default": {"ConnectionType": "TM1OData", "Password": "c2VjcmV0", "TM1WebURL": "web", "CAMDispatchUri": "cam",
                "AuthScript": "login.js", "AuthScriptTimeout": 5},
    "Other": {"Username": "kept"}},
  "Configuration": {
    "Locale": {"LanguagePath": "lang/"},
    "EMail": {"SMTPHost": "mail", "SMTPPort": 25},
    "Views": {"BatchSize": 10, "ColumnNameSeparator": "~"},
    "Logging": {"Format": "CSV", "Flags": {"StoredProcedures": "Debug"}},
    "Methods": [{"Name": "b", "Enabled": true}, {"Name": "a/x"}],
    "Cache": {"SessionCache": {"TimeToLive": 30},
              "GlobalCache": {"Enabled": true,
                              "Dimensions": [{"Name": "Region", "Method": "onstartup", "TimeToLive": 5},
                                             {"Name": "Year", "Method": "later", "Refresh": "OnDataChange"}],
                              "Views": [{"Name": "Sales", "RefreshFrequency": 4}, {}, {"Name": "after a gap"}]}}}})";

void expect_the_document(const QorConfig& config) {
    EXPECT_EQ(config.ConfigVersion, "4.3");
    EXPECT_EQ(config.UpdateCheckFrequency, 9);
    const QorDate& date = config.LastUpdateCheck;
    EXPECT_THAT((std::vector{date.Year, date.Month, date.Day}), ElementsAre(2024, 2, 29));
    EXPECT_EQ(config.SessionTimeout, 60);
    EXPECT_EQ(config.TM1WebUrl, "web");
    EXPECT_EQ(config.Connection->PasswordEncrypted, "c2VjcmV0");
    EXPECT_EQ(config.Connection->CamUri, "cam");
    EXPECT_EQ(config.Connection->AuthScript, "login.js");
    EXPECT_EQ(config.Connection->AuthScriptTimeout, 5);
    EXPECT_EQ(config.LanguagePath, "lang/");
    EXPECT_EQ(config.SMTPPort, 25);
    EXPECT_EQ(config.ViewChunkSize, 10);
    EXPECT_EQ(config.LogFormat, "CSV");
    EXPECT_EQ(config.TraceSettings->StoredProcedures, "Debug");
    EXPECT_EQ(config.CacheSettings->SessionTTL, 30);
    EXPECT_TRUE(config.CacheSettings->Global);

    // The elements are indexed next, so a wrong size has to stop here. ASSERT leaves only this
    // function, and the calling test goes on.
    ASSERT_EQ(config.GlobalCacheDimensions->size(), 2U);
    const CachedObject& region = *config.GlobalCacheDimensions->at(0);
    const CachedObject& year = *config.GlobalCacheDimensions->at(1);
    // "onstartup" matches in any letter case, and without a "Refresh" key the refresh is by
    // duration.
    EXPECT_EQ(std::tuple(region.Name, region.CacheLoadMethod, region.CacheRefresh, region.TTL),
              std::tuple("Region", QorCacheLoadMethod::OnStartup, QorCacheRefresh::Duration, 5));
    // The unknown method "later" falls back to OnDemand, and the absent "TimeToLive" reads as 0.
    EXPECT_EQ(std::tuple(year.Name, year.CacheLoadMethod, year.CacheRefresh, year.TTL),
              std::tuple("Year", QorCacheLoadMethod::OnDemand, QorCacheRefresh::OnDataChange, 0));
    // The entry without a name ends the list: of the three views in the document only "Sales" is
    // read, and "after a gap" is not.
    ASSERT_EQ(config.GlobalCacheViews->size(), 1U);
    EXPECT_EQ(config.GlobalCacheViews->at(0)->RefreshFrequency, 4);

    // A slash in a name stays part of the name and is not taken as a path.
    EXPECT_THAT(NamesOf(config.QorMethods), UnorderedElementsAre("b", "a/x"));
    EXPECT_TRUE(Named(config.QorMethods, "b")->Active);
    EXPECT_FALSE(Named(config.QorMethods, "a/x")->Active);
}

TEST(ConfigNet, ADocumentSurvivesEveryRoadThroughTheObject) {
    TempDir folder;
    const std::string file = folder.Write("qor.json", kDocument);
    ConfigNet config(file);
    expect_the_document(*config.GetQorConfig());
    // This object is built from the settings alone, with no document text behind it.
    expect_the_document(*ConfigNet(config.GetQorConfig()).GetQorConfig());

    // A second identical update must not add to the lists, whose sizes are compared below.
    for (int round = 0; round < 2; ++round) config.UpdateConfig(config.GetQorConfig(), "Default", true);
    config.Save();
    expect_the_document(*ConfigNet(file).GetQorConfig());
    // "kept" belongs to the connection "Other", which the update of "Default" doesn't touch.
    // Saving must therefore keep what the settings object doesn't carry, while
    // "ColumnNameSeparator" is dropped.
    EXPECT_THAT(folder.Read("qor.json"), HasSubstr("kept"));
    EXPECT_THAT(folder.Read("qor.json"), Not(HasSubstr("ColumnNameSeparator")));
}

TEST(ConfigNet, MissingAndUnreadableKeysGiveTheDefaults) {
    // February has no day 30, so the date counts as unreadable and its year becomes 1.
    const auto config = ConfigNet(R"({"Updates": {"LastUpdateCheck": "02/30/2024"}})").GetQorConfig();
    EXPECT_THAT((std::vector{config->SessionTimeout, config->ConnectionTimeout, config->SubsetChunkSize,
                             config->ViewChunkSize, config->CacheSettings->SessionTTL, config->LastUpdateCheck.Year}),
                ElementsAre(300, 20, 70000, 5000, 7200, 1));
    // The absent user name gives an empty text, but the absent script gives null.
    EXPECT_THAT((std::vector{config->LogFile, config->LogType, config->TraceSettings->SQL, config->Connection->UserName,
                             config->Connection->AuthScript}),
                ElementsAre("Log.xml", "Rotating", "Error", "", std::nullopt));
    EXPECT_FALSE(config->CacheSettings->Global);
}

TEST(ConfigNet, ReadsTheRotationThatTheLogStoredUnderItsOwnNames) {
    // Each case holds the keys, then the expected size and number of files. In the second one 7
    // wins over 9 and 2 over 3, once as the earlier key and once as the later, so the name decides
    // and not the position. The last case shows the defaults.
    const std::tuple<const char*, std::int32_t, std::int32_t> cases[] = {
        {R"("MaximumLogSize": 7, "MaximumLogFiles": 2)", 7, 2},
        {R"("MaximumLogSize": 7, "RotationMaxSizeMB": 9, "RotationMaxFiles": 3, "MaximumLogFiles": 2)", 7, 2},
        {R"("RotationMaxSizeMB": 9, "RotationMaxFiles": 3)", 9, 3},
        {R"("LogType": "Rotating")", 100, 5},
    };
    for (const auto& [logging, size, files] : cases) {
        const auto config =
            ConfigNet(std::string(R"({"Configuration": {"Logging": {)") + logging + "}}}").GetQorConfig();
        EXPECT_EQ(std::pair(config->RotationMaxSizeMB, config->RotationMaxFiles), std::pair(size, files)) << logging;
    }
}

TEST(ConfigNet, SecuredKeysChangeOnlyWithTheOverride) {
    ConfigNet config(kDocument);
    const auto changed = config.GetQorConfig();
    changed->Connection->PasswordEncrypted = changed->SMTPHost = changed->LanguagePath = "new";
    changed->Connection->CamUri = std::nullopt;
    changed->SessionTimeout = 1;
    changed->ConfigVersion = "";
    // Reads the settings afresh on each call, so it shows what `config` holds and not the edited
    // object.
    const auto secured = [&] {
        const auto now = config.GetQorConfig();
        return std::vector{now->Connection->PasswordEncrypted, now->SMTPHost, now->LanguagePath,
                           now->Connection->CamUri};
    };

    config.UpdateConfig(changed, "Default");
    // Without the override the four secured values stay, while the session timeout of the same
    // update is taken.
    EXPECT_THAT(secured(), ElementsAre("c2VjcmV0", "mail", "lang/", "cam"));
    EXPECT_EQ(config.GetQorConfig()->SessionTimeout, 1);
    EXPECT_EQ(config.GetQorConfig()->ConfigVersion, "");
    config.UpdateConfig(changed, "Prod", true);
    // The password goes to "Prod", and the settings read back are still those of "Default". The
    // mail host and language path belong to no connection, so they change.
    EXPECT_THAT(secured(), ElementsAre("c2VjcmV0", "new", "new", "cam"));
    config.UpdateConfig(changed, "Default", true);
    // The null `CamUri` leaves "cam" in place even with the override. An empty text does
    // overwrite, as `ConfigVersion` shows above.
    EXPECT_THAT(secured(), ElementsAre("new", "new", "new", "cam"));
}

TEST(ConfigNet, AFailedUpdateChangesNothing) {
    ConfigNet config(kDocument);
    const auto broken = New<QorConfig>();
    broken->CacheSettings = nullptr;
    EXPECT_THROW(config.UpdateConfig(broken, "Default"), NullReferenceError);
    EXPECT_THROW(config.UpdateConfig(New<QorConfig>(), std::nullopt, true), ArgumentNullError);
    // Null settings are ignored without an error, unlike the two updates above. The last line
    // checks all three attempts at once.
    config.UpdateConfig(nullptr, "Default");
    expect_the_document(*config.GetQorConfig());
}

TEST(ConfigNet, FailuresArriveAsHostErrors) {
    EXPECT_HOST_ERROR("ERR_CONFIG_PARSEERROR", ConfigNet("{ not JSON"));
    EXPECT_THROW(ConfigNet{NullableString()}, ArgumentNullError);

    // Held by pointer so that the folder can go while `config` still has its path, which makes the
    // save fail.
    auto folder = std::make_unique<TempDir>();
    ConfigNet config(folder->Write("qor.json", "{}"));
    folder.reset();
    EXPECT_HOST_ERROR("ERR_CONFIG_SAVEFAILED", config.Save());
}

using ConfigInUse = HostFixture;

TEST_F(ConfigInUse, AReaderNeverSeesAHalfRebuiltConfiguration) {
    Host& running = host();
    // The destructor of the `jthread` asks for the stop and joins, so the updater also ends when a
    // call below throws.
    const std::jthread updater([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) running.config->UpdateConfig(config, "Default");
    });
    // Each round reads the settings while the other thread may be replacing them. An exception in
    // any round fails the test.
    for (int i = 0; i < 200; ++i) running.corlen.Initialize(running.config, nullptr, "Default");
    EXPECT_TRUE(running.corlen.IsConnected());
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
