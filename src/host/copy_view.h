#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/reporter.h"
#include "objects/view.h"
#include "qor/views.h"

namespace Vantrel::Qor::Managed {

using ObjectCreated = std::function<void(const std::shared_ptr<QorObjects::QorBase>&)>;

/// The host's form of a view that was read. It uses up the native rows as it goes, so that the host's rows can take
/// their memory. `created` may be empty.
std::shared_ptr<QorObjects::QorView> CopyView(Objects::View& view, const Reporter& reporter,
                                              const ObjectCreated& created);

enum class Update { Write, Clear };

/// The native form of a view that is to be written or cleared. `separator` is where column keys are split first, and
/// `check_abort` runs before each row. Raises "ERR_VIEW_INCONSISTENT" when the address of a cell cannot be told.
std::shared_ptr<Objects::View> CopyView(const QorObjects::QorView& view, Update update, const Reporter& reporter,
                                        const std::string& separator, const std::function<void()>& check_abort);

}  // namespace Vantrel::Qor::Managed
