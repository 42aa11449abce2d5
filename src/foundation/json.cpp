#include "foundation/json.h"

#include <rapidjson/error/en.h>

#include "foundation/json_events.h"
#include "foundation/strings.h"
#include "foundation/variant.h"

namespace Vantrel::Qor {
namespace Json {

Node Node::Named(std::string_view name) const {
    for (const auto& [key, value] : Members()) {
        if (Utils::SameServerName(key, name)) return value;
    }
    return {};
}

bool Document::Parse(const std::string& text) {
    rapidjson::Document parsed;
    auto read = [&](rapidjson::Document& handler) {
        _result = ReadEvents(text, handler);
        return IsValid();
    };
    _document.Swap(parsed.Populate(read));
    return IsValid();
}

std::string Document::ErrorText() const {
    return rapidjson::GetParseError_En(_result.Code());
}

}  // namespace Json

std::int32_t Utils::JsonToInt(Json::Node value) {
    return Variant(value).GetInt32();
}

}  // namespace Vantrel::Qor
