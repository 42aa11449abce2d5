#pragma once

#include <rapidjson/rapidjson.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/json_fwd.h"
#include "foundation/names.h"
#include "foundation/numbers.h"

namespace Vantrel::Qor::Utils {

/// A dynamically typed value. Its conversions never fail: what is no number converts to zero.
class Variant {
public:
    union Any {
        std::uint64_t uint64;
        std::int64_t int64;
        std::uint32_t uint32;
        std::int32_t int32;
        double real;
        bool boolean;
    };

    ValueType type = ValueType::Unknown;
    /// Only the member that `type` names is meaningful.
    Any value{};
    /// Meaningful only for a String.
    std::string text;

    Variant() = default;
    Variant(std::string string) : type(ValueType::String), text(std::move(string)) {}
    Variant(const char* string) : Variant(std::string(string)) {}
    Variant(double number) : type(ValueType::Double), value{.real = number} {}
    Variant(bool flag) : type(ValueType::Boolean), value{.boolean = flag} {}
    Variant(std::int32_t number) : type(ValueType::Int32), value{.int32 = number} {}
    Variant(std::int64_t number) : type(ValueType::Int64), value{.int64 = number} {}
    Variant(std::uint32_t number) : type(ValueType::Uint32), value{.uint32 = number} {}
    Variant(std::uint64_t number) : type(ValueType::Uint64), value{.uint64 = number} {}

    /// Unknown for an object, an array or an absent node.
    explicit Variant(Json::Node json);

    /// An object, an array or an absent node only empties the text.
    Variant& operator=(Json::Node json);

    static Variant Null();

    bool IsNumber() const {
        return type == ValueType::Double || (type >= ValueType::Int32 && type <= ValueType::Uint64);
    }

    /// A Double comes with six decimals; GetExactString loses none of its digits.
    std::string GetString() const;
    std::string GetExactString() const;
    bool GetBool() const;
    std::int32_t GetInt32() const;
    std::int64_t GetInt64() const;
    std::uint32_t GetUint32() const;
    std::uint64_t GetUint64() const;
    double GetDouble() const;
    double GetNumber() const { return GetDouble(); }

    /// Writes the members "Type" and "Value" into the object that a rapidjson writer has open.
    template <class Writer>
    void Serialize(Writer& writer) const {
        const std::string_view name = NameOf(ValueTypeNames, type);
        writer.Key("Type");
        writer.String(name.data(), static_cast<unsigned>(name.size()));
        writer.Key("Value");
        WriteValue(writer);
    }

    /// Writes the bare value to a rapidjson writer; null for a number that JSON cannot hold.
    template <class Writer>
    void WriteValue(Writer& writer) const {
        switch (type) {
            case ValueType::String: writer.String(text.data(), static_cast<unsigned>(text.size())); break;
            case ValueType::Double: {
                if (!std::isfinite(value.real)) {
                    writer.Null();
                    break;
                }
                // rapidjson's own digits are not always the shortest: 0.1 + 0.2 would read 0.30000000000000007.
                const std::string number = JsonNumberText(value.real);
                writer.RawValue(number.data(), number.size(), rapidjson::kNumberType);
                break;
            }
            case ValueType::Boolean: writer.Bool(value.boolean); break;
            case ValueType::Int32:
            case ValueType::Int64: writer.Int64(GetInt64()); break;
            case ValueType::Uint32:
            case ValueType::Uint64: writer.Uint64(GetUint64()); break;
            default: writer.Null();
        }
    }
};

}  // namespace Vantrel::Qor::Utils
