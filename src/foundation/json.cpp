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

/// Hands the items of the root's first member named `apart` to `items` when it is an array, and all else to the
/// document, where that member stays as an empty array.
class Apart {
public:
    using Size = rapidjson::SizeType;

    Apart(SharedKeys& document, std::string_view apart, ItemEvents& items)
        : _document(document), _apart(apart), _items(items) {}

    bool Null() { return inside() ? _items.Null() : value() && _document.Null(); }
    bool Bool(bool flag) { return inside() ? _items.Bool(flag) : value() && _document.Bool(flag); }
    bool Int64(std::int64_t number) { return inside() ? _items.Int64(number) : value() && _document.Int64(number); }
    bool Uint64(std::uint64_t number) { return inside() ? _items.Uint64(number) : value() && _document.Uint64(number); }
    bool Double(double number) { return inside() ? _items.Double(number) : value() && _document.Double(number); }
    bool String(const char* text, Size length, bool copy) {
        if (inside()) return _items.String({text, length});
        return value() && _document.String(text, length, copy);
    }
    bool Key(const char* text, Size length, bool copy) {
        if (inside()) return _items.Key({text, length});
        if (_depth == 1 && !_found && std::string_view(text, length) == _apart) _found = _next = true;
        return _document.Key(text, length, copy);
    }
    bool StartObject() {
        if (_depth + _level >= kMostDepth) return false;
        if (inside()) return ++_level, _items.StartObject();
        return value() && (++_depth, _document.StartObject());
    }
    bool EndObject(Size members) {
        if (inside()) return --_level, _items.EndObject();
        return --_depth, _document.EndObject(members);
    }
    bool StartArray() {
        if (_depth + _level >= kMostDepth) return false;
        if (inside()) return ++_level, _items.StartArray();
        if (_next) {
            _next = false;
            _splitting = true;
            return _document.StartArray();
        }
        return ++_depth, _document.StartArray();
    }
    bool EndArray(Size items) {
        if (!inside()) return --_depth, _document.EndArray(items);
        if (_level > 0) return --_level, _items.EndArray();
        _splitting = false;
        return _document.EndArray(0);
    }

private:
    /// Far deeper than any reply that this reads, and far less than a thread's stack takes.
    static constexpr std::size_t kMostDepth = 512;

    bool inside() const { return _splitting; }
    /// A value other than an array ends the wait for the member's array.
    bool value() { return _next = false, true; }

    SharedKeys& _document;
    const std::string_view _apart;
    ItemEvents& _items;
    std::size_t _depth = 0;
    /// The depth inside the array that is split off.
    std::size_t _level = 0;
    bool _found = false;
    bool _next = false;
    bool _splitting = false;
};

/// Builds a document with `read`, which gives rapidjson's result, and puts it in place of `document`'s content.
template <class Read>
rapidjson::ParseResult populate(rapidjson::Document& document, const Read& read) {
    rapidjson::ParseResult result;
    rapidjson::Document parsed;
    auto generate = [&](rapidjson::Document& handler) {
        result = read(handler);
        return !result.IsError();
    };
    parsed.Populate(generate);
    document.Swap(parsed);
    return result;
}

}  // namespace

Node Node::Named(std::string_view name) const {
    for (const auto& [key, value] : Members()) {
        if (Utils::SameServerName(key, name)) return value;
    }
    return {};
}

bool Document::Parse(const std::string& text) {
    _result = populate(_document, [&](rapidjson::Document& handler) {
        SharedKeys keys(handler);
        return ReadEvents<rapidjson::kParseIterativeFlag>(text, keys);
    });
    return IsValid();
}

bool Document::Parse(const std::string& text, std::string_view apart, ItemEvents& items) {
    _result = populate(_document, [&](rapidjson::Document& handler) {
        SharedKeys keys(handler);
        Apart split(keys, apart, items);
        return ReadEvents<rapidjson::kParseDefaultFlags>(text, split);
    });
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
