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

void Document::Reorder(Node array, const std::vector<std::size_t>& places) {
    if (!array.IsArray() || places.size() != array.Size()) return;
    // Moving a value takes no copy, however deep it is.
    auto& items = const_cast<rapidjson::Value&>(*array._value);
    std::vector<rapidjson::Value> moved(places.size());
    for (rapidjson::SizeType index = 0; index < places.size(); ++index) moved[places[index]] = std::move(items[index]);
    for (rapidjson::SizeType index = 0; index < places.size(); ++index) items[index] = std::move(moved[index]);
}

std::string Document::ErrorText() const {
    return rapidjson::GetParseError_En(_result.Code());
}

}  // namespace Json

std::int32_t Utils::JsonToInt(Json::Node value) {
    return Variant(value).GetInt32();
}

}  // namespace Vantrel::Qor
