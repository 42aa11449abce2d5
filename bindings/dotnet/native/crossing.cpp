#include "native/crossing.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <new>
#include <typeindex>
#include <unordered_map>

#include "native/callbacks.h"

namespace Vantrel::Qor::Interop {

using namespace QorObjects;

namespace {

// As in managed/Bridge.cs.
enum class Failure : std::int32_t {
    Other,
    Library,
    Host,
    ArgumentNull,
    NullReference,
    InvalidCast,
    Overflow,
    Range,
    Memory
};
using Raise = void (*)(Failure failure, std::int32_t number, Text code, Text message, Text details);

Raise g_raise = nullptr;

// The layout of managed/QorQueryOptions.cs.
static_assert(sizeof(QorQueryOptions) == 24 && offsetof(QorQueryOptions, Skip) == 8 &&
              offsetof(QorQueryOptions, IsPrivateSubset) == 16 && offsetof(QorQueryOptions, SkipValidation) == 17);

std::unordered_map<std::type_index, const char*>& classes() {
    static std::unordered_map<std::type_index, const char*> names;
    return names;
}

std::string_view unpack(Text wire) {
    if (!wire) return {};
    std::int32_t size = 0;
    std::memcpy(&size, wire, sizeof size);
    return {wire + sizeof size, static_cast<std::size_t>(size)};
}

void raise(Failure failure, std::string_view message) {
    g_raise(failure, 0, nullptr, Pack(message).data(), nullptr);
}

void raise_current() {
    try {
        throw;
    } catch (const QorError& error) {
        g_raise(Failure::Library, 0, Pack(error.ErrorCode).data(), Pack(error.Message).data(),
                Pack(error.Details).data());
    } catch (const HostFailure& failure) {
        g_raise(Failure::Host, failure.Number, nullptr, nullptr, nullptr);
    } catch (const ArgumentNullError& error) {
        raise(Failure::ArgumentNull, error.what());
    } catch (const NullReferenceError& error) {
        raise(Failure::NullReference, error.what());
    } catch (const InvalidCastError& error) {
        raise(Failure::InvalidCast, error.what());
    } catch (const OverflowError& error) {
        raise(Failure::Overflow, error.what());
    } catch (const std::out_of_range& error) {
        raise(Failure::Range, error.what());
    } catch (const std::bad_alloc&) {
        g_raise(Failure::Memory, 0, nullptr, nullptr, nullptr);
    } catch (const std::exception& error) {
        raise(Failure::Other, error.what());
    } catch (...) {
        raise(Failure::Other, "The native library has thrown an exception of an unknown type.");
    }
}

}  // namespace

void ReportFailure() noexcept {
    try {
        raise_current();
    } catch (...) {
        g_raise(Failure::Memory, 0, nullptr, nullptr, nullptr);
    }
}

bool RegisterClass(const std::type_info& type, const char* name) {
    return classes().emplace(type, name).second;
}

std::string Pack(std::string_view bytes) {
    if (bytes.size() > std::numeric_limits<std::int32_t>::max()) throw OverflowError("A text is too long for .NET.");
    const auto size = static_cast<std::int32_t>(bytes.size());
    return std::string(reinterpret_cast<const char*>(&size), sizeof size).append(bytes);
}

void Decode(Text wire, std::string& value) {
    value = unpack(wire);
}

void Decode(Text wire, NullableString& value) {
    if (wire) value = unpack(wire);
}

// A boxed value is a text: the digit of its type, then its content. A double goes as its bits.
void Decode(Text wire, BoxedValue& value) {
    if (!wire) return;
    const std::string_view text = unpack(wire);
    const std::string content(text.substr(1));
    switch (static_cast<BoxedType>(text.front() - '0')) {
        case BoxedType::Null: break;
        case BoxedType::Boolean: value = content == "True"; break;
        case BoxedType::Int32: value = static_cast<std::int32_t>(std::stoll(content)); break;
        case BoxedType::Int64: value = static_cast<std::int64_t>(std::stoll(content)); break;
        case BoxedType::UInt32: value = static_cast<std::uint32_t>(std::stoull(content)); break;
        case BoxedType::UInt64: value = static_cast<std::uint64_t>(std::stoull(content)); break;
        case BoxedType::Double: value = std::bit_cast<double>(std::stoll(content)); break;
        case BoxedType::Decimal: value = BoxedValue::FromDecimal(BoxedValue(content).ToDouble()); break;
        case BoxedType::String: value = content; break;
    }
}

void Decode(Number wire, QorDate& value) {
    const auto digits = static_cast<std::int32_t>(wire);
    value = {digits / 10000, digits / 100 % 100, digits % 100};
}

void Decode(const QorQueryOptions* wire, std::optional<QorQueryOptions>& value) {
    if (wire) value = *wire;
}

Text Encode(const std::string& value) {
    thread_local std::string last;
    // Swapping, unlike assigning, gives up the memory of a large text.
    Pack(value).swap(last);
    return last.data();
}

Text Encode(const NullableString& value) {
    return value ? Encode(*value) : nullptr;
}

Text Encode(const BoxedValue& value) {
    if (value.IsNull()) return nullptr;
    const auto type = static_cast<char>('0' + static_cast<int>(value.Type()));
    const bool real = value.Type() == BoxedType::Double;
    return Encode(type + (real ? std::to_string(std::bit_cast<long long>(value.ToDouble())) : value.ToString()));
}

Number Encode(const QorDate& value) {
    return value.Year * Number{10000} + value.Month * 100 + value.Day;
}

extern "C" {

QOR_API void qor_connect_failures(Raise raise) {
    g_raise = raise;
}

QOR_API void qor_release(Handle* handle) {
    delete handle;
}

QOR_API void* qor_address(const Handle* handle) {
    return handle ? handle->get() : nullptr;
}

/// For the handle of a `QorBase`. The same class always gives the same pointer, and one that is not registered null.
QOR_API const char* qor_class_name(const Handle* handle) {
    const QorBase& object = *static_cast<const QorBase*>(handle->get());
    const auto found = classes().find(typeid(object));
    return found == classes().end() ? nullptr : found->second;
}
}

}  // namespace Vantrel::Qor::Interop
