#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "qor/qor.h"

/// How the library calls a .NET host. managed/HostCall.cs is the other side.
namespace Vantrel::Qor::Interop {

/// Names a .NET function for as long as the call lasts that it was given to.
using Callback = void*;

/// Stands in for a .NET exception while the library's frames unwind. The exception itself waits in .NET under `Number`.
struct HostFailure : std::runtime_error {
    HostFailure(std::int32_t number, const std::string& message) : std::runtime_error(message), Number(number) {}

    std::int32_t Number;
};

std::shared_ptr<QorObjects::QorView> GetView(Corlen& corlen, const std::shared_ptr<QorObjects::QorViewDefn>& defn,
                                             Callback created);

void ViewBySql(Corlen& corlen, const std::string& sql, Callback write, Callback flush, Callback find, Callback columns,
               Callback defn, const std::shared_ptr<Managed::RequestContextNet>& context);

}  // namespace Vantrel::Qor::Interop
