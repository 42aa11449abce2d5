#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Checked reading of JSON. Headers that only pass these types on include json_fwd.h instead.
namespace Vantrel::Qor {
namespace Json {

/// A place in a Document, valid as long as the document lives. The place may be absent, and no question about it can
/// fail: a missing member, or a value of another type, gives an absent node, an empty range or the fallback.
class Node {
public:
    /// Walks the items of an array (as Node) or the members of an object (as a pair of name and Node).
    template <class Position>
    struct Range {
        struct Iterator {
            Position at{};
            auto operator*() const { return wrap(*at); }
            Iterator& operator++() { return ++at, *this; }
            bool operator==(const Iterator& other) const { return at == other.at; }
        };
        Iterator first, last;
        Iterator begin() const { return first; }
        Iterator end() const { return last; }
    };
    using ItemRange = Range<const rapidjson::Value*>;
    using MemberRange = Range<rapidjson::Value::ConstMemberIterator>;

    Node() = default;
    explicit Node(const rapidjson::Value& value) : _value(&value) {}

    /// True for a JSON null, too.
    bool Exists() const { return _value != nullptr; }
    bool IsNull() const { return _value && _value->IsNull(); }
    bool IsBool() const { return _value && _value->IsBool(); }
    bool IsString() const { return _value && _value->IsString(); }
    bool IsNumber() const { return _value && _value->IsNumber(); }
    bool IsInt32() const { return _value && _value->IsInt(); }
    bool IsInt64() const { return _value && _value->IsInt64(); }
    bool IsUint64() const { return _value && _value->IsUint64(); }
    bool IsArray() const { return _value && _value->IsArray(); }
    bool IsObject() const { return _value && _value->IsObject(); }

    Node operator[](std::string_view name) const {
        for (const auto& [key, value] : Members()) {
            if (key == name) return value;
        }
        return {};
    }
    bool Has(std::string_view name) const { return (*this)[name].Exists(); }
    /// The first member whose name the server takes for `name`: it ignores blanks and letter case.
    Node Named(std::string_view name) const;

    /// The number of an array's items.
    std::size_t Size() const { return IsArray() ? _value->Size() : 0; }
    Node At(std::size_t index) const { return index < Size() ? Node(_value->Begin()[index]) : Node(); }

    ItemRange Items() const { return IsArray() ? ItemRange{{_value->Begin()}, {_value->End()}} : ItemRange{}; }
    MemberRange Members() const {
        return IsObject() ? MemberRange{{_value->MemberBegin()}, {_value->MemberEnd()}} : MemberRange{};
    }

    /// A string's bytes inside the document.
    std::string_view View(std::string_view fallback = {}) const { return IsString() ? view(*_value) : fallback; }
    std::string String(std::string_view fallback = {}) const { return std::string(View(fallback)); }
    bool Bool(bool fallback = false) const { return IsBool() ? _value->GetBool() : fallback; }
    double Double(double fallback = 0) const { return IsNumber() ? _value->GetDouble() : fallback; }
    std::int32_t Int32(std::int32_t fallback = 0) const { return IsInt32() ? _value->GetInt() : fallback; }
    std::int64_t Int64(std::int64_t fallback = 0) const { return IsInt64() ? _value->GetInt64() : fallback; }
    std::uint64_t Uint64(std::uint64_t fallback = 0) const { return IsUint64() ? _value->GetUint64() : fallback; }

private:
    static std::string_view view(const rapidjson::Value& text) { return {text.GetString(), text.GetStringLength()}; }
    static Node wrap(const rapidjson::Value& item) { return Node(item); }
    static std::pair<std::string_view, Node> wrap(const rapidjson::Value::Member& member) {
        return {view(member.name), Node(member.value)};
    }

    const rapidjson::Value* _value = nullptr;
};

/// Takes the events of the items of one array while a text is parsed, in place of a Document. Each call returns false
/// to stop the parse.
class ItemEvents {
public:
    using Size = rapidjson::SizeType;

    virtual ~ItemEvents() = default;

    virtual bool Null() = 0;
    virtual bool Bool(bool value) = 0;
    virtual bool Int64(std::int64_t value) = 0;
    /// Only for a number above the largest Int64.
    virtual bool Uint64(std::uint64_t value) = 0;
    virtual bool Double(double value) = 0;
    /// The text lives only as long as the call.
    virtual bool String(std::string_view text) = 0;
    virtual bool Key(std::string_view name) = 0;
    virtual bool StartObject() = 0;
    virtual bool EndObject() = 0;
    virtual bool StartArray() = 0;
    virtual bool EndArray() = 0;
};

/// A parsed JSON text, independent of that text. Parsing does not recurse and does not round. The depth is unbounded:
/// code that recurses over nodes must bound it.
class Document {
public:
    Document() = default;
    explicit Document(const std::string& text) { Parse(text); }

    /// Replaces the content; false when the text is not JSON.
    bool Parse(const std::string& text);
    /// The same, but the items of the root object's first member named `apart`, if it is an array, go to `items` as
    /// they are parsed and are not kept: the member stays, as an empty array. For a large array whose items are read
    /// once, which then never take room as a tree. This parse recurses, and refuses a text nested deeper than 512.
    bool Parse(const std::string& text, std::string_view apart, ItemEvents& items);

    bool IsValid() const { return !_result.IsError(); }

    /// Absent unless the document is valid.
    Node Root() const { return IsValid() ? Node(_document) : Node(); }
    Node operator[](std::string_view name) const { return Root()[name]; }

    /// The parser's English description of the failure, and the byte at which it happened.
    std::string ErrorText() const;
    std::size_t ErrorOffset() const { return _result.Offset(); }

private:
    rapidjson::Document _document;
    rapidjson::ParseResult _result{rapidjson::kParseErrorDocumentEmpty, 0};
};

}  // namespace Json

namespace Utils {

/// Any scalar as a 32-bit integer; 0 for everything else.
std::int32_t JsonToInt(Json::Node value);

}  // namespace Utils
}  // namespace Vantrel::Qor
