/*
 * Gives the same bytes to three JSON parsers of one Application and then to parse_content, which
 * must store them unchanged. The entry is reused, so a later parser meets whatever an earlier one
 * left behind.
 */
#include "foundation/error.h"
#include "foundation/json.h"
#include "fuzz.h"
#include "objects/application.h"

// The input is the reply to each of the requests that read an application entry.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vantrel::Qor;
    using Objects::Application;

    const auto reply = std::make_shared<const std::string>(fuzz::AsText(data, size));
    // An empty reply is no JSON document, yet a parser may accept it.
    const bool readable = reply->empty() || Json::Document(*reply).IsValid();

    Application entry;
    for (const auto read :
         {&Application::parse_application, &Application::parse_document, &Application::parse_reference}) {
        try {
            (entry.*read)(reply);
            fuzz::Require(readable, "what is not JSON is refused");
        } catch (const Utils::Error& error) {
            // Broken JSON may fail with any code, readable JSON just with a parse code.
            fuzz::Require(!readable || error.code.starts_with("ERR_PARSE_"), "JSON is refused only for what it lacks");
        }
    }
    entry.parse_content(reply);
    fuzz::Require(entry.Data == *reply, "content is kept byte for byte");
    return 0;
}
