#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "qor/export.h"

namespace QorObjects {

using NullableString = std::optional<std::string>;
using StringList = std::vector<std::string>;

/// Base of every host object. The copy constructors are shallow; `Extensions::Clone` makes a deep copy.
struct QOR_API QorBase {
    QorBase() = default;
    QorBase(const QorBase&) = default;
    virtual ~QorBase() = default;
#ifndef SWIG
    QorBase& operator=(const QorBase&) = default;
#endif
};

enum class BoxedType : std::int32_t { Null, Boolean, Int32, Int64, UInt32, UInt64, Double, Decimal, String };

/// The value of a cell or an attribute: null, a boolean, a number or a text.
class QOR_API BoxedValue {
public:
    BoxedValue() = default;
    BoxedValue(bool value) : _value(value) {}
    BoxedValue(std::int32_t value) : _value(value) {}
    BoxedValue(std::int64_t value) : _value(value) {}
    BoxedValue(std::uint32_t value) : _value(value) {}
    BoxedValue(std::uint64_t value) : _value(value) {}
    BoxedValue(double value) : _value(value) {}
    BoxedValue(std::string value) : _value(std::move(value)) {}
#ifndef SWIG
    /// A null pointer gives the null value.
    BoxedValue(const char* value);
    bool operator==(const BoxedValue&) const = default;
#endif

    /// The form in which the library hands over the server's numbers. It keeps every digit of `value`, and throws
    /// `OverflowError` for one that a 96-bit decimal cannot hold (about 7.9e28 and beyond, or not finite).
    static BoxedValue FromDecimal(double value);

    BoxedType Type() const {
        return static_cast<BoxedType>(_value.index());
    }
    bool IsNull() const {
        return Type() == BoxedType::Null;
    }

    /// Null is "", a boolean "True" or "False", a number the shortest text that reads back as the same number (never
    /// with an exponent for a decimal).
    std::string ToString() const;
    /// Null is 0 and a boolean 0 or 1. Throws `InvalidCastError` for a text that is not a number.
    double ToDouble() const;

private:
#ifndef SWIG
    struct Decimal {
        double Number;
        bool operator==(const Decimal&) const = default;
    };
    // In the order of BoxedType.
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::uint32_t, std::uint64_t, double, Decimal,
                 std::string>
        _value;
#endif
};

struct DictionaryEntry {
    BoxedValue Key;
    std::shared_ptr<QorBase> Value;
};

/// An untyped table of objects. The operations that take one need text keys and `QorMember` values, and throw
/// `InvalidCastError` otherwise. Of two equal keys the first counts.
struct QOR_API Hashtable : QorBase {
    void Add(const BoxedValue& key, const std::shared_ptr<QorBase>& value) { Entries.push_back({key, value}); }

    std::vector<DictionaryEntry> Entries;
};

}  // namespace QorObjects
