#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "qor/qor.h"

/// How values and failures cross between the assembly and the library. managed/Wire.cs and managed/Bridge.cs are the
/// other side.
namespace Vantrel::Qor::Interop {

/// What a .NET object owns: one share of a native object. It points at the `QorBase` of an object that has one.
struct Handle {
    /// The .NET class of a `QorBase` whose run-time class is registered, else null. Managed code reads it and the
    /// address here, without a call: they come first, in this order.
    const char* class_name = nullptr;
    /// As `share.get()`, which tells the handles on one object.
    const void* address = nullptr;
    std::shared_ptr<void> share;

    void* get() const { return share.get(); }
    explicit operator bool() const { return static_cast<bool>(share); }
};

template <class T>
using Root = std::conditional_t<std::is_base_of_v<QorObjects::QorBase, T>, QorObjects::QorBase, T>;

/// The registered .NET class of the object's run-time class, or null.
const char* ClassName(const QorObjects::QorBase& object);

/// Managed code may keep what it has read of native objects for as long as this count stays as it is: every call that
/// can change an object counts, before and after, and so does every call back into .NET.
void CountChange() noexcept;

/// Counts a change when a call that can make one begins and when it ends, however it ends.
class Changing {
public:
    explicit Changing(bool counts) noexcept : _counts(counts) {
        if (_counts) CountChange();
    }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;
    ~Changing() {
        if (_counts) CountChange();
    }

private:
    const bool _counts;
};

/// Whether the wrapped function of this name only reads: a property's getter, or a list's count or item.
consteval bool OnlyReads(std::string_view function) {
    for (std::string_view reader : {"_get", "_NativeGet", "_NativeCount"}) {
        if (function.ends_with(reader)) return true;
    }
    return false;
}

/// Bytes behind their count, which takes four bytes. The null pointer is the null text.
using Text = const char*;

/// A nullable integer, boolean or enumeration, or a date as the digits yyyymmdd.
using Number = long long;
inline constexpr Number kNullNumber = std::numeric_limits<Number>::min();

/// Has the exception that is being handled thrown in .NET, once the current call has returned there.
void ReportFailure() noexcept;

/// Makes objects of the run-time type `type` arrive as the .NET class `name`.
bool RegisterClass(const std::type_info& type, const char* name);

std::string Pack(std::string_view bytes);

void Decode(Text wire, std::string& value);
void Decode(Text wire, QorObjects::NullableString& value);
void Decode(Text wire, QorObjects::BoxedValue& value);
void Decode(Number wire, QorObjects::QorDate& value);
void Decode(const QorQueryOptions* wire, std::optional<QorQueryOptions>& value);

template <class T>
void Decode(Number wire, std::optional<T>& value) {
    if (wire != kNullNumber) value = static_cast<T>(wire);
}

template <class T>
void Decode(void* wire, T*& object) {
    if (!wire) throw QorObjects::NullReferenceError("An object that is needed is null.");
    object = static_cast<T*>(static_cast<Root<T>*>(static_cast<Handle*>(wire)->get()));
}

template <class T>
void Decode(void* wire, std::shared_ptr<T>& value) {
    if (!wire) return;
    T* object = nullptr;
    Decode(wire, object);
    value = std::shared_ptr<T>(static_cast<Handle*>(wire)->share, object);
}

/// Appends the text as it crosses: its count of bytes, then the bytes.
void Append(std::string& wire, std::string_view bytes);
/// Appends a value that is not null as Encode gives it. `quick` finds most decimals' digits without writing their text,
/// and gives what the text gives.
void Append(std::string& wire, const QorObjects::BoxedValue& value, bool quick = false);

// An encoded text lasts until the thread encodes the next one.
Text Encode(const std::string& value);
Text Encode(const QorObjects::NullableString& value);
Text Encode(const QorObjects::BoxedValue& value);
Number Encode(const QorObjects::QorDate& value);

template <class T>
Number Encode(const std::optional<T>& value) {
    return value ? static_cast<Number>(*value) : kNullNumber;
}

/// A handle that shares the object, which is of the class of this name; an empty one for null.
template <class T>
Handle HandleOf(const std::shared_ptr<T>& value, const char* name) {
    if (!value) return {};
    auto* root = static_cast<Root<T>*>(value.get());
    return {name, root, std::shared_ptr<void>(value, root)};
}

template <class T>
Handle HandleOf(const std::shared_ptr<T>& value) {
    if constexpr (std::is_base_of_v<QorObjects::QorBase, T>)
        return HandleOf(value, value ? ClassName(*value) : nullptr);
    return HandleOf(value, nullptr);
}

/// The .NET object that is made of the handle releases it.
template <class T>
void* Encode(const std::shared_ptr<T>& value) {
    if (!value) return nullptr;
    return new Handle(HandleOf(value));
}

/// Takes over an object that has just been constructed.
template <class T>
void* Encode(T* object) {
    return Encode(std::shared_ptr<T>(object));
}

/// Decodes an argument; false when a failure has been reported instead.
template <class Wire, class Value>
bool Take(Wire wire, Value& value) noexcept {
    try {
        Decode(wire, value);
        return true;
    } catch (...) {
        ReportFailure();
        return false;
    }
}

/// Encodes a result, or reports why it cannot.
template <class Value>
auto Give(const Value& value) noexcept -> decltype(Encode(value)) {
    try {
        return Encode(value);
    } catch (...) {
        ReportFailure();
        return {};
    }
}

/// Position `index` of a list, where `beyond` positions after the last item count too.
template <class List>
auto Position(List& list, std::int32_t index, std::size_t beyond = 0) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() + beyond) throw std::out_of_range("index");
    return list.begin() + index;
}

template <class Item>
std::shared_ptr<std::vector<Item>> CloneList(const std::vector<Item>& list) {
    auto copy = std::make_shared<std::vector<Item>>(list);
    if constexpr (!std::is_same_v<Item, std::string>) copy = Extensions::Clone(copy);
    return copy;
}

}  // namespace Vantrel::Qor::Interop

namespace QorObjects {

/// The name by which SWIG knows the lists, so that their classes come to lie in this namespace.
template <class Item>
using ListOf = std::vector<Item>;

}  // namespace QorObjects
