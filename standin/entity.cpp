#include "standin/entity.h"

#include <algorithm>

namespace standin {

const Field& EntityType::Get(std::string_view field) const {
    const Field* found = Find(field);
    if (found == nullptr) BadRequest("'" + std::string(field) + "' is not a property of type '" + name + "'.");
    return *found;
}

const Field* EntityType::Find(std::string_view field) const {
    for (const Field& candidate : fields) {
        if (std::string_view(candidate.name) == field) return &candidate;
    }
    return nullptr;
}

bool EntityType::Has(void* object, const Field& field) const {
    return field.only.empty() || std::count(field.only.begin(), field.only.end(), subtype(object)) > 0;
}

}  // namespace standin
