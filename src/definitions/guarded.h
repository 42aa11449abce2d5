#pragma once

#include <exception>
#include <string_view>

#include "foundation/reporter.h"

namespace Vantrel::Qor::Definitions {

/// Runs one operation of the object model. An error record passes unchanged, a standard exception is raised as `code`
/// with these arguments and its own text as the details, and anything else as "ERR_INTERNAL_EXCEPTION".
template <class Work, class... Args>
auto Guarded(const Site& site, Section section, const Work& work, std::string_view code, const Args&... args) {
    try {
        return work();
    } catch (const Utils::Error&) {
        throw;
    } catch (const std::exception& failure) {
        ProcessReporter().Raise(site, section, code, failure.what(), args...);
    } catch (...) {
        ProcessReporter().Raise(site, section, "ERR_INTERNAL_EXCEPTION");
    }
}

}  // namespace Vantrel::Qor::Definitions
