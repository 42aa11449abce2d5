/*
 * Reads an attribute's name and type from JSON; a type that is not a string leaves Type unchanged,
 * and any text besides "Alias" and "String" means Numeric.
 */
#include "objects/attribute.h"

#include "foundation/json.h"

namespace Vantrel::Qor::Objects {

void Attribute::parse(Json::Node definition) {
    Name = definition["Name"].String(Name);
    if (const Json::Node type = definition["Type"]; type.IsString()) {
        Type = type.View() == "Alias"    ? AttributeType::Alias
               : type.View() == "String" ? AttributeType::String
                                         : AttributeType::Numeric;
    }
}

}  // namespace Vantrel::Qor::Objects
