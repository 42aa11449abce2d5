#pragma once

#include <exception>
#include <string_view>
#include <tuple>

#include "foundation/reporter.h"

namespace Vantrel::Qor {

/// The code for a failure of which nothing is known. Its message takes no arguments.
inline constexpr const char* kInternalException = "ERR_INTERNAL_EXCEPTION";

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
        } catch (const Utils::StatusFailure& failure) {
            raise(_codes.unknown, failure.cause);
        } catch (...) {
            raise(_codes.unknown, "");
        }
    }

private:
    [[noreturn]] void raise(std::string_view code, std::string_view details) const {
        const Reporter reporter = ProcessReporter();
        if (code == kInternalException) reporter.Raise(_site, _section, code);
        const auto message = [&](const Args&... args) { return reporter.Message(code, args...); };
        reporter.Throw(Utils::MakeError(_site, _section, code, std::apply(message, _args), details));
    }

    Site _site;
    Section _section;
    FailureCodes _codes;
    std::tuple<const Args&...> _args;
};

}  // namespace Vantrel::Qor
