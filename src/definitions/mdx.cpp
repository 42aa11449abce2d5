/*
 * Builds the MDX for names, members and subsets, and scans given MDX just closely enough to tell
 * names and texts from the rest. The builders rest on one another and take a hierarchy as finished
 * MDX, not as a bare name. HasRowAxis and DecodeExpression both step over quoted parts with
 * end_of_quoted, so they agree on where a name ends.
 */
#include "definitions/mdx.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Definitions {
namespace {

std::string bracketed(std::string_view name) {
    return '[' + Utils::EscapeMdxName(name) + ']';
}

/// The position just behind the name or text that opens at `start`. A doubled closing mark belongs to its content.
std::size_t end_of_quoted(std::string_view mdx, std::size_t start) {
    const char closing = mdx[start] == '[' ? ']' : mdx[start];
    // Steps over both halves of a doubled mark, so "[a]]b]" ends behind its last bracket. A name
    // that is never closed runs to the end of the query.
    for (std::size_t at = start + 1; (at = mdx.find(closing, at)) != std::string_view::npos; at += 2) {
        if (at + 1 == mdx.size() || mdx[at + 1] != closing) return at + 1;
    }
    return mdx.size();
}

/// The words, numbers and marks of a query, upper-cased, without its names, texts and comments.
std::vector<std::string> bare_tokens(std::string_view mdx) {
    std::vector<std::string> tokens;
    for (std::size_t at = 0; at < mdx.size();) {
        const char c = mdx[at];
        const std::string_view rest = mdx.substr(at);
        if (c == '[' || c == '"' || c == '\'') {
            at = end_of_quoted(mdx, at);
            // The placeholder keeps the neighbours apart: without it, ON [x] ROWS would look like
            // ON ROWS.
            tokens.emplace_back("[]");
        } else if (rest.starts_with("//") || rest.starts_with("--")) {
            at = std::min(mdx.size(), mdx.find('\n', at));
        } else if (rest.starts_with("/*")) {
            const std::size_t end = mdx.find("*/", at + 2);
            at = end == std::string_view::npos ? mdx.size() : end + 2;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            // Letters and digits stay in one token, so ON 10 is not taken for ON 1.
            const std::size_t start = at;
            while (at < mdx.size() && (std::isalnum(static_cast<unsigned char>(mdx[at])) || mdx[at] == '_')) ++at;
            tokens.push_back(Utils::ToUpper(mdx.substr(start, at - start)));
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) tokens.emplace_back(1, c);
            ++at;
        }
    }
    return tokens;
}

}  // namespace

bool HasRowAxis(std::string_view mdx) {
    const std::vector<std::string> tokens = bare_tokens(mdx);
    const std::vector<std::vector<std::string>> rowAxis{{"ROWS"}, {"1"}, {"AXIS", "(", "1", ")"}};
    for (std::size_t at = 0; at < tokens.size(); ++at) {
        if (tokens[at] != "ON") continue;
        for (const auto& form : rowAxis) {
            // The form starts one token behind ON. With ON at index 5, AXIS(1) fills 6 to 9 and
            // needs at least ten tokens.
            if (at + form.size() < tokens.size() && std::equal(form.begin(), form.end(), tokens.begin() + at + 1)) {
                return true;
            }
        }
    }
    return false;
}

std::string HierarchyMdx(std::string_view dimension, std::string_view hierarchy) {
    return bracketed(dimension) + '.' + bracketed(hierarchy.empty() ? dimension : hierarchy);
}

std::string ShortHierarchyMdx(std::string_view dimension, std::string_view hierarchy) {
    // The comparison is exact: names that differ in case get the long form.
    return hierarchy.empty() || hierarchy == dimension ? bracketed(dimension) : HierarchyMdx(dimension, hierarchy);
}

std::string MemberMdx(std::string_view hierarchyMdx, std::string_view member) {
    return std::string(hierarchyMdx) + '.' + bracketed(member);
}

std::string StoredSubsetMdx(std::string_view hierarchyMdx, std::string_view subset) {
    return Utils::format("TM1SubsetToSet(%s, %s)", hierarchyMdx, TextMdx(subset));
}

std::string TextMdx(std::string_view text) {
    // Doubling keeps a quote inside the text: O'Hare becomes 'O''Hare'.
    return '\'' + Utils::replaceString(text, "'", "''") + '\'';
}

std::string DecodeExpression(std::string_view mdx) {
    if (mdx.find('[') == std::string_view::npos) return Utils::UrlDecode(mdx);
    std::string decoded;
    std::size_t done = 0;
    // Decodes the stretches between quoted parts and copies those parts as they are: in
    // "{[a%20b]}%20" just the last %20 becomes a space.
    for (std::size_t start = 0; (start = mdx.find_first_of("[\"'", done)) != std::string_view::npos;) {
        decoded += Utils::UrlDecode(mdx.substr(done, start - done));
        done = end_of_quoted(mdx, start);
        decoded += mdx.substr(start, done - start);
    }
    return decoded += Utils::UrlDecode(mdx.substr(done));
}

}  // namespace Vantrel::Qor::Definitions
