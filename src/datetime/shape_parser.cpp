/*
 * Reads a text by walking a shape in runs of equal symbols, where each run reads or checks the
 * characters at its own position. parse_shapes picks a shape by length, and parse_shape then goes
 * over it in up to three passes: checks, zones and month names. The passes share one Reading, a
 * draft copied from the caller's record, so fields that the shape lacks keep their values. A
 * failure in the first pass drops the draft; a later one still stores it.
 */
#include <span>

#include "datetime/calendar_names.h"
#include "datetime/formats.h"
#include "foundation/strings.h"

namespace dates::details {
namespace {

namespace Utils = Vantrel::Qor::Utils;

constexpr char kOpenEnd = '*';
constexpr std::string_view kDigits = "0123456789";

struct Zone {
    std::string_view name;
    int hours;
};

constexpr Zone kMilitaryZones[] = {{"A", -1}, {"M", -12}, {"N", 1}, {"Y", 12}};
constexpr Zone kNamedZones[] = {{"GMT", 0},  {"EST", -5}, {"EDT", -4}, {"CST", -6}, {"CDT", -5},
                                {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};

// An empty text passes, and ReadDigits then gives 0, so a caller that needs at least one digit
// must check for it.
bool IsDigits(std::string_view text) {
    return text.find_first_not_of(kDigits) == std::string_view::npos;
}

// Leaves `number` alone unless the whole text is digits. Overflow is not checked: the type must
// hold the longest field, which is why is_date_block reads its eight digits into 32 bits.
template <class Number>
bool ReadDigits(std::string_view text, Number& number) {
    if (!IsDigits(text)) return false;
    number = 0;
    for (const char digit : text) number = static_cast<Number>(number * 10 + (digit - '0'));
    return true;
}

// The place, from 1, of the name that begins with these letters; 0 when there is none.
std::uint16_t place_of(std::string_view letters, std::span<const std::string_view> names) {
    for (std::size_t index = 0; index < names.size(); ++index) {
        // Compares with the first three letters of a name, so the text must bring exactly three.
        if (Utils::EqualsIgnoringCase(names[index].substr(0, 3), letters)) return static_cast<std::uint16_t>(index + 1);
    }
    return 0;
}

std::uint16_t MonthAbbrToNumber(std::string_view letters) {
    return place_of(letters, kMonthNames);
}

std::uint16_t DayNameToNumber(std::string_view letters) {
    return place_of(letters, kDayNames);
}

// Leaves `minutes` alone when no zone matches. The tables hold whole hours: "EST" is -5 and gives
// -300.
bool read_zone(std::string_view letters, std::span<const Zone> zones, std::int16_t& minutes) {
    for (const Zone& zone : zones) {
        if (!Utils::EqualsIgnoringCase(zone.name, letters)) continue;
        minutes = static_cast<std::int16_t>(zone.hours * 60);
        return true;
    }
    return false;
}

bool MilitaryZoneToMinutes(std::string_view letter, std::int16_t& minutes) {
    return read_zone(letter, kMilitaryZones, minutes);
}

bool ZoneNameToMinutes(std::string_view letters, std::int16_t& minutes) {
    return read_zone(letters, kNamedZones, minutes);
}

// Scales up to three digits to milliseconds: "5" gives 500, "12x" gives 120 and "1234567" gives
// 123. Without a leading digit it fails, but `millisecond` is 0 by then.
bool read_fraction(std::string_view text, std::uint16_t& millisecond) {
    const std::string_view head = text.substr(0, 3);
    const std::string_view digits = head.substr(0, head.find_first_not_of(kDigits));
    ReadDigits(digits, millisecond);
    for (std::size_t place = digits.size(); place < 3; ++place) millisecond *= 10;
    return !digits.empty();
}

// Refuses 00000100 and takes 00000101. This is no check of month or day: 20061399 passes.
bool is_date_block(std::string_view block) {
    std::uint32_t number = 0;
    return ReadDigits(block, number) && number >= 101;
}

// One text being read: a draft of the record, and the pieces of an offset until its minutes complete it.
struct Reading {
    datetime value;
    int offset_sign = 1;
    int offset_hours = 0;

    // Needs the sign and the hours read before it: "-05:30" arrives as -1, 5 and 30 and gives
    // -330.
    bool read_offset_minutes(std::string_view field) {
        int minutes = 0;
        if (!ReadDigits(field, minutes)) return false;
        value.tzd = static_cast<std::int16_t>(offset_sign * (offset_hours * 60 + minutes));
        return true;
    }

    // `symbols` is a run of one symbol, and `rest` the text from its position on.
    bool read(std::string_view symbols, std::string_view rest) {
        // Is never cut short, because has_length_of has matched the text to the shape beforehand.
        const std::string_view field = rest.substr(0, symbols.size());
        switch (symbols.front()) {
            case 'y': return is_date_block(rest.substr(0, 8)) && ReadDigits(field, value.year);
            case 'Y': return ReadDigits(field, value.year);
            case 'M': return ReadDigits(field, value.month);
            case 'D': return ReadDigits(field, value.day);
            case 'h': return ReadDigits(field, value.hour);
            case 'm': return ReadDigits(field, value.minute);
            case 's': return ReadDigits(field, value.second);
            case 'f': return ReadDigits(field, value.millisecond);
            case kOpenEnd: return read_fraction(rest, value.millisecond);
            // Stores the 0 of an unknown name before failing, and parse_shape passes it on to the
            // caller.
            case 'b': value.month = MonthAbbrToNumber(field); return value.month != 0;
            case 'w': return DayNameToNumber(field) != 0;
            case '+':
            case '~': offset_sign = field == "-" ? -1 : 1; return symbols == "~" || field == "+" || field == "-";
            case 'o': return ReadDigits(field, offset_hours);
            case 'p': return read_offset_minutes(field);
            case 'a': return MilitaryZoneToMinutes(field, value.tzd);
            case 'n': return ZoneNameToMinutes(field, value.tzd);
            case 'Z':
            case 'U': value.tzd = 0; return field == symbols;
            case '?': return true;
            default: return field == symbols;
        }
    }
};

// Every position used later relies on this check. An open shape needs one character in place of
// its star, so "YYYY-MM-DD hh:mm:ss.*" takes texts of 21 characters or more.
bool has_length_of(std::string_view shape, std::string_view text) {
    return shape.ends_with(kOpenEnd) ? text.size() >= shape.size() : text.size() == shape.size();
}

// Names and zones are read last, once everything else has passed: digits, separators and the sign of an offset. The
// offset of a Common Log text is the exception, whose digits count with the others.
enum class Stage { Checks, Zone, Month };

// `at` is the start of a run. The T of "UT" goes with its U, while a T between date and time is
// checked like any separator, and so is a closing Z.
Stage stage_of(std::string_view shape, std::size_t at) {
    switch (shape[at]) {
        case 'b': return Stage::Month;
        case 'a':
        case 'n':
        case 'U': return Stage::Zone;
        case 'T': return at > 0 && shape[at - 1] == 'U' ? Stage::Zone : Stage::Checks;
        case 'o':
        case 'p': return shape.find("+oopp") == std::string_view::npos ? Stage::Zone : Stage::Checks;
        default: return Stage::Checks;
    }
}

// Walks the whole shape in each pass, since a run that is skipped still moves the position.
// "DD-bbb-YY" splits into DD, -, bbb, - and YY, and the checks pass over bbb. Going from left to
// right also brings sign, hours and minutes of an offset in the order that read_offset_minutes
// needs.
bool read_stage(Reading& reading, std::string_view shape, std::string_view text, Stage stage) {
    for (std::size_t at = 0; at < shape.size();) {
        const std::size_t end = std::min(shape.find_first_not_of(shape[at], at), shape.size());
        if (stage_of(shape, at) == stage && !reading.read(shape.substr(at, end - at), text.substr(at))) return false;
        at = end;
    }
    return true;
}

bool parse_shape(std::string_view shape, std::string_view text, datetime& value) {
    Reading reading{value};
    // A month without a day means its first.
    if (shape.starts_with('b')) reading.value.day = 1;
    if (!read_stage(reading, shape, text, Stage::Checks)) return false;

    // From here on a failure keeps what was read, and a month name that is none is month 0.
    if (shape.starts_with('w')) reading.value.tzd = 0;
    // When the zone fails, the month pass is skipped, and the month that is stored is still the
    // caller's.
    const bool complete =
        read_stage(reading, shape, text, Stage::Zone) && read_stage(reading, shape, text, Stage::Month);
    value = reading.value;
    return complete;
}

}  // namespace

// Tries just the first shape of the right length, so the shapes of one format must differ in
// length. Those of RFC822 take 27, 28, 29 and 31 characters. The first empty shape ends the list.
bool parse_shapes(const Shapes& shapes, std::string_view text, datetime& value) {
    for (const std::string_view shape : shapes) {
        if (shape.empty()) break;
        if (has_length_of(shape, text)) return parse_shape(shape, text, value);
    }
    return false;
}

}  // namespace dates::details
