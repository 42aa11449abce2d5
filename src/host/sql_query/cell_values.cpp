#include "host/sql_query/cell_values.h"

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>

#include <algorithm>
#include <charconv>
#include <cmath>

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

void append_text(std::string& out, std::string_view text, DataType type) {
    if (type == DataType::Numeric) return append_number_of_text(out, text);
    if (type == DataType::Boolean) return append_boolean(out, std::string(text));
    if ((type == DataType::Date || type == DataType::DateTime) && !text.empty()) {
        return append_date(out, date_of_text(std::string(text)));
    }
    AppendJsonString(out, text);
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

void AppendCellValue(std::string& out, const Utils::Statement& row, int column, DataType type) {
    const Utils::ColumnValue value = row.Value(column);
    const StorageClass storage = value.Type();
    if (storage == StorageClass::Null) {
        out += "null";
    } else if (storage == StorageClass::Real) {
        append_real(out, value.Double(), type);
    } else if (storage == StorageClass::Integer && type == DataType::Numeric) {
        append_integer(out, value.Int64());
    } else {
        append_text(out, value.Text(), type);
    }
}

}  // namespace Vantrel::Qor::Managed
