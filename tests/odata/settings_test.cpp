#include "client_fixture.h"
#include "foundation/config.h"

namespace Vantrel::Qor::TM1API {
namespace {

using testing::StartsWith;

// The stored passwords were made with: openssl enc -aes-256-cbc -K $KEY -iv $IV -base64 -A
constexpr const char* kKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr const char* kIv = "f0e0d0c0b0a090807060504030201000";
constexpr const char* kConfiguration = R"({"Connections": {
    "Full": {"ConnectionType": "tm1odata", "TM1ODataUrl": "https://tm1:8010", "ProxyUrl": "proxy:80",
             "AuthenticationType": "camnamespace", "Username": "u", "AdminUsername": "a",
             "Password": "Obrbzd6P49hMgeK4QcJcoVZM+UFOM7KRtb5uf2t8V7s=", "AdminPassword": "3hpVt5tO8/Y/uNtog7bKWw==",
             "CAMNamespace": "ns", "CAMPassport": "pp", "CAMDispatchUri": "cam", "EnableTM1WebProxy": true,
             "EnableTessaryProxy": true, "TM1WebUrl": "web", "TessaryUrl": "tes"},
    "Default": {"ConnectionType": "ODBC", "AuthenticationType": "Other", "Password": ""},
    "Untyped": {"Username": "u"},
    "Plain": {"ConnectionType": "TM1OData", "Password": "pass word"},
    "Short": {"ConnectionType": "TM1OData", "Password": "password"},
    "Unpadded": {"ConnectionType": "TM1OData", "Password": "3hpVt5tO8/Y/uNtog7bKW"},
    "Odd": {"ConnectionType": "Unknown", "Username": "odd"}}})";

class Settings : public testing::Test {
protected:
    Settings() { config->Initialize(kConfiguration); }

    void ExpectFullSettings() const {
        const ConnectionSettings s = api.Settings();
        EXPECT_THAT(
            (std::vector{s.RequestedName, s.TM1ODataUrl, s.ProxyUrl, s.Username, s.Password, s.AdminUsername,
                         s.AdminPassword, s.CAMNamespace, s.CAMPassport, s.CAMDispatchUri, s.TM1WebUrl, s.TessaryUrl}),
            ElementsAre("Full", "https://tm1:8010/api/v1/", "proxy:80", "u", "pässword of 2 blocks", "a", "root", "ns",
                        "pp", "cam", "web", "tes"));
        EXPECT_EQ(s.ConnectionType, ConnectionType::TM1OData);
        EXPECT_EQ(s.AuthenticationType, AuthenticationType::CAMNamespace);
        EXPECT_TRUE(s.EnableTM1WebProxy && s.EnableTessaryProxy);
    }

    std::shared_ptr<Utils::Config> config = std::make_shared<Utils::Config>();
    TM1ODataAPI api{Testing::English(), nullptr};
};

TEST_F(Settings, UrlBecomesAServiceRoot) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h:1", "http://h:1/api/v1/"},
        {"http://h/api", "http://h/api/v1/"},
        {"http://h/tm1/api/v1", "http://h/tm1/api/v1/"},
        {"http://h/api/v2/", "http://h/api/v2/api/v1/"},
        {"https://tm1api", "https://tm1api/api/v1/"},
        {"", "https://tm1api/api/v1/"},
    };
    for (const auto& [url, root] : cases) {
        api.SetURL(url);
        EXPECT_EQ(api.Settings().TM1ODataUrl, root) << url;
    }
}

TEST_F(Settings, ConfigurationFillsEverySettingAndAnAbsentKeyResetsIt) {
    const ScopedVariable key("QOR_PASSWORD_KEY", kKey), iv("QOR_PASSWORD_IV", kIv);
    api.SetConnection(config, "Full");
    ExpectFullSettings();
    EXPECT_EQ(api.ConnectionName(), "Full");

    api.SetConnection(config, "");
    const ConnectionSettings s = api.Settings();
    EXPECT_EQ(s.ConnectionName, "Default");
    EXPECT_EQ(s.ConnectionType, ConnectionType::ODBC);
    EXPECT_EQ(s.AuthenticationType, AuthenticationType::Basic);
    EXPECT_EQ(s.TM1ODataUrl, kDefaultServiceRoot);
    EXPECT_EQ(s.RequestedName + s.Username + s.Password + s.AdminPassword + s.ProxyUrl, "");
    EXPECT_FALSE(s.EnableTM1WebProxy);
}

TEST_F(Settings, AStoredPasswordThatDoesNotDecryptSaysWhy) {
    const std::string badKey = "does not decrypt with QOR_PASSWORD_KEY and QOR_PASSWORD_IV";
    const struct {
        std::string connection, key, iv, cause;
    } cases[] = {
        {"Full", "", kIv, "QOR_PASSWORD_KEY is not set."},
        {"Full", kKey, "", "QOR_PASSWORD_IV is not set."},
        {"Full", "0011", kIv, "QOR_PASSWORD_KEY is not 64 hexadecimal digits."},
        {"Full", std::string(64, 'x'), kIv, "QOR_PASSWORD_KEY is not 64 hexadecimal digits."},
        {"Full", std::string(66, '1'), kIv, "QOR_PASSWORD_KEY is not 64 hexadecimal digits."},
        {"Full", kKey, std::string(30, '0'), "QOR_PASSWORD_IV is not 32 hexadecimal digits."},
        {"Full", std::string(64, '1'), kIv, badKey},
        {"Plain", kKey, kIv, "not base64 text; it may be stored in plain text."},
        {"Unpadded", kKey, kIv, "not base64 text"},
        {"Short", kKey, kIv, "not whole blocks of AES; it may be stored in plain text."},
    };
    for (const auto& c : cases) {
        const ScopedVariable key("QOR_PASSWORD_KEY", c.key), iv("QOR_PASSWORD_IV", c.iv);
        try {
            api.ReadConfig(config, c.connection);
            ADD_FAILURE() << c.connection << " " << c.cause;
        } catch (const Utils::StatusFailure& failure) {
            EXPECT_EQ(failure.status, TM1ODataAPI::kDecryptionFailed);
            EXPECT_THAT(failure.cause, StartsWith("Connections/" + c.connection + "/Password: "));
            EXPECT_THAT(failure.cause, HasSubstr(c.cause));
            for (const std::string& secret : {c.key, c.iv, std::string("pass word")}) {
                if (!secret.empty()) {
                    EXPECT_THAT(failure.cause, Not(HasSubstr(secret)));
                }
            }
        }
        EXPECT_EQ(api.Settings().Password, "");
        EXPECT_EQ(api.Username(), c.connection == "Full" ? "u" : "");
    }
}

TEST_F(Settings, BadConfigurationsRaise) {
    EXPECT_RAISES("ERR_CONFIG_NOTDEFINED", api.ReadConfig(nullptr, "Full"));
    EXPECT_EQ(ErrorOf([&] { api.ReadConfig(nullptr, ""); }).message, "No configuration was given for [Default].");
    EXPECT_RAISES("ERR_CONN_NOTFOUND", api.ReadConfig(config, "Untyped"));
    EXPECT_RAISES("ERR_CONN_INVALIDTYPE", api.ReadConfig(config, "Odd"));
    EXPECT_EQ(api.Username(), "");

    api.SetConnection(nullptr, "Later");
    EXPECT_EQ(api.RequestedName(), "Later");
}

TEST_F(Settings, ConnectionObjectChangesOnlyWhatItHolds) {
    api.SetConnection("{}");
    EXPECT_EQ(api.RequestedName(), "(dynamic)");

    api.SetConnection(R"({"Name": "Full", "ConnectionType": "TM1ODATA", "TM1ODataUrl": "https://tm1:8010",
        "ProxyUrl": "proxy:80", "AuthenticationType": "CAMNamespace", "Username": "u", "Password": "pässword of 2 blocks",
        "AdminUsername": "a", "AdminPassword": "root", "CAMNamespace": "ns", "CAMPassport": "pp", "CAMDispatchUrl": "cam",
        "EnableTM1WebProxy": true, "EnableTessaryProxy": true, "TM1WebUrl": "web", "TessaryUrl": "tes"})");
    api.SetConnection(R"({"Username": 5, "Password": null, "EnableTM1WebProxy": "false", "AuthenticationType": 1})");
    ExpectFullSettings();
    EXPECT_EQ(api.ConnectionName(), "Default");
}

TEST_F(Settings, InvalidConnectionObjectIsQuotedWithoutItsSecrets) {
    for (const char* json : {
             R"([{"Name": "n", "Password": "SECRET"}])",
             R"({"Name": "n", "ConnectionType": "x", "AdminPassword" : "a\"SECRET", "CAMPassport":"SECRET",
                 "ProxyUrl": "http:\/\/me:p@SECRET@proxy", "TM1ODataUrl": "http://me:SECRET@tm1"})",
             R"({"Name": "n", "Password": "a"SECRET"})",
             R"({"Name": "n", CAMPassport: 'SECRET)",
             R"({"Name": "n", "ProxyUrl": "me:SECRET@proxy",)",
         }) {
        const Utils::Error error = ErrorOf([&] { api.SetConnection(json); });
        EXPECT_EQ(error.code, "ERR_CONN_INVALID");
        EXPECT_THAT(error.details, testing::AllOf(HasSubstr(R"("Name": "n")"), Not(HasSubstr("SECRET"))));
    }
    EXPECT_RAISES("ERR_PARSE_INVALIDOBJECT", api.DeserializeJSON("{"));
}

TEST_F(Settings, IdentityFollowsServerAndCredentialsInEffect) {
    const std::pair<const char*, bool> changes[] = {
        {R"({"Username": "ab", "Password": "c"})", true},
        {R"({"Username": "a", "Password": "bc"})", true},
        {R"({"Password": "other"})", true},
        {R"({"Name": "n", "CAMPassport": "p", "CAMNamespace": "n", "AdminUsername": "root"})", false},
        {R"({"AuthenticationType": "Predefined"})", false},
        {R"({"AuthenticationType": "CAMNamespace"})", true},
        {R"({"CAMNamespace": "m"})", true},
        {R"({"AuthenticationType": "CAMPassport"})", true},
        {R"({"CAMPassport": "q"})", true},
        {R"({"TM1ODataUrl": "http://other"})", true},
        {R"({"ProxyUrl": "http://proxy"})", true},
    };
    for (const auto& [json, differs] : changes) {
        const TM1ODataAPI before(api);
        api.SetConnection(json);
        EXPECT_EQ(api.Identity() != before.Identity(), differs) << json;
        EXPECT_EQ(api.ServerIdentity() != before.ServerIdentity(),
                  std::string_view(json).find("Url") != std::string::npos)
            << json;
    }
}

}  // namespace
}  // namespace Vantrel::Qor::TM1API
