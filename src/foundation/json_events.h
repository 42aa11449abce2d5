#pragma once

#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace Vantrel::Qor::Json {

/// Passes rapidjson's events on to a handler and converts the decimal numbers itself: the full-precision conversion of
/// rapidjson 1.1 misreads some numbers ("0e100") and reads outside its tables for others. Its integers are exact and
/// pass as they are. A number that holds a point or an exponent, or too many digits, is read again from its text,
/// where the stream still stands while rapidjson reports it, unless rapidjson's own value is exact: at most 15 digits
/// and a power of ten up to 22 away make one exact division or product of exact numbers, which is correctly rounded.
template <class Handler>
class ExactNumbers : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ExactNumbers<Handler>> {
public:
    using Size = rapidjson::SizeType;

    // rapidjson reads a number from a copy of a string stream and moves the stream only once the number's event is
    // handled: that is what lets Double find the number's text.
    static_assert(rapidjson::StreamTraits<rapidjson::StringStream>::copyOptimization == 1);

    ExactNumbers(Handler& handler, const rapidjson::StringStream& stream) : _handler(handler), _stream(stream) {}

    bool Null() { return _handler.Null(); }
    bool Bool(bool value) { return _handler.Bool(value); }
    bool String(const char* text, Size length, bool copy) { return _handler.String(text, length, copy); }
    bool Key(const char* text, Size length, bool copy) { return _handler.Key(text, length, copy); }
    bool StartObject() { return _handler.StartObject(); }
    bool EndObject(Size members) { return _handler.EndObject(members); }
    bool StartArray() { return _handler.StartArray(); }
    bool EndArray(Size items) { return _handler.EndArray(items); }

    // Every integer that fits is an Int64, as it would be if it were read from its text.
    bool Int(int number) { return _handler.Int64(number); }
    bool Uint(unsigned number) { return _handler.Int64(number); }
    bool Int64(std::int64_t number) { return _handler.Int64(number); }
    bool Uint64(std::uint64_t number) {
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return _handler.Int64(static_cast<std::int64_t>(number));
        }
        return _handler.Uint64(number);
    }

    bool Double(double rounded) {
        const char* text = _stream.src_;
        if (*text != '-' && (*text < '0' || *text > '9')) return false;
        const char* end = text;
        bool whole = true;
        // The digits before any exponent, those after the point, and the exponent while it is small.
        int digits = 0, fraction = 0, exponent = 0;
        bool point = false, inExponent = false, negativeExponent = false;
        for (;; ++end) {
            const char c = *end;
            if (c >= '0' && c <= '9') {
                if (inExponent) {
                    exponent = std::min(exponent * 10 + (c - '0'), 1000);
                } else {
                    ++digits;
                    fraction += point ? 1 : 0;
                }
            } else if (c == '.') {
                whole = false;
                point = true;
            } else if (c == 'e' || c == 'E') {
                whole = false;
                inExponent = true;
            } else if (c == '-' || c == '+') {
                negativeExponent = negativeExponent || (inExponent && c == '-');
            } else {
                break;
            }
        }
        const int power = (negativeExponent ? -exponent : exponent) - fraction;
        if (!whole && digits <= 15 && power >= -22 && power <= 22) return _handler.Double(rounded);
        const auto reads = [&](auto& number) {
            const auto [stop, error] = std::from_chars(text, end, number);
            return stop == end && error == std::errc{};
        };
        // An integer that rapidjson did not hold: one beyond 64 bits, if nothing else.
        if (std::int64_t number = 0; whole && reads(number)) return _handler.Int64(number);
        if (std::uint64_t number = 0; whole && reads(number)) return _handler.Uint64(number);
        if (double number = 0; reads(number)) return _handler.Double(number);
        // Out of range: too small a number is zero, too large a one ends the parse.
        const bool tiny = inExponent ? negativeExponent : text[*text == '-' ? 1 : 0] == '0';
        return tiny && _handler.Double(0.0);
    }

private:
    Handler& _handler;
    const rapidjson::StringStream& _stream;
};

/// Parses the text into the events of a rapidjson handler; numbers arrive as Int64, Uint64 or Double. With
/// kParseIterativeFlag the parse does not recurse and takes any depth. Without it the parser recurses, which is
/// quicker, and the handler must refuse a depth that the stack cannot take, by returning false from StartObject or
/// StartArray.
template <unsigned Flags, class Handler>
rapidjson::ParseResult ReadEvents(const std::string& text, Handler& handler) {
    rapidjson::StringStream stream(text.c_str());
    ExactNumbers<Handler> numbers(handler, stream);
    return rapidjson::Reader().Parse<Flags>(stream, numbers);
}

}  // namespace Vantrel::Qor::Json
