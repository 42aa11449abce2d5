#pragma once

#include <memory>

#include "qor/export.h"

namespace Vantrel::Qor {

#ifndef SWIG
struct QueryOptions;
namespace Objects {
class ViewRequestContext;
}
#endif

/// Carries each finished batch of an SQL query from the view reader to the host's stream. It holds no state, and only
/// the library calls it.
class QOR_API DatabaseCallbacks {
public:
#ifndef SWIG
    using Delegate = void (*)(const std::shared_ptr<Objects::ViewRequestContext>&, const QueryOptions&);

    /// What the listener of a query's view request is bound to.
    static Delegate GetDelegateFunctionPointer() {
        return &OnBatchProcessed;
    }
    /// Writes the batch's rows to the output that the context carries.
    static void OnBatchProcessed(const std::shared_ptr<Objects::ViewRequestContext>& context,
                                 const QueryOptions& options);
#endif
};

}  // namespace Vantrel::Qor
