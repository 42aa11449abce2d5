#include "odata/path.h"

#include <stdexcept>

#include "foundation/escape.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr std::string_view kPlainInSyntax = "-_.~=$?/";
constexpr std::string_view kPlainInNames = "-_.~=$";

void append_encoded(std::string& out, std::string_view text, std::string_view plain) {
    constexpr std::string_view kHex = "0123456789abcdef";
    for (const char c : text) {
        if (Utils::IsLetter(c) || Utils::IsDigit(c) || plain.find(c) != std::string_view::npos) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += {'%', kHex[byte / 16], kHex[byte % 16]};
        }
    }
}

/// Hands the pieces of the pattern to `syntax`, and the name for each "%s" between them to `name`.
template <class OnSyntax, class OnName>
void walk(std::string_view pattern, std::initializer_list<std::string_view> names, OnSyntax syntax, OnName name) {
    constexpr std::string_view kSlot = "%s";
    for (const std::string_view value : names) {
        const std::size_t slot = pattern.find(kSlot);
        if (slot == std::string_view::npos) throw std::logic_error("More names than the path has places for");
        syntax(pattern.substr(0, slot));
        name(value);
        pattern.remove_prefix(slot + kSlot.size());
    }
    if (pattern.find(kSlot) != std::string_view::npos) throw std::logic_error("Fewer names than the path needs");
    syntax(pattern);
}

}  // namespace

std::string url_encode(std::string_view text) {
    std::string encoded;
    append_encoded(encoded, text, kPlainInSyntax);
    return encoded;
}

Path::Path(std::string_view syntax) : _text(syntax), _encoded(url_encode(syntax)) {}

Path Path::AsBuilt(std::string_view syntax) {
    Path result;
    result._text = result._encoded = syntax;
    return result;
}

Path Path::Fill(std::string_view pattern, std::initializer_list<std::string_view> names) {
    Path result;
    bool quoted = false;
    const auto addSyntax = [&](std::string_view syntax) {
        for (const char c : syntax) quoted ^= c == '\'';
        result._text += syntax;
        append_encoded(result._encoded, syntax, kPlainInSyntax);
    };
    const auto addName = [&](std::string_view name) {
        const std::string literal = quoted ? Utils::replaceString(name, "'", "''") : std::string(name);
        result._text += literal;
        append_encoded(result._encoded, literal, kPlainInNames);
    };
    walk(pattern, names, addSyntax, addName);
    return result;
}

Path& Path::operator+=(const Path& more) {
    _text += more._text;
    _encoded += more._encoded;
    return *this;
}

Path hierarchy_path(std::string_view dimension, std::string_view hierarchy) {
    return path("Dimensions('%s')/Hierarchies('%s')", dimension, hierarchy);
}

Path subset_path(std::string_view dimension, std::string_view hierarchy, std::string_view subset, bool isPrivate) {
    return hierarchy_path(dimension, hierarchy) + path(isPrivate ? "/PrivateSubsets('%s')" : "/Subsets('%s')", subset);
}

Path view_path(std::string_view cube, std::string_view view, bool isPrivate) {
    return path(isPrivate ? "Cubes('%s')/PrivateViews('%s')" : "Cubes('%s')/Views('%s')", cube, view);
}

Path contents_path(std::string_view applicationPath) {
    Path result;
    for (const std::string& segment : Utils::Split(applicationPath, '/')) {
        if (!segment.empty()) result += path(result.empty() ? "Contents('%s')" : "/Contents('%s')", segment);
    }
    return result;
}

Path name_matches(std::string_view property, std::string_view name) {
    return Path("replace(tolower(") + property + "),' ','') eq " + path("'%s'", Utils::ServerKey(name));
}

std::string fill_bind_path(std::string_view pattern, std::initializer_list<std::string_view> names) {
    std::string result;
    const auto addSyntax = [&](std::string_view syntax) { result += syntax; };
    const auto addName = [&](std::string_view name) { result += Utils::EscapeODataString(name); };
    walk(pattern, names, addSyntax, addName);
    return result;
}

std::string element_bind_path(std::string_view dimension, std::string_view hierarchy, std::string_view element) {
    return bind_path("Dimensions('%s')/Hierarchies('%s')/Elements('%s')", dimension, hierarchy, element);
}

}  // namespace Vantrel::Qor::TM1API
