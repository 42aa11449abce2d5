/*
 * Turns request text into a tree of Json values and such a tree back into text. Parse lets
 * RapidJSON build a document and copies it with convert, so the result does not point into that
 * document. Reading a value as the wrong type ends in refuse, which quotes the value through the
 * same Write that produces replies. Write appends to one string recursively, and the last
 * character of that string decides whether a comma is due.
 */
#include "standin/json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>

#include "standin/text.h"

namespace standin {
namespace {

// The root has depth 0, so a value inside 2000 nested arrays is converted and one inside 2001 is
// refused. The limit bounds the recursion of convert.
constexpr int kMaxDepth = 2000;

Json convert(const rapidjson::Value& value, int depth) {
    if (depth > kMaxDepth) BadRequest("The request body is nested too deeply.");
    if (value.IsBool()) return value.GetBool();
    // Integers become doubles too, so above 2^53 neighbours can merge: 9007199254740993 is read as
    // 9007199254740992.
    if (value.IsNumber()) return value.GetDouble();
    if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
    if (value.IsArray()) {
        Json::Array items;
        items.reserve(value.Size());
        for (const auto& item : value.GetArray()) items.push_back(convert(item, depth + 1));
        return items;
    }
    if (value.IsObject()) {
        Json::Object members;
        members.reserve(value.MemberCount());
        for (const auto& member : value.GetObject()) {
            members.emplace_back(member.name.GetString(), convert(member.value, depth + 1));
        }
        return members;
    }
    return {};
}

}  // namespace

Json Json::Parse(const std::string& text) {
    // The parser would take a zero byte for the end of the text.
    if (text.find('\0') != std::string::npos) BadRequest("Invalid JSON: the body holds a zero byte.");
    rapidjson::Document document;
    // The iterative parser keeps its state off the call stack, so deep nesting gets as far as the
    // depth check in convert. The other flags round numbers correctly and refuse malformed UTF-8.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag |
                   rapidjson::kParseValidateEncodingFlag>(text.c_str());
    if (document.HasParseError()) {
        BadRequest("Invalid JSON at position " + std::to_string(document.GetErrorOffset()) + ": " +
                   rapidjson::GetParseError_En(document.GetParseError()));
    }
    return convert(document, 0);
}

Json Json::Of(const Value& value) {
    if (const auto* number = std::get_if<double>(&value)) return *number;
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return {};
}

Value Json::Scalar() const {
    if (IsNumber()) return Number();
    return as<std::string>("a number or a string");
}

// Parse keeps duplicate names in their order and the first one wins here: {"a":1,"a":2} gives 1.
// Case matters.
const Json* Json::Find(std::string_view name) const {
    for (const auto& member : Members()) {
        if (member.first == name) return &member.second;
    }
    return nullptr;
}

const Json& Json::At(std::string_view name) const {
    const Json* member = Find(name);
    if (member == nullptr) BadRequest("The required property '" + std::string(name) + "' is missing.");
    return *member;
}

// The empty array is static because a reference to it is returned. A member that is present but
// null is refused, not taken for a missing one.
const Json::Array& Json::ItemsAt(std::string_view name) const {
    static const Array kNone;
    const Json* member = Find(name);
    return member != nullptr ? member->Items() : kNone;
}

bool Json::FlagAt(std::string_view name) const {
    const Json* member = Find(name);
    return member != nullptr && member->Flag();
}

const std::string& Json::Name() const {
    // Trimming serves the test alone; the caller gets the name as it was sent.
    const std::string& name = At("Name").Text();
    if (Trim(name).empty()) BadRequest("The name must not be empty.");
    return name;
}

void Json::Write(std::string& out) const {
    if (IsText()) {
        WriteText(out, Text());
    } else if (IsNumber()) {
        out += NumberText(Number());
    } else if (IsNull()) {
        out += "null";
    } else if (IsArray()) {
        out += '[';
        for (const Json& item : Items()) {
            // A finished item ends in its own last character, such as a quote or ']', so '[' at
            // the end means that no item has been written yet.
            if (out.back() != '[') out += ',';
            item.Write(out);
        }
        out += ']';
    } else if (IsObject()) {
        out += '{';
        for (const auto& member : Members()) {
            WriteKey(out, member.first);
            member.second.Write(out);
        }
        out += '}';
    } else {
        out += Flag() ? "true" : "false";
    }
}

std::string Json::ToString() const {
    std::string out;
    Write(out);
    return out;
}

void Json::refuse(const char* kind) const {
    BadRequest("Expected " + std::string(kind) + " but found " + ToString().substr(0, 60) + ".");
}

void WriteText(std::string& out, std::string_view text) {
    constexpr std::string_view kSpecial = "\"\\\b\f\n\r\t";
    out += '"';
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\') {
            out += c;
        } else if (const std::size_t special = kSpecial.find(c); special != std::string_view::npos) {
            // Both strings have the same order: a line feed is at index 4 of kSpecial, and index 4
            // of the other holds 'n'.
            out += {'\\', "\"\\bfnrt"[special]};
        } else {
            out += {'\\', 'u', '0', '0', "01"[c >> 4], "0123456789ABCDEF"[c & 15]};
        }
    }
    out += '"';
}

void WriteKey(std::string& out, std::string_view name) {
    // The text must already hold the opening brace, since back() needs a character to look at.
    if (out.back() != '{') out += ',';
    WriteText(out, name);
    out += ':';
}

}  // namespace standin
