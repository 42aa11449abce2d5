/*
 * Loads a configuration from JSON text, then reads the settings back by path and saves several
 * sections. A document that is refused must leave the settings empty.
 */
#include "foundation/config.h"
#include "foundation/json.h"
#include "fuzz.h"

// The input is a configuration document.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vantrel::Qor;

    // Any other text would be taken for the name of a file.
    const std::string text(fuzz::AsText(data, size));
    if (!text.starts_with('{')) return 0;

    Utils::Config config;
    try {
        config.Initialize(text);
    } catch (const Utils::Error&) {
        fuzz::Require(config.GetSettings().empty(), "a refused document leaves nothing behind");
        return 0;
    }

    for (const auto& [key, value] : config.GetSettings()) {
        fuzz::Require(config.GetString(key) == value.GetString(), "a setting is found by its path");
        // The results of these three are ignored; the calls show that a setting of any kind
        // converts without throwing.
        config.GetInt(key);
        config.GetDouble(key);
        config.GetBool(key);
    }
    for (const char* path : {"", "Configuration", "Configuration/Cache", "Connections"}) {
        config.GetChildKeys(path);
        // The document need not contain these paths, and a missing section must still be saved as
        // valid JSON.
        fuzz::Require(Json::Document(config.SerializeJSON(path, false, true)).IsValid(), "settings are saved as JSON");
    }
    return 0;
}
