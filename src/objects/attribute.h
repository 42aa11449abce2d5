#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_fwd.h"
#include "foundation/names.h"
#include "foundation/object_base.h"
#include "foundation/variant.h"

namespace Vantrel::Qor::Objects {

/// Writes a member with a text value into the object that a rapidjson writer has open.
template <class Writer>
void WriteText(Writer& writer, const char* key, std::string_view text) {
    writer.Key(key);
    writer.String(text.empty() ? "" : text.data(), static_cast<unsigned>(text.size()));
}

/// One named, typed attribute value.
class Attribute : public ObjectBase {
public:
    Attribute() = default;
    explicit Attribute(std::string name, Utils::Variant value = {}, AttributeType type = AttributeType::String)
        : Type(type), Name(std::move(name)), Value(std::move(value)) {}

    AttributeType Type = AttributeType::String;
    std::string Name;
    Utils::Variant Value;

    /// Takes the name and type from one entry of a hierarchy's "ElementAttributes".
    void parse(Json::Node definition);

    /// Writes into the object that a rapidjson writer has open.
    template <class Writer>
    void Serialize(Writer& writer) const {
        WriteText(writer, "Type", NameOf(AttributeTypeNames, Type));
        WriteText(writer, "Name", Name);
        writer.Key("Value");
        writer.StartObject();
        Value.Serialize(writer);
        writer.EndObject();
    }
};

using AttributeList = std::vector<std::shared_ptr<Attribute>>;

}  // namespace Vantrel::Qor::Objects
