#pragma once

#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace Vantrel::Qor::Json {

/// Passes rapidjson's events on to a handler and converts the numbers itself: the full-precision conversion of
/// rapidjson 1.1 misreads some numbers ("0e100") and reads outside its tables for others.
template <class Handler>
class ExactNumbers : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ExactNumbers<Handler>> {
public:
    using Size = rapidjson::SizeType;

    explicit ExactNumbers(Handler& handler) : _handler(handler) {}

    bool Null() { return _handler.Null(); }
    bool Bool(bool value) { return _handler.Bool(value); }
    bool String(const char* text, Size length, bool copy) { return _handler.String(text, length, copy); }
    bool Key(const char* text, Size length, bool copy) { return _handler.Key(text, length, copy); }
    bool StartObject() { return _handler.StartObject(); }
    bool EndObject(Size members) { return _handler.EndObject(members); }
    bool StartArray() { return _handler.StartArray(); }
    bool EndArray(Size items) { return _handler.EndArray(items); }

    bool RawNumber(const char* text, Size length, bool /*copy*/) {
        const char* end = text + length;
        const auto reads = [&](auto& number) {
            const auto [stop, error] = std::from_chars(text, end, number);
            return stop == end && error == std::errc{};
        };
        if (std::int64_t number = 0; reads(number)) return _handler.Int64(number);
        if (std::uint64_t number = 0; reads(number)) return _handler.Uint64(number);
        if (double number = 0; reads(number)) return _handler.Double(number);
        // Out of range: too small a number is zero, too large a one ends the parse.
        const char* exponent = std::find_if(text, end, [](char c) { return c == 'e' || c == 'E'; });
        const bool tiny = exponent != end ? exponent[1] == '-' : text[*text == '-' ? 1 : 0] == '0';
        return tiny && _handler.Double(0.0);
    }

private:
    Handler& _handler;
};

/// Parses the text into the events of a rapidjson handler, without recursion and without a document; numbers arrive as
/// Int64, Uint64 or Double. For replies too large to hold twice; everything else reads a Document.
template <class Handler>
rapidjson::ParseResult ReadEvents(const std::string& text, Handler& handler) {
    ExactNumbers<Handler> numbers(handler);
    rapidjson::StringStream stream(text.c_str());
    return rapidjson::Reader().Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(stream,
                                                                                                             numbers);
}

}  // namespace Vantrel::Qor::Json
