/*
 * Fills a variant from a JSON node and converts it to text, truth values and numbers. The type
 * field decides which union member is read, and strings are parsed from the text instead. Most
 * numeric conversions pass through GetInt64, with separate paths where its range is too small.
 */
#include "foundation/variant.h"

#include "foundation/format.h"
#include "foundation/json.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Utils {

Variant::Variant(Json::Node json) {
    *this = json;
}

Variant& Variant::operator=(Json::Node json) {
    // Needed for the branches that do not replace the whole object. An object or array leaves type
    // and value alone: a variant holding Int32 7 still holds it afterwards.
    text.clear();
    if (json.IsBool()) {
        *this = json.Bool();
    } else if (json.IsString()) {
        const std::string_view string = json.View();
        type = ValueType::String;
        // The text ends at the first NUL character, even if the JSON string goes on.
        text = string.substr(0, string.find('\0'));
    } else if (json.IsInt32()) {
        *this = json.Int32();
    } else if (json.IsInt64()) {
        *this = json.Int64();
    } else if (json.IsUint64()) {
        *this = json.Uint64();
    } else if (json.IsNumber()) {
        *this = json.Double();
    } else if (json.IsNull()) {
        type = ValueType::Null;
    }
    return *this;
}

Variant Variant::Null() {
    Variant null;
    null.type = ValueType::Null;
    return null;
}

std::string Variant::GetString() const {
    switch (type) {
        case ValueType::String: return text;
        case ValueType::Double: return format("%f", value.real);
        case ValueType::Boolean: return BoolText(value.boolean);
        case ValueType::Int32:
        case ValueType::Int64: return std::to_string(GetInt64());
        case ValueType::Uint32:
        case ValueType::Uint64: return std::to_string(GetUint64());
        default: return {};
    }
}

std::string Variant::GetExactString() const {
    return type == ValueType::Double ? NumberText(value.real) : GetString();
}

bool Variant::GetBool() const {
    constexpr NameTable<4> kTrueTexts{"true", "t", "yes", "y"};
    // Only the listed words are true, so the text "1" is false while the number 1 is true.
    return type == ValueType::String ? FindName(kTrueTexts, text, LetterCase::Ignore).has_value() : GetDouble() != 0;
}

std::int32_t Variant::GetInt32() const {
    // A number outside the range keeps its low 32 bits: Uint32 4294967295 becomes -1.
    return type == ValueType::String ? LeadingInt32(text) : static_cast<std::int32_t>(GetInt64());
}

std::int64_t Variant::GetInt64() const {
    switch (type) {
        case ValueType::String: return LeadingInt64(text);
        case ValueType::Double: return TruncateToInt64(value.real);
        case ValueType::Boolean: return value.boolean ? 1 : 0;
        case ValueType::Int32: return value.int32;
        case ValueType::Int64: return value.int64;
        case ValueType::Uint32: return value.uint32;
        case ValueType::Uint64: return static_cast<std::int64_t>(value.uint64);
        default: return 0;
    }
}

std::uint32_t Variant::GetUint32() const {
    return type == ValueType::String ? LeadingUint32(text) : static_cast<std::uint32_t>(GetInt64());
}

std::uint64_t Variant::GetUint64() const {
    if (type == ValueType::String) return LeadingUint64(text);
    // Doubles from 2^63 up to 2^64 do not fit the signed path below and are cast directly.
    if (type == ValueType::Double && value.real >= 0x1p63 && value.real < 0x1p64)
        return static_cast<std::uint64_t>(value.real);
    // A Uint64 survives the detour through the signed type, because both casts keep its bits.
    return static_cast<std::uint64_t>(GetInt64());
}

double Variant::GetDouble() const {
    switch (type) {
        case ValueType::String: return LeadingDouble(text);
        case ValueType::Double: return value.real;
        // Through GetInt64 the largest Uint64 would come out as -1.
        case ValueType::Uint64: return static_cast<double>(value.uint64);
        default: return static_cast<double>(GetInt64());
    }
}

}  // namespace Vantrel::Qor::Utils
