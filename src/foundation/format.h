#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel::Qor::Utils {

/// One argument of `format`. It refers to a text and does not copy it.
struct FormatArg {
    FormatArg(std::string_view text) : value(text) {}
    FormatArg(const std::string& text) : value(std::string_view{text}) {}
    FormatArg(const char* text) : value(std::string_view{text ? text : ""}) {}
    FormatArg(double number) : value(number) {}
    FormatArg(std::signed_integral auto number) : value(static_cast<std::int64_t>(number)) {}
    FormatArg(std::unsigned_integral auto number) : value(static_cast<std::uint64_t>(number)) {}

    std::variant<std::string_view, std::int64_t, std::uint64_t, double> value;
};

using FormatArgs = std::initializer_list<FormatArg>;

/// printf-style formatting that is safe for any template and independent of the locale. An argument is written as what
/// it is, whatever its directive expects (so "%s" takes numbers, too); surplus arguments are ignored; a directive that
/// is unknown or has no argument left stands as it is.
std::string vformat(std::string_view text, FormatArgs args);

template <class... Args>
std::string format(std::string_view text, const Args&... args) {
    return vformat(text, {FormatArg(args)...});
}

/// How many arguments the template takes.
std::size_t CountDirectives(std::string_view text);

}  // namespace Vantrel::Qor::Utils
