#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "foundation/strings.h"

// A rough cut of SQL text, for the work that is done on text rather than on a tree. It accepts any bytes.
namespace sql {

struct Piece {
    enum class Kind { Word, Quoted, Space, Comment, Other };

    Kind kind = Kind::Other;
    std::string_view text;

    /// Ignoring case.
    bool is(std::string_view word) const { return Vantrel::Qor::Utils::EqualsIgnoringCase(text, word); }
};

/// The piece that a text, not empty, starts with: a name or number, a quoted text (to the end when it is not closed),
/// a run of white space, a comment without its line feed, or one other character.
Piece firstPiece(std::string_view text);

std::vector<Piece> piecesOf(std::string_view text);

/// A letter followed by letters, digits and underscores.
bool isPlainName(std::string_view text);

/// Ignoring case.
template <typename Names>
bool isOneOf(std::string_view name, const Names& names) {
    return std::any_of(std::begin(names), std::end(names), [name](std::string_view listed) {
        return Vantrel::Qor::Utils::EqualsIgnoringCase(name, listed);
    });
}

}  // namespace sql
