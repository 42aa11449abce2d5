#include "host/sql_query/cell_values.h"

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "datetime/formats.h"
#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "host/sql_query/query_failure.h"
#include "platform/ole_date.h"

namespace Vantrel::Qor::Managed {
namespace {

using Utils::StorageClass;

/// What the server puts into a numeric cell whose rule failed.
constexpr std::string_view kRuleError = "#N/A";

/// What comes before a cell's value, in a run of the same length for every cell.
struct CellStart {
    char run[16];
    std::size_t size;
};
constexpr CellStart kFirstCellStart{R"({"Value":)", 9};
constexpr CellStart kCellStart{R"(},{"Value":)", 11};
static_assert(std::string_view(kFirstCellStart.run).size() == kFirstCellStart.size &&
              std::string_view(kCellStart.run).size() == kCellStart.size);
/// An integer's digits and sign.
constexpr std::size_t kIntegerRoom = 20;
/// The most that a cell of a bounded length takes, with the room for copying whole runs.
constexpr std::size_t kCellRoom = sizeof kCellStart.run + std::max(Utils::kJsonNumberRoom, kIntegerRoom);
/// The longest text that is laid out with the cells around it rather than on its own.
constexpr std::size_t kShortText = 256;
/// The longest part of a text that is checked and escaped without a look at the stop: a few milliseconds of work.
constexpr std::size_t kLongestPiece = std::size_t{1} << 20;

/// The bytes that stand for themselves in a JSON string, and need no check as UTF-8 either.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

/// Whether a column's texts are written as JSON strings of what they are.
bool is_verbatim(DataType type) {
    return type != DataType::Numeric && type != DataType::Boolean && type != DataType::Date &&
           type != DataType::DateTime;
}

/// Copies a text between quotes to `end` and moves it on, for a text of plain bytes only, as most are; otherwise it
/// leaves `end` where it was, and returns false.
bool copy_plain(std::string_view text, char*& end) {
    char* at = end;
    *at++ = '"';
    for (const char c : text) {
        if (!kPlain[static_cast<unsigned char>(c)]) return false;
        *at++ = c;
    }
    *at++ = '"';
    end = at;
    return true;
}

/// The length of the longest start of the text that is UTF-8.
std::size_t valid_length(std::string_view text) {
    // ASCII needs no decoding, and most texts are nothing else.
    const auto start = static_cast<std::size_t>(
        std::find_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
        text.begin());
    rapidjson::MemoryStream bytes(text.data() + start, text.size() - start);
    for (std::size_t at = start; at < text.size(); at = start + bytes.Tell()) {
        unsigned character = 0;
        if (!rapidjson::UTF8<>::Decode(bytes, &character)) return at;
    }
    return text.size();
}

void append_integer(std::string& out, std::int64_t value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, std::end(digits), value).ptr - digits);
}

void append_double(std::string& out, double value) {
    Utils::AppendJsonNumber(out, value);
}

void append_number_of_text(std::string& out, std::string_view text) {
    if (text == kRuleError) {
        out += "null";
        return;
    }
    const double value = Utils::LeadingDouble(text);
    // Only a whole number is an integer: "1e-9" is no 0.
    if (text.find('.') != std::string_view::npos || !(std::fabs(value) < 0x1p63) || value != std::trunc(value)) {
        return append_double(out, value);
    }
    // A double cannot hold every 64-bit integer.
    const std::int64_t exact = Utils::LeadingInt64(text);
    append_integer(out, static_cast<double>(exact) == value ? exact : Utils::TruncateToInt64(value));
}

void append_boolean(std::string& out, std::string text) {
    if (Utils::is_number(text)) {
        out += std::fabs(Utils::LeadingDouble(text)) >= 1 ? "true" : "false";
        return;
    }
    text = Utils::ToLower(Utils::trim(text));
    out += text == "true" || text == "false" ? text : "null";
}

dates::datetime date_of_number(double days) {
    if (!Platform::FromOleDate(days)) FailQuery(Utils::format("[%s] is not a legal OLE date.", days));
    dates::datetime date{.year = 1899, .month = 12, .day = 30};
    dates::FromVariantTime(days, date);
    return date;
}

dates::datetime date_of_text(std::string text) {
    if (const auto days = Utils::ParseNumber(text)) return date_of_number(*days);

    dates::datetime date;
    const bool fits = dates::ParseDateTimeAnyFormat(Utils::trim(text), date, true);
    const bool hasCentury = date.year >= 100 || text.find(Utils::format("%04u", date.year)) != std::string::npos;
    if ((date.year == 0 && date.month == 0 && date.day == 0) || (date.year == 1 && hasCentury)) {
        date.year = 1900;
        date.month = date.day = 1;
    } else if (!hasCentury) {
        date.year += date.year < 30 ? 2000 : 1900;
    }
    if (!fits || !dates::IsValidDateTime(date)) FailQuery("[" + text + "] is not a valid date and time.");
    return date;
}

void append_date(std::string& out, const dates::datetime& date) {
    out += Utils::format("\"%04u%02u%02uT%02u%02u%02uZ\"", date.year, date.month, date.day, date.hour, date.minute,
                         date.second);
}

void append_real(std::string& out, double value, DataType type) {
    if (type == DataType::Numeric || !std::isfinite(value)) return append_double(out, value);
    if (type == DataType::Date || type == DataType::DateTime) return append_date(out, date_of_number(value));
    if (type == DataType::Boolean) {
        out += std::fabs(value) >= 1 ? "true" : "false";
        return;
    }
    out += '"';
    append_double(out, value);
    out += '"';
}

/// Appends a JSON string, a long one piece by piece with `stop` run before each: a text of a gigabyte takes seconds.
void append_string(std::string& out, std::string_view text, const Utils::StopCheck& stop) {
    if (!stop || text.size() <= kLongestPiece) return AppendJsonString(out, text);
    // Growing by copies would take as long as the pieces between two checks do not.
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    while (!text.empty()) {
        std::size_t size = std::min(text.size(), kLongestPiece);
        // The pieces are UTF-8 exactly when the whole is: a character has at most three bytes after its first.
        for (int back = 0; back < 3 && size < text.size() && Utils::IsUtf8Continuation(text[size]); ++back) --size;
        const std::string_view piece = text.substr(0, size);
        stop();
        if (valid_length(piece) < piece.size()) FailQuery("A text of the result is not valid UTF-8.");
        Utils::AppendEscapedJson(out, piece);
        text.remove_prefix(size);
    }
    out += '"';
}

void append_text(std::string& out, std::string_view text, DataType type, const Utils::StopCheck& stop) {
    // A text that is no number stays a text, as it was stored: a column's declared type does not make it one.
    if (type == DataType::Numeric && (text == kRuleError || Utils::ParseNumber(text))) {
        return append_number_of_text(out, text);
    }
    if (type == DataType::Boolean) return append_boolean(out, std::string(text));
    if ((type == DataType::Date || type == DataType::DateTime) && !text.empty()) {
        return append_date(out, date_of_text(std::string(text)));
    }
    append_string(out, text, stop);
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    for (std::size_t length = valid_length(text); length < text.size(); length = valid_length(text)) {
        valid.append(text.substr(0, length)) += "\xEF\xBF\xBD";
        text.remove_prefix(length + 1);
    }
    return valid += text;
}

void AppendJsonString(std::string& out, std::string_view text) {
    if (valid_length(text) < text.size()) FailQuery("A text of the result is not valid UTF-8.");
    out += '"';
    Utils::AppendEscapedJson(out, text);
    out += '"';
}

CellWriter::CellWriter(std::vector<DataType> types, Utils::StopCheck stop)
    : _types(std::move(types)),
      _stop(std::move(stop)),
      _room(_types.size() * kCellRoom + kShortText + 3),
      _pending(std::make_unique<char[]>(_room)) {}

void CellWriter::AppendRow(std::string& out, const Utils::Statement& row) {
    if (_types.empty()) return;
    char* const pending = _pending.get();
    char* end = pending;
    const auto send = [&] {
        out.append(pending, static_cast<std::size_t>(end - pending));
        end = pending;
    };
    // Before each cell, the room for it and those after it, as long as they are of a bounded length.
    for (std::size_t column = 0; column < _types.size(); ++column) {
        // The same length each time, which the compiler copies in a move or two.
        const CellStart& before = column == 0 ? kFirstCellStart : kCellStart;
        std::memcpy(end, before.run, sizeof before.run);
        end += before.size;

        const Utils::ColumnValue value = row.Value(static_cast<int>(column));
        const DataType type = _types[column];
        const StorageClass storage = value.Type();
        if (storage == StorageClass::Null) {
            end = std::copy_n("null", 4, end);
        } else if (storage == StorageClass::Real && type == DataType::Numeric) {
            end = Utils::WriteJsonNumber(end, value.Double());
        } else if (storage == StorageClass::Integer && type == DataType::Numeric) {
            end = std::to_chars(end, end + kIntegerRoom, value.Int64()).ptr;
        } else if (storage == StorageClass::Text && is_verbatim(type)) {
            const std::string_view text = value.Text();
            const std::size_t after = (_types.size() - column - 1) * kCellRoom + 1;
            if (text.size() <= kShortText && _room - static_cast<std::size_t>(end - pending) < text.size() + 2 + after)
                send();
            if (text.size() > kShortText || !copy_plain(text, end)) {
                send();
                append_string(out, text, _stop);
            }
        } else {
            send();
            if (storage == StorageClass::Real) {
                append_real(out, value.Double(), type);
            } else {
                append_text(out, value.Text(), type, _stop);
            }
        }
    }
    *end++ = '}';
    send();
}

}  // namespace Vantrel::Qor::Managed
