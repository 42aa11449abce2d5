#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "foundation/error.h"
#include "sql/text/pieces.h"
#include "sql/text/rewriting.h"

namespace sql {
namespace {

namespace Utils = Vantrel::Qor::Utils;
using Vantrel::Qor::QueryOptions;

constexpr std::string_view kPrefix = "vexlink.";

/// A plus sign counts: it is what a blank becomes in a URL.
bool is_padding(char c) {
    return c == '+' || Utils::IsWhiteSpace(c);
}

bool opens_block(std::string_view text) {
    if (text.size() < 2 || text.front() != '[') return false;
    return Utils::EqualsIgnoringCase(text.substr(is_padding(text[1]) ? 2 : 1, kPrefix.size()), kPrefix);
}

[[noreturn]] void refuse(std::string message) {
    throw Utils::Error{.section = Vantrel::Qor::Section::SQL, .message = std::move(message)};
}

/// A count of rows, up to the largest that the reader takes. Anything else is refused: a negative count would read as a
/// huge one, and a word as none.
std::uint64_t row_count(const std::string& option, const std::string& value) {
    if (!std::all_of(value.begin(), value.end(), Utils::IsDigit)) {
        refuse("The option [" + option + "] takes a number of rows, not [" + value + "].");
    }
    const unsigned long long number = std::strtoull(value.c_str(), nullptr, 10);
    return std::min<unsigned long long>(number, std::numeric_limits<std::int32_t>::max());
}

/// Sets the option that the item names. An item that names none, or gives no value, is refused: leaving it out would
/// answer as if nothing had been asked.
void set_option(QueryOptions& options, std::string key, std::string value) {
    Utils::trim(key);
    Utils::trim(value);
    const auto names = [&](std::string_view option) {
        if (!Utils::EqualsIgnoringCase(key, option)) return false;
        if (value.empty()) refuse("The option [" + key + "] has no value.");
        return true;
    };
    if (names("vexlink.metadata")) {
        options.MetadataOnly = Utils::EqualsIgnoringCase(value, "true");
    } else if (names("vexlink.limit")) {
        options.Top = row_count(key, value);
    } else if (names("vexlink.skip")) {
        options.Skip = row_count(key, value);
    } else if (names("vexlink.cellset_id")) {
        options.CellsetId = value;
    } else if (names("vexlink.delete")) {
        options.DeleteMetadata = Utils::EqualsIgnoringCase(value, "true");
    } else {
        refuse("There is no option [" + key + "].");
    }
}

QueryOptions options_of(std::string_view block) {
    QueryOptions options;
    // The block's own brackets, and the padding after the opening one.
    block.remove_suffix(1);
    block.remove_prefix(is_padding(block[1]) ? 2 : 1);
    for (std::string item : Utils::Split(block, ';')) {
        if (Utils::trim(item).empty()) continue;
        const std::size_t equals = item.find('=');
        set_option(options, item.substr(0, equals), equals == std::string::npos ? "" : item.substr(equals + 1));
    }
    return options;
}

}  // namespace

QueryOptions extractOptions(std::string& text, Origins* origins) {
    std::string kept;
    Origins keptOrigins;
    std::string_view block;
    std::string_view rest = text;
    while (!rest.empty()) {
        if (block.empty() && opens_block(rest)) {
            const std::size_t end = rest.find_first_of("]\r\n", kPrefix.size());
            if (end == std::string_view::npos || rest[end] != ']') return {};
            block = rest.substr(0, end + 1);
        }
        if (block.empty() || !rest.starts_with(block)) {
            const std::string_view piece = firstPiece(rest).text;
            keptOrigins.Add(kept.size(), piece.data() - text.data(), piece.size());
            kept += piece;
            rest.remove_prefix(piece.size());
            continue;
        }
        rest.remove_prefix(block.size());
        // The character before the block goes with it, unless it ends a comment or keeps two words apart.
        if (!kept.empty() && is_padding(kept.back()) && kept.back() != '\n') kept.pop_back();
        if (!kept.empty() && !is_padding(kept.back()) && !rest.empty() && !is_padding(rest.front())) kept += ' ';
    }
    if (block.empty()) return {};
    QueryOptions options = options_of(block);
    text = std::move(kept);
    if (origins) *origins = std::move(keptOrigins);
    return options;
}

}  // namespace sql
