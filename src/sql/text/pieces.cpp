#include "sql/text/pieces.h"

namespace sql {
namespace {

namespace Utils = Vantrel::Qor::Utils;

bool is_word_character(char c) {
    return Utils::IsLetter(c) || Utils::IsDigit(c) || c == '_';
}

}  // namespace

Piece firstPiece(std::string_view text) {
    using Kind = Piece::Kind;
    constexpr std::string_view kSpace = " \t\r\n";

    const char first = text.front();
    if (is_word_character(first)) {
        return {Kind::Word,
                text.substr(0, std::find_if_not(text.begin(), text.end(), is_word_character) - text.begin())};
    }
    if (first == '\'' || first == '"') {
        // A doubled quote simply makes two pieces.
        const std::size_t close = text.find(first, 1);
        return {Kind::Quoted, close == std::string_view::npos ? text : text.substr(0, close + 1)};
    }
    if (kSpace.find(first) != std::string_view::npos)
        return {Kind::Space, text.substr(0, text.find_first_not_of(kSpace))};
    if (text.starts_with("--")) return {Kind::Comment, text.substr(0, text.find('\n'))};
    return {Kind::Other, text.substr(0, 1)};
}

std::vector<Piece> piecesOf(std::string_view text) {
    std::vector<Piece> pieces;
    for (; !text.empty(); text.remove_prefix(pieces.back().text.size())) pieces.push_back(firstPiece(text));
    return pieces;
}

bool isPlainName(std::string_view text) {
    return !text.empty() && Utils::IsLetter(text.front()) && std::all_of(text.begin(), text.end(), is_word_character);
}

}  // namespace sql
