#pragma once

#include <cstdint>
#include <exception>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "foundation/reporter.h"

// The frame that the facade's operations share.
namespace Vantrel::Qor::Pylora {

inline constexpr Source here{"Pylora", "Vantrel::Qor::Pylora::Pylora"};

/// The codes under which a guarded call reports a standard exception, and any other.
struct FailureCodes {
    constexpr FailureCodes(const char* code) : standard(code), unknown(code) {}
    constexpr FailureCodes(const char* standardCode, const char* unknownCode)
        : standard(standardCode), unknown(unknownCode) {}

    std::string_view standard;
    std::string_view unknown;
};

/// The guard of one call, made and run in one expression. An error record passes unchanged; any other exception is
/// logged and thrown as a new record, whose message is formatted with `args`.
template <class... Args>
class Guard {
public:
    Guard(const Site& site, Section section, FailureCodes codes, const Args&... args)
        : _site(site), _section(section), _codes(codes), _args(args...) {}

    template <class Work>
    auto Run(const Work& work) const {
        try {
            return work();
        } catch (const Utils::Error&) {
            throw;
        } catch (const std::exception& failure) {
            raise(_codes.standard, failure.what());
        } catch (...) {
            raise(_codes.unknown, "");
        }
    }

private:
    [[noreturn]] void raise(std::string_view code, std::string_view details) const {
        const Reporter reporter = ProcessReporter();
        const auto message = [&](const Args&... args) { return reporter.Message(code, args...); };
        reporter.Throw(Utils::MakeError(_site, _section, code, std::apply(message, _args), details));
    }

    Site _site;
    Section _section;
    FailureCodes _codes;
    std::tuple<const Args&...> _args;
};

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
