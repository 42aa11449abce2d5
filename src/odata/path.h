#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Vantrel::Qor::TM1API {

/// Percent-encodes, in lower case, every byte but letters, digits and `- _ . ~ = $ ? /`.
std::string url_encode(std::string_view text);

/// The address of a request, relative to the service root. It is encoded as it is put together, so nothing can be
/// encoded twice. Names enter it through `path()` only; plain text is taken as OData syntax:
///
///     path("Cubes('%s')", cube) + path("/Views('%s')", view) + "?$select=" + columns
class Path {
public:
    Path() = default;
    Path(const char* syntax) : Path(std::string_view(syntax)) {}
    explicit Path(std::string_view syntax);

    /// Syntax that goes out unencoded, as an "&" between two query options must.
    static Path AsBuilt(std::string_view syntax);

    /// What `path()` does, for a list of names.
    static Path Fill(std::string_view pattern, std::initializer_list<std::string_view> names);

    Path& operator+=(const Path& more);
    Path& operator+=(std::string_view syntax) { return *this += Path(syntax); }
    Path& operator+=(const char* syntax) { return *this += Path(syntax); }

    template <class More>
    friend Path operator+(Path start, const More& more) {
        start += more;
        return start;
    }

    bool empty() const { return _text.empty(); }

    /// The path as people read it, for logs and error details.
    const std::string& Text() const { return _text; }

    /// The path as it is sent.
    const std::string& Encoded() const { return _encoded; }

private:
    std::string _text;
    std::string _encoded;
};

/// Puts names, as the host wrote them, in place of each `%s` and escapes them: single quotes are doubled where the `%s`
/// stands in quotes, and the name is percent-encoded, `/` and `?` included. Throws std::logic_error when the names do
/// not match the pattern in number.
template <std::convertible_to<std::string_view>... Names>
Path path(std::string_view pattern, const Names&... names) {
    return Path::Fill(pattern, {std::string_view(names)...});
}

/// "Dimensions('d')/Hierarchies('h')".
Path hierarchy_path(std::string_view dimension, std::string_view hierarchy);

/// The hierarchy's "Subsets('s')" or "PrivateSubsets('s')".
Path subset_path(std::string_view dimension, std::string_view hierarchy, std::string_view subset, bool isPrivate);

/// The cube's "Views('v')" or "PrivateViews('v')".
Path view_path(std::string_view cube, std::string_view view, bool isPrivate);

/// "Contents('a')/Contents('b')" for "a/b". Empty segments are skipped.
Path contents_path(std::string_view applicationPath);

/// A `$filter` condition under which the property holds the name as the server matches keys, ignoring letter case and
/// blanks (`eq` alone compares exactly): "replace(tolower(Name),' ','') eq 'the name in lower case without blanks'".
Path name_matches(std::string_view property, std::string_view name);

/// What `bind_path()` does, for a list of names.
std::string fill_bind_path(std::string_view pattern, std::initializer_list<std::string_view> names);

/// Like `path()`, for the value of an "@odata.bind" member: the result is ready to stand between the double quotes of a
/// hand-built JSON body.
template <std::convertible_to<std::string_view>... Names>
std::string bind_path(std::string_view pattern, const Names&... names) {
    return fill_bind_path(pattern, {std::string_view(names)...});
}

/// The bind path "Dimensions('d')/Hierarchies('h')/Elements('e')".
std::string element_bind_path(std::string_view dimension, std::string_view hierarchy, std::string_view element);

}  // namespace Vantrel::Qor::TM1API
