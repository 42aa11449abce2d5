#pragma once

#include <cstdint>
#include <string>

#include "host/boundary.h"

// A conversion names each pair of fields once, as `copy(host.X, native.X)`, and is run with one of these two.

namespace Vantrel::Qor::Managed {

struct HostToNative {
    void operator()(bool host, bool& native) const { native = host; }
    void operator()(std::int32_t host, std::int32_t& native) const { native = host; }
    void operator()(std::int32_t host, std::int64_t& native) const { native = host; }
    void operator()(const std::string& host, std::string& native) const { native = MarshalManagedString(host); }
    /// Null leaves the native text as it is.
    void operator()(const QorObjects::NullableString& host, std::string& native) const {
        if (host) native = MarshalManagedString(host);
    }
};

struct NativeToHost {
    template <class Host, class Native>
    void operator()(Host& host, const Native& native) const {
        host = static_cast<Host>(native);
    }
};

/// The same number in another enumeration; `otherwise` when it lies outside 0 to `last`.
template <class To, class From>
constexpr To SameNumber(From value, To last, To otherwise) {
    const auto converted = static_cast<To>(value);
    return converted >= To{} && converted <= last ? converted : otherwise;
}

}  // namespace Vantrel::Qor::Managed
