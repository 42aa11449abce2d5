#pragma once

#include <memory>
#include <string>

#include "foundation/process_wide.h"
#include "odata/tm1_odata_api.h"
#include "standin/server.h"
#include "support/support.h"

namespace Vantrel::Qor::Testing {

/// A running stand-in server with an empty model (`server.LoadSample()` fills it) and an empty request log, and a
/// client logged in to it as the administrator. The test program links qor_odata and qor_standin.
class ServerFixture : public ::testing::Test {
protected:
    explicit ServerFixture(const standin::Options& options = {}) : server(options) {
        g_Language.Set(English());
        server.ClearLog();
    }

    /// The JSON connection object of a login by name and password.
    std::string ConnectionJson(const std::string& user = standin::kUser,
                               const std::string& password = standin::kPassword) const {
        return Utils::format(R"({"TM1ODataUrl": "%s", "Username": "%s", "Password": "%s"})", server.Url(), user,
                             password);
    }

    /// Another client of the server, not yet logged in.
    std::shared_ptr<TM1API::TM1ODataAPI> NewClient(const std::string& user = standin::kUser,
                                                   const std::string& password = standin::kPassword,
                                                   const std::shared_ptr<Log::TraceLog>& log = nullptr) const {
        auto client = std::make_shared<TM1API::TM1ODataAPI>(English(), log);
        client->SetURL(server.Url());
        client->SetCredentials(user, password, "", "");
        return client;
    }

    /// Another client of the server, logged in.
    std::shared_ptr<TM1API::TM1ODataAPI> LogIn(const std::string& user = standin::kUser,
                                               const std::string& password = standin::kPassword,
                                               const std::shared_ptr<Log::TraceLog>& log = nullptr) const {
        auto client = NewClient(user, password, log);
        client->Connect(true);
        return client;
    }

    standin::Server server;
    std::shared_ptr<TM1API::TM1ODataAPI> api = LogIn();
};

}  // namespace Vantrel::Qor::Testing
