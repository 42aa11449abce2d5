#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "foundation/guard.h"

// The frame that the facade's operations share.
namespace Vantrel::Qor::Pylora {

inline constexpr Source here{"Pylora", "Vantrel::Qor::Pylora::Pylora"};

/// Restarts the log's clock and notes the start of a request.
void pre_request(std::string_view name);
void post_request(std::string_view name);

/// Runs `work` between the two entries of the operation at `site`. A failure leaves the second one out.
template <class Work>
auto traced(const Site& site, const Work& work) {
    pre_request(site.function);
    if constexpr (std::is_void_v<decltype(work())>) {
        work();
        post_request(site.function);
    } else {
        auto result = work();
        post_request(site.function);
        return result;
    }
}

/// Throws the standard exception that stands for a processor fault with this status code. It is for a platform that
/// lets a library catch such faults; here nothing installs it, since the signal handlers belong to the host.
[[noreturn]] void TranslateFault(std::uint32_t status);

}  // namespace Vantrel::Qor::Pylora
