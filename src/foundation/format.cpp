#include "foundation/format.h"

#include <fmt/printf.h>

#include <optional>

#include "foundation/numbers.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Utils {
namespace {

constexpr std::string_view kFlags = "-+ #0";
constexpr std::string_view kIntegerConversions = "diuxXo";
constexpr std::string_view kRealConversions = "fFeEgG";
constexpr std::string_view kLengths[] = {"hh", "h", "ll", "l", "L", "z", "j", "t", "I64", "I32"};

// A template must not be able to ask for gigabytes of padding.
constexpr std::size_t kMostWidthDigits = 3;

struct Directive {
    std::string_view whole;
    /// Flags, width and precision.
    std::string_view shape;
    char conversion;
};

bool is_one_of(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

/// The directive at the start of the text, which begins with "%".
std::optional<Directive> read_directive(std::string_view text) {
    std::size_t at = 1;
    const auto skipDigits = [&] {
        for (const std::size_t end = at + kMostWidthDigits; at < end && at < text.size() && IsDigit(text[at]);) ++at;
    };
    while (at < text.size() && is_one_of(text[at], kFlags)) ++at;
    skipDigits();
    if (text.substr(at).starts_with('.')) {
        ++at;
        skipDigits();
    }
    const std::string_view shape = text.substr(1, at - 1);
    for (const std::string_view length : kLengths) {
        if (text.substr(at).starts_with(length)) {
            at += length.size();
            break;
        }
    }
    if (at == text.size()) return std::nullopt;
    const char conversion = text[at];
    if (!is_one_of(conversion, kIntegerConversions) && !is_one_of(conversion, kRealConversions) &&
        !is_one_of(conversion, "sc"))
        return std::nullopt;
    return Directive{text.substr(0, at + 1), shape, conversion};
}

template <class OnText, class OnDirective>
void scan(std::string_view text, OnText onText, OnDirective onDirective) {
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%')) {
        onText(text.substr(0, at));
        text.remove_prefix(at);
        if (const auto directive = read_directive(text)) {
            onDirective(*directive);
            text.remove_prefix(directive->whole.size());
        } else {
            onText("%");
            text.remove_prefix(text.starts_with("%%") ? 2 : 1);
        }
    }
    onText(text);
}

template <class T>
std::string print(std::string_view shape, std::string_view conversion, T value) {
    return fmt::sprintf(std::string("%").append(shape).append(conversion), value);
}

void append(std::string& out, const Directive& directive, std::string_view text) {
    const std::size_t width = std::min(directive.shape.find_first_not_of(kFlags), directive.shape.size());
    if (directive.conversion != 's' || width == directive.shape.size()) {
        out += text;
        return;
    }
    const bool left = directive.shape.find('-') != std::string_view::npos;
    out += print(std::string(left ? "-" : "").append(directive.shape.substr(width)), "s", std::string(text));
}

void append(std::string& out, const Directive& directive, double number) {
    if (is_one_of(directive.conversion, kRealConversions)) {
        out += print(directive.shape, {&directive.conversion, 1}, number);
    } else {
        append(out, directive, std::string_view{NumberText(number)});
    }
}

template <std::integral Integer>
void append(std::string& out, const Directive& directive, Integer number) {
    if (is_one_of(directive.conversion, kRealConversions)) {
        append(out, directive, static_cast<double>(number));
    } else if (directive.conversion == 'c') {
        out += static_cast<char>(number);
    } else if (is_one_of(directive.conversion, "xXo")) {
        out += print(directive.shape, std::string("ll") + directive.conversion, number);
    } else {
        out += print(directive.shape, std::is_signed_v<Integer> ? "lld" : "llu", number);
    }
}

}  // namespace

std::string vformat(std::string_view text, FormatArgs args) {
    std::string out;
    const FormatArg* next = args.begin();
    scan(
        text, [&](std::string_view piece) { out += piece; },
        [&](const Directive& directive) {
            if (next == args.end()) {
                out += directive.whole;
            } else {
                std::visit([&](auto value) { append(out, directive, value); }, next++->value);
            }
        });
    return out;
}

std::size_t CountDirectives(std::string_view text) {
    std::size_t count = 0;
    scan(
        text, [](std::string_view) {}, [&](const Directive&) { ++count; });
    return count;
}

}  // namespace Vantrel::Qor::Utils
