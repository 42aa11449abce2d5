#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "standin/handles.h"

namespace standin {

/// A JSON value. Reading it as a type that it does not have refuses the request.
class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() = default;
    Json(bool flag) : _value(flag) {}
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
    Json(T number) : _value(static_cast<double>(number)) {}
    Json(const char* text) : _value(std::string(text)) {}
    Json(std::string text) : _value(std::move(text)) {}
    Json(Array items) : _value(std::move(items)) {}
    Json(Object members) : _value(std::move(members)) {}

    static Json Parse(const std::string& text);
    static Json Of(const Value& value);

    bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
    bool IsBool() const { return std::holds_alternative<bool>(_value); }
    bool IsNumber() const { return std::holds_alternative<double>(_value); }
    bool IsText() const { return std::holds_alternative<std::string>(_value); }
    bool IsArray() const { return std::holds_alternative<Array>(_value); }
    bool IsObject() const { return std::holds_alternative<Object>(_value); }

    bool Flag() const { return as<bool>("a boolean"); }
    double Number() const { return as<double>("a number"); }
    const std::string& Text() const { return as<std::string>("a string"); }
    const Array& Items() const { return as<Array>("an array"); }
    const Object& Members() const { return as<Object>("an object"); }
    /// A number or a text.
    Value Scalar() const;

    /// Null when the object has no such member.
    const Json* Find(std::string_view name) const;
    /// A member that is required.
    const Json& At(std::string_view name) const;
    /// The items of a member that is optional.
    const Array& ItemsAt(std::string_view name) const;
    bool FlagAt(std::string_view name) const;
    /// The required, non-empty "Name".
    const std::string& Name() const;

    void Write(std::string& out) const;
    std::string ToString() const;

private:
    template <class T>
    const T& as(const char* kind) const {
        const T* value = std::get_if<T>(&_value);
        if (value == nullptr) refuse(kind);
        return *value;
    }
    [[noreturn]] void refuse(const char* kind) const;

    std::variant<std::monostate, bool, double, std::string, Array, Object> _value;
};

/// Appends the text as a JSON string.
void WriteText(std::string& out, std::string_view text);
/// Appends the name of a member or a comma and the name, whichever the open object needs.
void WriteKey(std::string& out, std::string_view name);

}  // namespace standin
