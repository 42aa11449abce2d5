#pragma once

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <string>

namespace Vantrel::Qor::Objects {

using CompactWriter = rapidjson::Writer<rapidjson::StringBuffer>;

/// The compact JSON text that `write` gives to a CompactWriter.
template <class Write>
std::string CompactJson(const Write& write) {
    rapidjson::StringBuffer buffer;
    CompactWriter writer(buffer);
    write(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

/// The text of one JSON object that `object.Serialize` fills: indented by four blanks, or compact.
template <class Object>
std::string JsonText(const Object& object, bool pretty) {
    rapidjson::StringBuffer buffer;
    const auto write = [&](auto&& writer) {
        writer.StartObject();
        object.Serialize(writer);
        writer.EndObject();
    };
    if (pretty) {
        write(rapidjson::PrettyWriter<rapidjson::StringBuffer>(buffer));
    } else {
        write(rapidjson::Writer<rapidjson::StringBuffer>(buffer));
    }
    return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace Vantrel::Qor::Objects
