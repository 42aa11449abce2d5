#include "datetime/formats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

namespace dates {
namespace {

// Shows which fields a format leaves alone.
constexpr datetime kBefore{1, 1, 2, 3, 4, 5, 6, 7};

std::string describe(const datetime& value) {
    return FormatTimestamp(value) + " " + std::to_string(value.tzd);
}

std::string read_as(std::string_view name, std::string_view text) {
    datetime value = kBefore;
    const auto proxy = CreateFormatProxy(name, value);
    if (!proxy) return "no such format";
    if (proxy->parse(text.data(), text.data() + text.size())) return describe(value);
    return describe(value) == describe(kBefore) ? "rejected" : "rejected, but wrote " + describe(value);
}

std::string read_any(std::string_view text, bool strict) {
    datetime value;
    return ParseDateTimeAnyFormat(text, value, strict) ? FormatTimestamp(value) : "rejected";
}

struct Sample {
    const char* name;
    std::string text;
    const char* expected;
};

constexpr const char* kDate = "2006-03-17 03:04:05.006 7";
constexpr const char* kTime = "0001-01-02 13:27:54.006 7";
constexpr const char* kExactTime = "0001-01-02 13:27:54.123 7";
constexpr const char* kBoth = "2006-03-17 13:27:54.006 7";
constexpr const char* kExactBoth = "2006-03-17 13:27:54.123 7";

const Sample kSamples[] = {
    {"YYYYMMDD", "20060317", kDate},
    {"YYYYDDMM", "20061703", kDate},
    {"YYYY/MM/DD", "2006/03/17", kDate},
    {"YYYY/DD/MM", "2006/17/03", kDate},
    {"DD/MM/YYYY", "17/03/2006", kDate},
    {"MM/DD/YYYY", "03/17/2006", kDate},
    {"YYYY-MM-DD", "2006-03-17", kDate},
    {"YYYY-DD-MM", "2006-17-03", kDate},
    {"DD-MM-YYYY", "17-03-2006", kDate},
    {"MM-DD-YYYY", "03-17-2006", kDate},
    {"DD.MM.YYYY", "17.03.2006", kDate},
    {"MM.DD.YYYY", "03.17.2006", kDate},
    {"DD-Mon-YY", "17-MAR-06", "0006-03-17 03:04:05.006 7"},
    {"?D-Mon-YY", "17-mar-06", "0006-03-17 03:04:05.006 7"},
    {"?D-Mon-YY", "3-Dec-99", "0099-12-03 03:04:05.006 7"},
    {"DD-Mon-YYYY", "17-Mar-2006", kDate},
    {"?D-Mon-YYYY", "17-Mar-2006", kDate},
    {"?D-Mon-YYYY", "3-Jan-2006", "2006-01-03 03:04:05.006 7"},
    {"HH:MM:SS.mss", "13:27:54.123", kExactTime},
    {"HH:MM:SS", "13:27:54", kTime},
    {"HH MM SS mss", "13 27 54 123", kExactTime},
    {"HH MM SS", "13 27 54", kTime},
    {"HH.MM.SS.mss", "13.27.54.123", kExactTime},
    {"HH.MM.SS", "13.27.54", kTime},
    {"HHMM", "1327", "0001-01-02 13:27:05.006 7"},
    {"HHMMSS", "132754", kTime},
    {"HHMMSSmss", "132754123", kExactTime},
    {"YYYYMMDD HH:MM:SS.mss", "20060317 13:27:54.123", kExactBoth},
    {"YYYY/MM/DD HH:MM:SS.mss", "2006/03/17 13:27:54.123", kExactBoth},
    {"DD/MM/YYYY HH:MM:SS.mss", "17/03/2006 13:27:54.123", kExactBoth},
    {"YYYYMMDD HH:MM:SS", "20060317 13:27:54", kBoth},
    {"YYYY/MM/DD HH:MM:SS", "2006/03/17 13:27:54", kBoth},
    {"DD/MM/YYYY HH:MM:SS", "17/03/2006 13:27:54", kBoth},
    {"YYYY-MM-DD HH:MM:SS.mss", "2006-03-17 13:27:54.5", "2006-03-17 13:27:54.500 7"},
    {"DD-MM-YYYY HH:MM:SS.mss", "17-03-2006 13:27:54.123", kExactBoth},
    {"YYYY-MM-DD HH:MM:SS", "2006-03-17 13:27:54", kBoth},
    {"DD-MM-YYYY HH:MM:SS", "17-03-2006 13:27:54", kBoth},
    {"YYYY-MM-DDTHH:MM:SS", "2006-03-17T13:27:54", kBoth},
    {"YYYY-MM-DDTHH:MM:SS.mss", "2006-03-17T13:27:54.123", kExactBoth},
    {"YYYYMMDDTHH:MM:SS", "20060317T13:27:54", kBoth},
    {"YYYYMMDDTHH:MM:SS.mss", "20060317T13:27:54#123", kExactBoth},
    {"DD-MM-YYYYTHH:MM:SS.mss", "17-03-2006T13:27:54.123", kExactBoth},
    {"DD-MM-YYYYTHH:MM:SS", "17-03-2006T13:27:54", kBoth},
    {"YYYYMMDDTHHMM", "20060317T1327", "2006-03-17 13:27:05.006 7"},
    {"YYYYMMDDTHHMMSS", "20060317T132754", kBoth},
    {"YYYYMMDDTHHMMSSMSS", "20060317T132754123", kExactBoth},
    {"ISO8601-0", "2006-03-17T13:27:54Z", "2006-03-17 13:27:54.006 0"},
    {"ISO8601-0", "2006-03-17T13:27:54+03:45", "2006-03-17 13:27:54.006 225"},
    {"ISO8601-1", "2006-03-17T13:27Z", "2006-03-17 13:27:05.006 0"},
    {"ISO8601-1", "2006-03-17T13:27-05:37", "2006-03-17 13:27:05.006 -337"},
    {"CommonLog", "17/Mar/2006:13:27:54 -0537", "2006-03-17 13:27:54.006 -337"},
    {"RFC822", "Sat# 17 Mar 2006 13:27:54 m", "2006-03-17 13:27:54.006 -720"},
    {"RFC822", "mon# 17 Mar 2006 13:27:54 UT", "2006-03-17 13:27:54.006 0"},
    {"RFC822", "Sat# 17 Mar 2006 13:27:54 pdt", "2006-03-17 13:27:54.006 -420"},
    {"RFC822", "Sat# 17 Mar 2006 13:27:54 #0325", "2006-03-17 13:27:54.006 205"},
};

TEST(Formats, EachReadsItsOwnFieldsAndNoOthers) {
    for (const Sample& sample : kSamples) {
        EXPECT_EQ(read_as(sample.name, sample.text), sample.expected) << sample.name;
        EXPECT_NE(read_any(sample.text, true), "rejected") << sample.text;
    }
}

// The samples have a '#' wherever a character is not examined.
TEST(Formats, EachRejectsAWrongCharacterAnywhereAndAWrongLength) {
    for (const Sample& sample : kSamples) {
        EXPECT_THAT(read_as(sample.name, sample.text.substr(0, sample.text.size() - 1)),
                    testing::StartsWith("rejected"))
            << sample.text;
        for (std::size_t position = 0; position < sample.text.size(); ++position) {
            std::string text = sample.text;
            if (std::exchange(text[position], '#') == '#') continue;
            EXPECT_THAT(read_as(sample.name, text), testing::StartsWith("rejected")) << sample.name << ": " << text;
        }
    }
}

TEST(Formats, Edges) {
    const Sample cases[] = {
        {"YYYYMMDD", "00000101", "0000-01-01 03:04:05.006 7"},
        {"YYYYMMDD", "00000100", "rejected"},
        {"YYYYMMDD", "200603170", "rejected"},
        {"YYYYMMDDTHHMM", "00000100T1327", "rejected"},
        {"YYYYMMDD HH:MM:SS", "00000000 99:99:99", "0000-00-00 99:99:99.006 7"},
        {"YYYY-MM-DD HH:MM:SS.mss", "2006-03-17 13:27:54.05Z", "2006-03-17 13:27:54.050 7"},
        {"YYYY-MM-DD HH:MM:SS.mss", "2006-03-17 13:27:54.1239+01:00", kExactBoth},
        {"RFC822", "Sat, 17 Mar 2006 13:27:54 -0234", "2006-03-17 13:27:54.006 -154"},
        {"RFC822", "Sat, 17 Mar 2006 13:27:54 EST", "2006-03-17 13:27:54.006 -300"},
        {"RFC822", "Sat, 17 Mar 2006 13:27:54 GMT", "2006-03-17 13:27:54.006 0"},
        {"RFC822", "Sat, 17 Mar 2006 13:27:54 Z", "rejected, but wrote 2006-01-17 13:27:54.006 0"},
        {"rfc822", "", "no such format"},
        {"", "Mar-2006", "no such format"},
    };
    for (const Sample& each : cases) EXPECT_EQ(read_as(each.name, each.text), each.expected) << each.text;
}

// Only a month name, a zone or the digits of an ISO 8601 offset fail after the rest has been written.
TEST(Formats, AFailureAtTheNameOrZoneKeepsWhatWasReadBeforeIt) {
    const Sample cases[] = {
        {"DD-Mon-YY", "17-Xyz-06", "rejected, but wrote 0006-00-17 03:04:05.006 7"},
        {"DD-Mon-YY", "17-Xyz-0x", "rejected"},
        {"CommonLog", "17/Xyz/2006:13:27:54 -0537", "rejected, but wrote 2006-00-17 13:27:54.006 -337"},
        {"CommonLog", "17/Xyz/2006:13:27:54 -05x7", "rejected"},
        {"ISO8601-0", "2006-03-17T13:27:54+03:4x", "rejected, but wrote 2006-03-17 13:27:54.006 7"},
        {"ISO8601-0", "2006-03-17T13:27:54#03:45", "rejected"},
        {"RFC822", "Sat, 17 Xyz 2006 13:27:54 GMT", "rejected, but wrote 2006-00-17 13:27:54.006 0"},
        {"RFC822", "Sat, 17 Mar 2006 13:27:54 ut", "rejected, but wrote 2006-01-17 13:27:54.006 0"},
        {"RFC822", "Sat, 17 Mar 2006 13:27:54 UX", "rejected, but wrote 2006-01-17 13:27:54.006 0"},
        {"RFC822", "Xyz, 17 Mar 2006 13:27:54 GMT", "rejected"},
    };
    for (const Sample& each : cases) EXPECT_EQ(read_as(each.name, each.text), each.expected) << each.text;

    datetime value = kBefore;
    EXPECT_FALSE(parse<date_format_month_year>("Xyz-2006", value));
    EXPECT_EQ(describe(value), "2006-00-01 03:04:05.006 7");
}

TEST(Formats, AreReachedByTag) {
    datetime value;
    EXPECT_FALSE(parse<date_format06>("Mar-2006", value));
    ASSERT_TRUE(parse<date_format_month_year>("Mar-2006", value));
    EXPECT_EQ(FormatTimestamp(value), "2006-03-01 00:00:00.000");
}

TEST(AnyFormat, TakesTheFirstThatFitsAndThenANumber) {
    const struct {
        const char* text;
        const char* strict;
        const char* lenient = strict;
    } cases[] = {
        {"20061703", "2006-17-03 00:00:00.000"},
        {"04/13/2006", "2006-13-04 00:00:00.000"},
        {"03.04.2006", "2006-04-03 00:00:00.000"},
        {"2006-02-30", "2006-02-30 00:00:00.000"},
        {"Mar-2006", "2006-03-01 00:00:00.000"},
        {"43000", "rejected", "2017-09-22 00:00:00.000"},
        {"12.5.2006", "rejected", "1900-01-11 12:00:00.000"},
        {"2,5", "rejected", "1900-01-01 00:00:00.000"},
        {"-1", "rejected", "1899-12-29 00:00:00.000"},
        {"0", "rejected", "0000-00-00 00:00:00.000"},
        {"9999999", "rejected", "0000-00-00 00:00:00.000"},
        {"1e3", "rejected"},
        {"-", "rejected"},
        {"", "rejected"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(read_any(each.text, true), each.strict) << each.text;
        EXPECT_EQ(read_any(each.text, false), each.lenient) << each.text;
    }
}

}  // namespace
}  // namespace dates
