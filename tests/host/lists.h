/*
 * Small helpers that let the host tests build shared lists, fill them and reduce them to names or
 * IDs that a matcher can compare in one line.
 */
#pragma once

#include <gmock/gmock.h>

#include "support/host_fixture.h"

namespace Vantrel::Qor::Testing {

using namespace QorObjects;
using standin::Names;
using standin::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

template <class T>
std::shared_ptr<T> New() {
    return std::make_shared<T>();
}

/// Appends a new object to a list and returns it.
template <class T>
T& Append(const std::shared_ptr<std::vector<std::shared_ptr<T>>>& list) {
    // The reference stays usable while the list grows, because the list holds shared pointers and
    // only those are moved.
    return *list->emplace_back(New<T>());
}

template <class List>
Names NamesOf(const List& list) {
    Names names;
    for (const auto& item : *list) names.push_back(item->Name);
    return names;
}

template <class List>
Names IdsOf(const List& list) {
    Names ids;
    for (const auto& item : *list) ids.push_back(item->ID);
    return ids;
}

/// The first item with that name; throws when there is none.
template <class List>
auto Named(const List& list, const std::string& name) {
    for (const auto& item : *list) {
        if (item->Name == name) return item;
    }
    throw std::out_of_range("No item is named " + name);
}

inline BoxedValue Decimal(double number) {
    return BoxedValue::FromDecimal(number);
}

}  // namespace Vantrel::Qor::Testing

namespace QorObjects {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of the value's type for failed comparisons to show text and type.
inline void PrintTo(const BoxedValue& value, std::ostream* out) {
    *out << '"' << value.ToString() << "\" of type " << static_cast<int>(value.Type());
}

}  // namespace QorObjects
