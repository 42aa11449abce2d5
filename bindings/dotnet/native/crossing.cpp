#include "native/crossing.h"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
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

// The room of an encoded text that a thread keeps for its next one.
constexpr std::size_t kKeptRoom = 64 * 1024;

// The layout of managed/QorQueryOptions.cs.
static_assert(sizeof(QorQueryOptions) == 24 && offsetof(QorQueryOptions, Skip) == 8 &&
              offsetof(QorQueryOptions, IsPrivateSubset) == 16 && offsetof(QorQueryOptions, SkipValidation) == 17);

std::unordered_map<std::type_index, const char*>& classes() {
    static std::unordered_map<std::type_index, const char*> names;
    return names;
}

// Managed code reads it through the pointer that qor_changes gives.
std::atomic<long long> g_changes{0};
static_assert(std::atomic<long long>::is_always_lock_free && sizeof(g_changes) == sizeof(long long));
// The layout that managed/Wire.cs reads.
static_assert(offsetof(Handle, class_name) == 0 && offsetof(Handle, address) == sizeof(void*));

std::string_view unpack(Text wire) {
    if (!wire) return {};
    std::int32_t size = 0;
    std::memcpy(&size, wire, sizeof size);
    return {wire + sizeof size, static_cast<std::size_t>(size)};
}

/// The digits of a decimal's text without exponent as one integer, and how many of them follow the point; nothing
/// when they do not fit into 18 digits, when more than 28 follow the point, or for a negative zero.
std::optional<std::pair<long long, std::uint8_t>> decimal_digits(std::string_view text) {
    constexpr std::size_t kMostDigits = 18;
    constexpr std::size_t kMostDecimals = 28;
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    long long whole = 0;
    std::size_t digits = 0;
    std::size_t decimals = 0;
    bool after_point = false;
    for (const char next : text) {
        if (next == '.' && !after_point) {
            after_point = true;
            continue;
        }
        if (next < '0' || next > '9' || ++digits > kMostDigits) return std::nullopt;
        whole = whole * 10 + (next - '0');
        decimals += after_point ? 1 : 0;
    }
    if (digits == 0 || decimals > kMostDecimals || (negative && whole == 0)) return std::nullopt;
    return std::pair{negative ? -whole : whole, static_cast<std::uint8_t>(decimals)};
}

/// What decimal_digits gives of the shortest text that reads back as `number`, found without writing the text; nothing
/// where that takes more than six places after the point, or for a number of 1e9 or more, or a negative zero. Below
/// 1e9 the doubles lie closer together than a millionth, so at most one number of each count of places reads back as
/// `number`, and the fewest places that one does is the shortest text.
std::optional<std::pair<long long, std::uint8_t>> quick_digits(double number) {
    constexpr std::array<double, 7> kPowers{1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    if (!(std::fabs(number) < 1e9) || (number == 0 && std::signbit(number))) return std::nullopt;
    for (std::uint8_t places = 0; places < kPowers.size(); ++places) {
        const double power = kPowers[places];
        // The product may be off by one place; an integer over an exact power of ten is rounded once, as when read.
        const double below = std::floor(number * power);
        for (const double candidate : {below - 1, below, below + 1, below + 2}) {
            if (candidate / power == number) return std::pair{static_cast<long long>(candidate), places};
        }
    }
    return std::nullopt;
}

/// Appends the count of the bytes of `head` and `content`, then those bytes.
void append_counted(std::string& wire, std::string_view head, std::string_view content) {
    if (content.size() > std::numeric_limits<std::int32_t>::max() - head.size()) {
        throw OverflowError("A text is too long for .NET.");
    }
    const auto size = static_cast<std::int32_t>(head.size() + content.size());
    wire.append(reinterpret_cast<const char*>(&size), sizeof size).append(head).append(content);
}

/// Encodes a value in the thread's room for values of its kind, which lasts until the thread encodes the next one.
/// The room is kept, so that encoding needs no allocation, unless a large text took it.
template <class Value>
Text encode_in_room(const Value& value) {
    thread_local std::string room;
    if (room.capacity() > kKeptRoom) std::string().swap(room);
    room.clear();
    Append(room, value);
    return room.data();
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

const char* ClassName(const QorBase& object) {
    // The names are registered before main, and read only from then on. A class can have more than one type_info,
    // one in each library, so the cache goes by the address of each and the table by the name.
    thread_local std::unordered_map<const std::type_info*, const char*> by_address;
    const std::type_info& type = typeid(object);
    const auto [cached, added] = by_address.try_emplace(&type, nullptr);
    if (added) {
        const auto found = classes().find(type);
        cached->second = found == classes().end() ? nullptr : found->second;
    }
    return cached->second;
}

void CountChange() noexcept {
    g_changes.fetch_add(1, std::memory_order_acq_rel);
}

std::string Pack(std::string_view bytes) {
    std::string packed;
    Append(packed, bytes);
    return packed;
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
    return encode_in_room(std::string_view(value));
}

Text Encode(const NullableString& value) {
    return value ? Encode(*value) : nullptr;
}

// A text is its type's digit, then its bytes. Any other value is its type's letter ('A' for Null, and so on), then a
// number of eight bytes: a boolean 0 or 1, an integer itself, a double its bits; a decimal is the integer of its
// digits, then one byte for the number of them after the point. A decimal whose digits do not fit, or one with more
// than 28 after the point, or a negative zero, goes as the type's digit and its text, as .NET's parse takes it.
void Append(std::string& wire, const BoxedValue& value, bool quick) {
    const auto type = static_cast<int>(value.Type());
    const auto number = [&](long long bits, std::optional<std::uint8_t> scale = {}) {
        const std::int32_t size = 1 + sizeof bits + (scale ? 1 : 0);
        wire.append(reinterpret_cast<const char*>(&size), sizeof size).push_back(static_cast<char>('A' + type));
        wire.append(reinterpret_cast<const char*>(&bits), sizeof bits);
        if (scale) wire.push_back(static_cast<char>(*scale));
    };
    const auto text = [&](std::string_view content) {
        const char digit = static_cast<char>('0' + type);
        append_counted(wire, {&digit, 1}, content);
    };
    switch (value.Type()) {
        case BoxedType::String: return text(value.ToString());
        case BoxedType::Double: return number(std::bit_cast<long long>(value.ToDouble()));
        case BoxedType::Decimal: {
            if (const auto digits = quick ? quick_digits(value.ToDouble()) : std::nullopt) {
                return number(digits->first, digits->second);
            }
            const std::string digits_text = value.ToString();
            if (const auto digits = decimal_digits(digits_text)) return number(digits->first, digits->second);
            return text(digits_text);
        }
        case BoxedType::Boolean: return number(value.ToDouble() != 0 ? 1 : 0);
        case BoxedType::UInt32:
        case BoxedType::UInt64: return number(std::bit_cast<long long>(std::stoull(value.ToString())));
        default: return number(std::stoll(value.ToString()));
    }
}

void Append(std::string& wire, std::string_view bytes) {
    append_counted(wire, {}, bytes);
}

Text Encode(const BoxedValue& value) {
    return value.IsNull() ? nullptr : encode_in_room(value);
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

QOR_API std::atomic<long long>* qor_changes() {
    return &g_changes;
}
}

}  // namespace Vantrel::Qor::Interop
