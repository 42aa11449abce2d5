/*
 * Pins down the exact results of the text helpers: printf-like formatting, escaping and decoding,
 * string utilities, number conversion and JSON reading. Most tests hold tables of input and
 * expected output, many of them at the edges where a rule changes. Numbers are written, read back
 * and compared, and decimals are also checked against std::from_chars. For the parse that hands
 * one member's items to a handler, Recorder notes the events while shown prints what stays in the
 * document, so the two together account for the whole input.
 */
#include <bit>
#include <charconv>
#include <random>

#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/json.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "support/support.h"

namespace Vantrel::Qor::Utils {
namespace {

using testing::ElementsAre;

TEST(Format, FollowsPrintf) {
    EXPECT_EQ(format("%s|%-4s|%.2s|%c|100%%", std::string("a"), "b", "cde", 'f'), "a|b   |cd|f|100%");
    // The length prefixes, I64 among them, do not cut the value: both 64-bit extremes come out
    // whole.
    EXPECT_EQ(format("%d %02d %llu %I64d %x", -1, 7, UINT64_MAX, INT64_MIN, 255),
              "-1 07 18446744073709551615 -9223372036854775808 ff");
    // An integer given to %f is converted, so 2 prints as 2.000000.
    EXPECT_EQ(format("%f %3.3f %g %f", 1.5, 0.25, 1234567.0, 2), "1.500000 0.250 1.23457e+06 2.000000");
}

TEST(Format, SurvivesATemplateThatDoesNotFitItsArguments) {
    // A placeholder without an argument stays in the text as it is, and a surplus argument is
    // dropped.
    EXPECT_EQ(format("%s and %s", "one"), "one and %s");
    EXPECT_EQ(format("%s", "one", "two"), "one");
    // Placeholders that are not supported are copied and use up no argument, so "one" is still
    // there for %s.
    EXPECT_EQ(format("%n%p%*d %s", "one"), "%n%p%*d one");
    // When placeholder and argument do not fit, the argument's own type decides how it is printed.
    EXPECT_EQ(format("%d %s %s %f", "text", 5, 0.1, "more"), "text 5 0.1 more");
    // A width this large would ask for a gigabyte of padding, so the placeholder is left as text,
    // like the single % at the end.
    EXPECT_EQ(format("%999999999d %", 1), "%999999999d %");
}

TEST(Escape, JsonReadsBackForEveryByte) {
    std::string all;
    // The bytes include NUL and sequences that are not valid UTF-8. They have to come back
    // unchanged too.
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    EXPECT_EQ(Json::Document('"' + EscapeJson(all) + '"').Root().View(), all);
    EXPECT_EQ(EscapeJson("a\t\r\n\f\"\\"), R"(a\t\r\n\f\"\\)");
    // With true, tabs and line breaks are left out while the quotation mark is still escaped.
    EXPECT_EQ(EscapeJson("a\t\r\n\"b", true), R"(a\"b)");
}

TEST(Escape, EachLanguageGetsItsOwn) {
    // Three rules meet here: the single quote is doubled, the characters %, ? and # are
    // percent-encoded, and quotation marks, backslashes and control characters are escaped as in
    // JSON. Blanks and slashes stay.
    EXPECT_EQ(EscapeODataString("O'H 5% a?b#c/\"\\\r"), R"(O''H 5%25 a%3Fb%23c/\"\\\r)");
    EXPECT_EQ(EscapeODataString("a\r\nb", true), "ab");
    // Only the closing bracket is doubled, since it alone could end a bracketed name.
    EXPECT_EQ(EscapeMdxName("[a]'"), "[a]]'");
    EXPECT_EQ(QuoteSqlName("a\"b") + QuoteSqlText("c'd"), R"("a""b"'c''d')");
}

TEST(Escape, Decodes) {
    // The expected text holds a NUL, so its length of 10 must be given. A plus sign stays a plus
    // sign, and incomplete or wrong escapes are kept as text.
    EXPECT_EQ(UrlDecode("a+b%20%00%zz%4"), std::string("a+b \0%zz%4", 10));
    // The view is empty although characters follow it in memory, so reading must go by the size
    // and not by a terminator.
    EXPECT_EQ(UrlDecode(std::string_view("unterminated", 0)), "");
    // Decoding ends at the first character outside the alphabet, be it padding or a line break,
    // and bits that do not fill a byte are dropped. "TW" gives 12 bits, hence one byte, M. The
    // last T of "TWFuT" gives just 6 and adds nothing.
    const std::pair<const char*, const char*> cases[] = {{"TWFu", "Man"},  {"TWE=TWFu", "Ma"}, {"TQ", "M"},
                                                         {"TWFuT", "Man"}, {"TW\nFu", "M"},    {"//4=", "\xFF\xFE"}};
    for (const auto& [text, bytes] : cases) EXPECT_EQ(Base64Decode(text), bytes) << text;
}

TEST(Strings, SplitReplaceTrimAndCompare) {
    // Each separator starts a new part, even an empty one, so four separators give five parts and
    // an empty text gives one.
    EXPECT_THAT(Split("a/b//c/", '/'), ElementsAre("a", "b", "", "c", ""));
    EXPECT_THAT(Split("", '/'), ElementsAre(""));
    EXPECT_EQ(replaceString("a'b'", "'", "''"), "a''b''");
    // An empty search text is found everywhere, so the text must be returned unchanged.
    EXPECT_EQ(replaceString("ab", "", "x"), "ab");
    std::string padded = "  a b\t\n", blank = "   ";
    EXPECT_EQ(trim(padded), "a b");
    EXPECT_EQ(rtrim(blank), "");
    EXPECT_EQ(stringICompare("Basic", "BASIC"), 0);
    EXPECT_LT(stringICompare("Basic", "BASICS"), 0);
    EXPECT_EQ(ReadStreamHead(std::make_shared<std::string>("one\ntwo")), "one");
    // The head ends at the first line break or after 254 characters.
    EXPECT_EQ(ReadStreamHead(std::make_shared<std::string>(300, 'x')).size(), 254U);
}

TEST(Strings, CleanName) {
    // The percent and dollar signs become words, blanks go, and a name that would begin with a
    // digit gets an underscore in front.
    EXPECT_EQ(clean_name("50% Margin $"), "_50PctMarginDlr");
    EXPECT_EQ(clean_name("Côte_d'Ivoire (NW)"), "Côte_dIvoireNW");
    EXPECT_EQ(clean_name(" `~!@#^&*()+-=[]{}\\|;:\"'<>?,/."), "");
}

TEST(Strings, NumbersExtensionsAndRandomNames) {
    // This checks which characters occur, not whether they form a number: digits, minus, comma and
    // point may come in any order, with at least one digit among them.
    for (const char* number : {"1", "-1,000.5", "1-2.,"}) EXPECT_TRUE(is_number(number)) << number;
    for (const char* other : {"", "-.,", "1 ", "1e5", "\xD9\xA1"}) EXPECT_FALSE(is_number(other)) << other;
    EXPECT_EQ(GetFileExtension("a.b.txt"), ".txt");
    EXPECT_EQ(GetFileExtension("Log"), "");
    const std::string name = RandomString(10);
    EXPECT_THAT(name, testing::MatchesRegex("[0-9a-zA-Z]{10}"));
    // There are 62 to the power of 10 such names, so two equal ones would point to a generator
    // that repeats itself.
    EXPECT_NE(RandomString(10), name);
    EXPECT_EQ(RandomString(0), "");
}

TEST(Strings, IsoTimeMayLeaveOutItsSeconds) {
    const auto fields = [](const std::tm& t) {
        return std::vector{t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
    };
    // std::tm counts years from 1900 and months from 0, so 2016 is 116 and September is 8.
    EXPECT_THAT(fields(ParseIsoTime("2016-09-25T20:25:07Z")), ElementsAre(116, 8, 25, 20, 25, 7));
    EXPECT_THAT(fields(ParseIsoTime("2016-09-25T20:25Z")), ElementsAre(116, 8, 25, 20, 25, 0));
    EXPECT_THAT(fields(ParseIsoTime("soon")), testing::Each(0));
}

TEST(Numbers, TextReadsBackAsTheSameNumber) {
    // Among these are the largest finite double, the smallest normal one and the smallest of all,
    // where rounding or underflow would show first.
    for (const double number : {0.1, 1.0 / 3, -2.2250738585072014e-308, 1.7976931348623157e308, 5e-324, 1e22, 100.0}) {
        EXPECT_EQ(ParseNumber(NumberText(number)), number);
        EXPECT_EQ(Json::Document(NumberText(number)).Root().Double(), number);
    }
    // The whole text must be one finite number. No part of it is read on its own, so 1x is refused
    // and does not give 1.
    for (const char* text : {"", " ", "1x", "nan", "inf", "1e999", "+-1", "1,5"})
        EXPECT_FALSE(ParseNumber(text)) << text;
}

TEST(Numbers, JsonTextIsShortestInTheLayoutOfAJsonWriter) {
    // Whole numbers below 1e21 are written out with ".0", which keeps them recognisable as
    // doubles. From 1e21 up and below 1e-6 an exponent is used. Near 2^60 doubles lie 256 apart,
    // so 1152921504606847232 is already identified by 11529215046068472, and the rest is filled
    // with zeros.
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {1.478729000000043e-10, "1.478729000000043e-10"},
        {1e21, "1e21"},
        {1e20, "100000000000000000000.0"},
        {1.5e300, "1.5e300"},
        {1e-6, "0.000001"},
        {-1.5e-7, "-1.5e-7"},
        {5, "5.0"},
        {-0.0, "-0.0"},
        {0x1p60 + 256, "1152921504606847200.0"},
        {123456789.123456789, "123456789.12345679"},
        {5e-324, "5e-324"},
        {std::nan(""), "null"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(JsonNumberText(number), text);
        if (std::isfinite(number)) {
            EXPECT_EQ(Json::Document(JsonNumberText(number)).Root().Double(), number) << text;
        }
    }
}

TEST(Json, ExtremeNumbersAreReadRightOrRefused) {
    // The fallback is 1, so a result of 0 must have been read from the text.
    for (const char* zero : {"0e100", "1e-400", "-0.0"}) EXPECT_EQ(Json::Document(zero).Root().Double(1), 0) << zero;
    // The value counts, not the exponent: 0.9999e309 is 9.999e308 and exceeds the largest double
    // of about 1.8e308.
    for (const char* huge : {"1e400", "9999999999e308", "0.9999e309"})
        EXPECT_FALSE(Json::Document(huge).IsValid()) << huge;
}

TEST(Json, DecimalsReadAsTheNearestDouble) {
    // Around the limits of the quick way: 15 and 16 digits, powers of ten of 22 and 23.
    std::vector<std::string> texts{"0.1",
                                   "-0.0",
                                   "123456789012345e22",
                                   "123456789012345e23",
                                   "1234567890123456e22",
                                   "9007199254740993.5",
                                   "0.123456789012345",
                                   "1.23456789012345e-7",
                                   "8.98846567431158e-8",
                                   "4.35679845e22",
                                   "3.0e-22",
                                   "3.0e-23"};
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937_64 random(19);
    for (int index = 0; index < 300000; ++index) {
        std::string digits = std::to_string(random() % 1'000'000'000'000'000'000ULL);
        digits.resize(1 + random() % std::min<std::size_t>(digits.size(), 18));
        std::string text = random() % 2 ? "-" : "";
        const std::size_t point = random() % digits.size();
        // The point falls before or within the digits: 1234 with point 1 gives 1.234, with point 0
        // it gives 0.1234. As to_string writes no leading zeros, each result is valid JSON.
        text += point == 0 ? "0." + digits : digits.substr(0, point) + "." + digits.substr(point);
        if (random() % 3 == 0) text += format("e%d", static_cast<int>(random() % 61) - 30);
        texts.push_back(text);
    }
    const Json::Document document("[" + Join(texts, ",") + "]");
    ASSERT_TRUE(document.IsValid());
    for (std::size_t index = 0; index < texts.size(); ++index) {
        const std::string& text = texts[index];
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const double read = document.Root().At(index).Double(-1);
        // Comparing the bits also tells -0.0 from 0.0, which == would not.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected)) << text;
    }
}

TEST(Json, AnyScalarReadsAsAnInteger) {
    // A number outside the range keeps its low 32 bits, so 4294967297, which is 2^32 + 1, gives 1.
    // A string is read up to the first character that does not fit, and one that is out of range
    // gives 0.
    const std::pair<const char*, std::int32_t> cases[] = {{"true", 1},
                                                          {"7.9", 7},
                                                          {"-7.9", -7},
                                                          {"4294967297", 1},
                                                          {"18446744073709551615", -1},
                                                          {"\" 12x\"", 12},
                                                          {"\"3000000000\"", 0},
                                                          {"\"x\"", 0},
                                                          {"null", 0},
                                                          {"[1]", 0}};
    for (const auto& [json, number] : cases) EXPECT_EQ(JsonToInt(Json::Document(json).Root()), number) << json;
}

TEST(Json, WrongShapesAndDepthAreHarmless) {
    const Json::Document document(R"({"a": [1, "x"], "b": null})");
    EXPECT_EQ(document["a"].At(1).String(), "x");
    // A lookup that finds nothing gives a node that can be asked further, so a chain needs just
    // one check at its end.
    EXPECT_FALSE(document["a"]["x"].At(3)["y"].Exists());
    EXPECT_EQ(document["a"].At(0).String("fallback"), "fallback");
    EXPECT_EQ(document["b"].Items().begin(), document["b"].Items().end());
    // Nesting this deep must not exhaust the stack while the text is parsed or the document is
    // destroyed.
    EXPECT_TRUE(Json::Document(std::string(200000, '[') + std::string(200000, ']')).IsValid());
    for (const char* text : {"", "{", "<html>", "{} x", "[1,]"})
        EXPECT_FALSE(Json::Document(text).Root().Exists()) << text;
}

/// The items' events in short: {, }, [, ], "key":, "text", a number or a literal, separated by blanks.
class Recorder final : public Json::ItemEvents {
public:
    std::string events;

    bool Null() override { return add("null"); }
    bool Bool(bool value) override { return add(value ? "true" : "false"); }
    bool Int64(std::int64_t value) override { return add(std::to_string(value)); }
    // The u tells a value reported as unsigned from one that arrives through Int64.
    bool Uint64(std::uint64_t value) override { return add("u" + std::to_string(value)); }
    bool Double(double value) override { return add(format("%g", value)); }
    bool String(std::string_view text) override { return add("\"" + std::string(text) + "\""); }
    bool Key(std::string_view name) override { return add("\"" + std::string(name) + "\":"); }
    bool StartObject() override { return add("{"); }
    bool EndObject() override { return add("}"); }
    bool StartArray() override { return add("["); }
    bool EndArray() override { return add("]"); }

private:
    bool add(const std::string& event) {
        events += (events.empty() ? "" : " ") + event;
        return true;
    }
};

/// A node as compact JSON, members in their order.
std::string shown(Json::Node node) {
    // Names and strings are printed without escaping, so the cases must not use any that need it.
    if (node.IsObject()) {
        std::string text;
        for (const auto& [name, value] : node.Members())
            text += (text.empty() ? "" : ",") + ("\"" + std::string(name) + "\":") + shown(value);
        return "{" + text + "}";
    }
    if (node.IsArray()) {
        std::string text;
        for (const Json::Node item : node.Items()) text += (text.empty() ? "" : ",") + shown(item);
        return "[" + text + "]";
    }
    if (node.IsString()) return "\"" + node.String() + "\"";
    if (node.IsNull()) return "null";
    if (node.IsBool()) return node.Bool() ? "true" : "false";
    return format("%g", node.Double());
}

TEST(Json, OneMembersItemsAreReadApartFromTheRest) {
    struct Case {
        std::string text, rest, items;
    };
    // Only the first member of that name in the outermost object counts, and only if it is an
    // array. Its items go to the recorder and an empty array stays behind. If the first one is an
    // object, a later array of the same name stays in the document as well.
    const std::vector<Case> cases{
        {R"({"a": 1, "Cells": [{"x": [2, "y"]}, 3, null], "b": [4]})", R"({"a":1,"Cells":[],"b":[4]})",
         R"({ "x": [ 2 "y" ] } 3 null)"},
        {R"({"Cells": [1], "Cells": [2]})", R"({"Cells":[],"Cells":[2]})", "1"},
        {R"({"Cells": {"x": [1]}, "Cells": [2]})", R"({"Cells":{"x":[1]},"Cells":[2]})", ""},
        {R"({"a": {"Cells": [1]}, "Cells": []})", R"({"a":{"Cells":[1]},"Cells":[]})", ""},
        {R"([{"Cells": [1]}])", R"([{"Cells":[1]}])", ""},
        {R"({"Cells": [[[[]]], {}], "z": 1.5})", R"({"Cells":[],"z":1.5})", "[ [ [ ] ] ] { }"},
        {R"({"Cells": [12345678901234567890, -1, 0.5]})", R"({"Cells":[]})", "u12345678901234567890 -1 0.5"},
    };
    for (const auto& [text, rest, items] : cases) {
        Recorder recorder;
        Json::Document document;
        ASSERT_TRUE(document.Parse(text, "Cells", recorder)) << text;
        EXPECT_EQ(shown(document.Root()), rest) << text;
        EXPECT_EQ(recorder.events, items) << text;
    }
    // Depth is refused beyond what any reply needs, inside the items or not, and a text that is not JSON stays one.
    Recorder recorder;
    Json::Document document;
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Both members reach exactly 512 levels: the object, the Cells array and 510 more, or the
    // object and 511. The next line makes it 513 and is refused.
    EXPECT_TRUE(document.Parse("{\"Cells\": [" + nested(510) + "], \"a\": " + nested(511) + "}", "Cells", recorder));
    EXPECT_FALSE(document.Parse("{\"a\": " + nested(512) + "}", "Cells", recorder));
    EXPECT_FALSE(document.Parse("{\"Cells\": [" + nested(2'000'000) + "]}", "Cells", recorder));
    for (const char* text : {"", "{\"Cells\": [1,]}", "{\"Cells\": [{]}", "{\"Cells\": [1]} x"}) {
        EXPECT_FALSE(document.Parse(text, "Cells", recorder)) << text;
        // The document is used again and again, so a failed parse must not leave an earlier root
        // in place.
        EXPECT_FALSE(document.Root().Exists()) << text;
    }
}

}  // namespace
}  // namespace Vantrel::Qor::Utils
