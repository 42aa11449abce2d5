#include "sql/text/rewriting.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "sql/syntax/select_statement.h"
#include "sql/text/names.h"
#include "sql/text/pieces.h"

namespace sql {
namespace {

namespace Utils = Vantrel::Qor::Utils;

constexpr std::array kRenamedFunctions{"truncate", "insert", "left", "right"};
constexpr std::array kAfterFrom{"where", "group", "order", "limit", "union", "intersect", "except", ";", ")"};

struct Token {
    Piece piece;
    std::string gap;   ///< What is written before it.
    std::string text;  ///< What is written for it.
};

class Rewriter {
public:
    explicit Rewriter(std::string_view text) : _source(text) {
        std::string gap;
        for (const Piece& piece : piecesOf(text)) {
            if (piece.kind == Piece::Kind::Space) {
                gap += Utils::replaceString(Utils::replaceString(piece.text, "\r\n", " "), "\n", " ");
            } else if (piece.kind != Piece::Kind::Comment) {
                _tokens.push_back({piece, std::exchange(gap, {}), std::string(piece.text)});
            }
        }
        // The end of the text acts as one more semicolon, which is not written.
        _tokens.push_back({{Piece::Kind::Other, ";"}, gap, ""});
    }

    std::string Rewrite(Origins* origins) {
        for (std::size_t i = 0; i < _tokens.size(); ++i) {
            if (_tokens[i].piece.kind != Piece::Kind::Word) continue;
            quote_convert_argument(i);
            quote_type_name(i);
            rename_function(i);
            replace_current_time(i);
        }
        complete_from_clauses();

        std::string text;
        for (const Token& token : _tokens) {
            text += token.gap;
            // What another token took up, and the end, have no text of their own.
            if (origins && !token.text.empty()) {
                origins->Add(text.size(), token.piece.text.data() - _source.data(), token.piece.text.size());
            }
            text += token.text;
        }
        return text;
    }

private:
    /// What is open inside one pair of parentheses.
    struct Level {
        bool needsFrom = false;
        std::size_t crossJoin = 0;  ///< The CROSS of a join whose ON has not come; 0: none.
    };

    bool at(std::size_t i, std::initializer_list<std::string_view> words) const {
        return std::all_of(words.begin(), words.end(),
                           [&](std::string_view word) { return i < _tokens.size() && _tokens[i++].piece.is(word); });
    }

    void replace(std::size_t first, std::size_t count, std::string text) {
        _tokens[first].text = std::move(text);
        for (std::size_t i = first + 1; i < first + count; ++i) _tokens[i].gap = _tokens[i].text = "";
    }

    /// So that a column named like a keyword can be converted.
    void quote_convert_argument(std::size_t i) {
        if (!at(i, {"convert", "("})) return;
        const auto quote = [&](Token& token) {
            if (isPlainName(token.text) && !token.piece.is("null")) token.text = '"' + token.text + '"';
        };
        if (at(i + 3, {","})) quote(_tokens[i + 2]);
        if (at(i + 3, {"."}) && at(i + 5, {","})) {
            quote(_tokens[i + 2]);
            quote(_tokens[i + 4]);
        }
    }

    void quote_type_name(std::size_t i) {
        if (i == 0 || !at(i - 1, {","}) || !at(i + 1, {")"}) || !isOneOf(_tokens[i].text, SQL_DATA_TYPES)) return;
        _tokens[i].gap = " ";
        _tokens[i].text = '"' + Utils::ToLower(_tokens[i].text) + '"';
        _tokens[i + 1].gap.clear();
    }

    void rename_function(std::size_t i) {
        if (!at(i + 1, {"("}) || !isOneOf(_tokens[i].text, kRenamedFunctions)) return;
        replace(i, 2, "scalar_" + Utils::ToLower(_tokens[i].text) + "(");
    }

    void replace_current_time(std::size_t i) {
        constexpr const char* kNow = "datetime('now')";
        const std::string_view word = _tokens[i].piece.text;
        if (word == "CURRENT_DATE" && at(i + 1, {"(", ")"})) replace(i, 3, kNow);
        if (word == "CURRENT_TIMESTAMP") replace(i, at(i + 1, {"(", "0", ")"}) ? 4 : 1, kNow);
    }

    /// The grammar wants a FROM in every SELECT and an ON in every join.
    void complete_from_clauses() {
        std::vector<Level> levels(1);
        for (std::size_t i = 0; i < _tokens.size(); ++i) {
            const Piece& piece = _tokens[i].piece;
            Level& level = levels.back();
            const bool endsClause = isOneOf(piece.text, kAfterFrom) && !at(i, {";", "when"});

            const bool endsJoin = endsClause || piece.is(",") || piece.is("join");
            if (level.crossJoin != 0 && endsJoin) {
                _tokens[level.crossJoin].gap.clear();
                replace(std::exchange(level.crossJoin, 0), 2, ",");
            }
            if (i > 0 && at(i - 1, {"cross", "join"})) level.crossJoin = i - 1;
            if (piece.is("on")) level.crossJoin = 0;

            if (endsClause && std::exchange(level.needsFrom, false)) {
                _tokens[i].gap.insert(0, std::string(" FROM ") + Constants::NO_TABLE_SPECIFIED +
                                             (piece.kind == Piece::Kind::Word && _tokens[i].gap.empty() ? " " : ""));
            }
            if (piece.is("select")) level.needsFrom = true;
            if (piece.is("from")) level.needsFrom = false;

            if (piece.is("(")) levels.emplace_back();
            if (piece.is(")") && levels.size() > 1) levels.pop_back();
        }
    }

    std::string_view _source;
    std::vector<Token> _tokens;
};

}  // namespace

void Origins::Add(std::size_t changed, std::size_t original, std::size_t length) {
    _pieces.push_back({changed, original, length});
}

std::size_t Origins::Of(std::size_t offset) const {
    const auto after = std::upper_bound(_pieces.begin(), _pieces.end(), offset,
                                        [](std::size_t at, const Piece& piece) { return at < piece.changed; });
    if (after == _pieces.begin()) return _pieces.empty() ? offset : _pieces.front().original;
    const Piece& piece = *std::prev(after);
    return piece.original + std::min(offset - piece.changed, piece.length);
}

std::string makeSqliteCompliant(std::string_view text, Origins* origins) {
    return Rewriter(text).Rewrite(origins);
}

std::string forDirectExecution(std::string_view rewritten) {
    constexpr std::string_view kFrom = " FROM ";
    std::string text;
    for (const Piece& piece : piecesOf(rewritten)) {
        const std::string_view inside = piece.text.substr(1, piece.text.size() - 2);
        if (piece.text == Constants::NO_TABLE_SPECIFIED && text.ends_with(kFrom)) {
            text.resize(text.size() - kFrom.size());
        } else if (piece.text.front() == '"' && isOneOf(inside, SQL_DATA_TYPES)) {
            text += "'" + std::string(inside) + "'";
        } else {
            text += piece.text;
        }
    }
    return text;
}

}  // namespace sql
