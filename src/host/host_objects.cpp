/*
 * Gives the host's value types their behavior: the text of a QorError, the conversions of a
 * BoxedValue, the searches over the axes of a QorViewDefn and a default callback for published
 * views. A BoxedValue keeps one of several types in a variant, and its conversions visit that
 * variant with one case per type and a generic case for the rest. Decimals enter through
 * FromDecimal, which limits their size, and are written without an exponent.
 */
#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "qor/callbacks.h"
#include "qor/definitions.h"
#include "qor/errors.h"

namespace QorObjects {

namespace Utils = Vantrel::Qor::Utils;

namespace {

// Two to the power of 96, about 7.9e28; FromDecimal accepts only magnitudes below it.
constexpr double kDecimalLimit = 0x1p96;

std::string without_exponent(double number) {
    std::array<char, 400> text;  // The smallest double takes 326 characters.
    const auto written = [&](std::chars_format format) {
        return std::string(text.data(), std::to_chars(text.data(), text.data() + text.size(), number, format).ptr);
    };
    if (std::fabs(number) < 1e16) return written(std::chars_format::fixed);

    // From here on the fixed form spells out the binary value, and 1e23 would be 99999999999999991611392.
    std::string digits = written(std::chars_format::scientific);
    // For -1.5e20 the text is \"-1.5e+20\": the exponent 20 plus the leading digit and the sign
    // give a length of 22, and \"-15\" is padded with zeros to that. The padding cannot cut digits
    // off, as the shortest form has at most 17 and the exponent is at least 16 here.
    const std::size_t exponent = digits.find('e');
    const std::size_t length = std::stoul(digits.substr(exponent + 1)) + (number < 0 ? 2 : 1);
    digits.resize(exponent);
    std::erase(digits, '.');
    digits.resize(length, '0');
    return digits;
}

// Joins lambdas into one visitor. A case for the exact type wins over a generic one, so `auto`
// receives just the types that have no case of their own.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace

// `_text` is built by ToString from the other three members, so it must be declared after them.
QorError::QorError(std::string errorCode, std::string message, std::string details)
    : ErrorCode(std::move(errorCode)), Message(std::move(message)), Details(std::move(details)), _text(ToString()) {}

// Returns the text built at construction, so later changes to the fields do not show here.
const char* QorError::what() const noexcept {
    return _text.c_str();
}

// Empty parts lose their punctuation too: \"E1\", \"Bad\" and \"x\" give \"E1: Bad (x)\", while
// details alone give \"(x)\".
std::string QorError::ToString() const {
    std::string text = ErrorCode;
    if (!Message.empty()) text.append(text.empty() ? "" : ": ").append(Message);
    if (!Details.empty()) text.append(text.empty() ? "(" : " (").append(Details).append(")");
    return text;
}

// Null keeps the default value, since building a std::string from a null pointer is undefined.
BoxedValue::BoxedValue(const char* value) {
    if (value) _value = std::string(value);
}

BoxedValue BoxedValue::FromDecimal(double value) {
    // The comparison is negated so that NaN, for which it is false, is refused along with infinity
    // and numbers that are too large.
    if (!(std::fabs(value) < kDecimalLimit)) {
        throw OverflowError("The number " + Utils::NumberText(value) + " is too large for a decimal.");
    }
    BoxedValue boxed;
    boxed._value = Decimal{value};
    return boxed;
}

std::string BoxedValue::ToString() const {
    return std::visit(
        Overloaded{[](std::monostate) { return std::string(); },
                   [](bool flag) { return std::string(flag ? "True" : "False"); },
                   [](double number) { return Utils::NumberText(number); },
                   [](Decimal decimal) { return without_exponent(decimal.Number); },
                   [](const std::string& text) { return text; }, [](auto integer) { return std::to_string(integer); }},
        _value);
}

// An empty value counts as 0 and a flag as 0 or 1. Text must parse as a number, or
// InvalidCastError is thrown.
double BoxedValue::ToDouble() const {
    const auto parse = [](const std::string& text) {
        if (const auto number = Utils::ParseNumber(text)) return *number;
        throw InvalidCastError("The text \"" + text + "\" is not a number.");
    };
    return std::visit(Overloaded{[](std::monostate) { return 0.0; }, [](Decimal decimal) { return decimal.Number; },
                                 parse, [](auto number) { return static_cast<double>(number); }},
                      _value);
}

// Builds a new list on each call, titles first, then rows, then columns. The definitions in it are
// shared with the view, and a null axis adds nothing.
std::shared_ptr<QorDimensionDefns> QorViewDefn::CubeDimensions() const {
    auto all = std::make_shared<QorDimensionDefns>();
    const auto append = [&](const auto& axis) {
        if (axis) all->insert(all->end(), axis->begin(), axis->end());
    };
    append(TitleDims);
    append(RowDims);
    append(ColumnDims);
    return all;
}

// The first match in that order wins, regardless of case; null means that no dimension has the
// name.
std::shared_ptr<QorDimensionDefn> QorViewDefn::GetDimensionDefnByName(const std::string& name) const {
    const auto dimensions = CubeDimensions();
    for (const auto& dimension : *dimensions) {
        if (dimension && Utils::EqualsIgnoringCase(dimension->Name, name)) return dimension;
    }
    return nullptr;
}

}  // namespace QorObjects

// The default ignores both arguments and supplies no mapped values.
std::shared_ptr<QorObjects::Hashtable> Vantrel::Qor::PublishedViewCallbacks::GetMappedValues(
    const std::shared_ptr<QorObjects::QorPublishedView>&, const std::shared_ptr<QorObjects::QorRow>&) {
    return nullptr;
}
