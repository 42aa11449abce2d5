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
/// where the stream still stands while rapidjson reports it.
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

    bool Double(double /*rounded*/) {
        const char* text = _stream.src_;
        if (*text != '-' && (*text < '0' || *text > '9')) return false;
        const char* end = text;
        bool whole = true;
        for (;; ++end) {
            if (*end == '.' || *end == 'e' || *end == 'E') {
                whole = false;
            } else if (*end != '-' && *end != '+' && (*end < '0' || *end > '9')) {
                break;
            }
        }
        const auto reads = [&](auto& number) {
            const auto [stop, error] = std::from_chars(text, end, number);
            return stop == end && error == std::errc{};
        };
        // An integer that rapidjson did not hold: one beyond 64 bits, if nothing else.
        if (std::int64_t number = 0; whole && reads(number)) return _handler.Int64(number);
        if (std::uint64_t number = 0; whole && reads(number)) return _handler.Uint64(number);
        if (double number = 0; reads(number)) return _handler.Double(number);
        // Out of range: too small a number is zero, too large a one ends the parse.
        const char* exponent = std::find_if(text, end, [](char c) { return c == 'e' || c == 'E'; });
        const bool tiny = exponent != end ? exponent[1] == '-' : text[*text == '-' ? 1 : 0] == '0';
        return tiny && _handler.Double(0.0);
    }

private:
    Handler& _handler;
    const rapidjson::StringStream& _stream;
};

/// Parses the text into the events of a rapidjson handler, without recursion and without a document; numbers arrive as
/// Int64, Uint64 or Double. For replies too large to hold twice; everything else reads a Document.
template <class Handler>
rapidjson::ParseResult ReadEvents(const std::string& text, Handler& handler) {
    rapidjson::StringStream stream(text.c_str());
    ExactNumbers<Handler> numbers(handler, stream);
    return rapidjson::Reader().Parse<rapidjson::kParseIterativeFlag>(stream, numbers);
}

}  // namespace Vantrel::Qor::Json
