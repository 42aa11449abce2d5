#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error.h"
#include "qor/base.h"
#include "qor/errors.h"

// How texts, null and failures cross between the host and the native layers.

namespace Vantrel::Qor::Utility {

/// A host's text as the native layers take it: up to its first zero byte.
inline std::string MarshalManagedString(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

/// Null gives the empty text.
inline std::string MarshalManagedString(const QorObjects::NullableString& text) {
    return text ? MarshalManagedString(*text) : std::string();
}

}  // namespace Vantrel::Qor::Utility

namespace Vantrel::Qor::Managed {

using Utility::MarshalManagedString;

inline std::vector<std::string> MarshalManagedStrings(QorObjects::StringList texts) {
    for (std::string& text : texts) text = MarshalManagedString(text);
    return texts;
}

/// The text of a parameter that refuses null.
inline std::string Given(const QorObjects::NullableString& text, const char* parameter) {
    if (!text) throw QorObjects::ArgumentNullError(parameter);
    return MarshalManagedString(*text);
}

/// What a pointer or an optional holds. Throws NullReferenceError, naming it as `what`, when it holds nothing.
template <class Nullable>
auto& Required(const Nullable& nullable, const char* what) {
    if (!nullable) throw QorObjects::NullReferenceError(std::string(what) + " is null.");
    return *nullable;
}

/// Calls `visit` with each object of a host list. A null list has none; a null item throws NullReferenceError.
template <class Item, class Visit>
void ForEach(const std::shared_ptr<std::vector<std::shared_ptr<Item>>>& list, const Visit& visit) {
    if (!list) return;
    for (const auto& item : *list) visit(Required(item, "An item of a list"));
}

/// Appends a new object to a host list and returns it.
template <class Item>
Item& AppendNew(std::vector<std::shared_ptr<Item>>& list) {
    return *list.emplace_back(std::make_shared<Item>());
}

/// Null for the empty text.
inline QorObjects::NullableString UnlessEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : QorObjects::NullableString(text);
}

/// Runs `call`, turning an error record into the host's error. Every other exception passes.
template <class Call>
decltype(auto) Translated(const Call& call) {
    try {
        return call();
    } catch (const Utils::Error& error) {
        throw QorObjects::QorError(error.code, error.message, error.details);
    }
}

/// As above, and a standard exception of the native layers becomes the host's error with this code and these details.
template <class Call>
decltype(auto) Translated(const char* code, const char* details, const Call& call) {
    return Translated([&]() -> decltype(auto) {
        try {
            return call();
        } catch (const QorObjects::QorError&) {
            throw;
        } catch (const QorObjects::PlatformError&) {
            throw;
        } catch (const std::exception& exception) {
            throw QorObjects::QorError(code, exception.what(), details);
        }
    });
}

/// A shared pointer that any thread may read and replace. A call works on the copy that it took, so disposing its
/// owner meanwhile frees nothing under it.
template <class T>
class Slot {
public:
    std::shared_ptr<T> Get() const {
        const std::lock_guard lock(_mutex);
        return _object;
    }

    /// Returns what it held.
    std::shared_ptr<T> Exchange(std::shared_ptr<T> object) {
        const std::lock_guard lock(_mutex);
        return std::exchange(_object, std::move(object));
    }

private:
    mutable std::mutex _mutex;
    std::shared_ptr<T> _object;
};

}  // namespace Vantrel::Qor::Managed
