#include "foundation/json.h"

#include <rapidjson/error/en.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "foundation/json_events.h"
#include "foundation/strings.h"
#include "foundation/variant.h"

namespace Vantrel::Qor {
namespace Json {
namespace {

/// Builds the document with one copy of each long key that it finds again and again, as in the cells of a large reply,
/// in place of a copy for every member. The copies belong to the document's allocator.
class SharedKeys {
public:
    using Size = rapidjson::SizeType;

    explicit SharedKeys(rapidjson::Document& document) : _document(document) {}

    bool Key(const char* text, Size length, bool copy) {
        // What rapidjson keeps inside the value itself, with no copy elsewhere.
        constexpr Size kShort = 13;
        constexpr std::size_t kMostShared = 16;
        if (length <= kShort || !copy) return _document.Key(text, length, copy);
        const std::string_view key(text, length);
        for (const std::string_view shared : _shared) {
            if (shared == key) return _document.Key(shared.data(), length, false);
        }
        if (_shared.size() == kMostShared) return _document.Key(text, length, copy);
        auto* kept = static_cast<char*>(_document.GetAllocator().Malloc(length + 1));
        std::memcpy(kept, text, length);
        kept[length] = '\0';
        _shared.emplace_back(kept, length);
        return _document.Key(kept, length, false);
    }

    bool Null() { return _document.Null(); }
    bool Bool(bool value) { return _document.Bool(value); }
    bool Int64(std::int64_t value) { return _document.Int64(value); }
    bool Uint64(std::uint64_t value) { return _document.Uint64(value); }
    bool Double(double value) { return _document.Double(value); }
    bool String(const char* text, Size length, bool copy) { return _document.String(text, length, copy); }
    bool StartObject() { return _document.StartObject(); }
    bool EndObject(Size members) { return _document.EndObject(members); }
    bool StartArray() { return _document.StartArray(); }
    bool EndArray(Size items) { return _document.EndArray(items); }

private:
    rapidjson::Document& _document;
    std::vector<std::string_view> _shared;
};

}  // namespace

Node Node::Named(std::string_view name) const {
    for (const auto& [key, value] : Members()) {
        if (Utils::SameServerName(key, name)) return value;
    }
    return {};
}

bool Document::Parse(const std::string& text) {
    rapidjson::Document parsed;
    auto read = [&](rapidjson::Document& handler) {
        SharedKeys keys(handler);
        _result = ReadEvents(text, keys);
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
