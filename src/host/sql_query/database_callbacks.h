#pragma once

#include <memory>

#include "objects/request_context.h"

namespace Vantrel::Qor::Managed {

class ResultStream;

/// Writes the rows of each finished batch of a view read to the ResultStream that is the context's OutputStream. It
/// keeps no state, so one object serves all queries.
class DatabaseCallbacks {
public:
    using Delegate = void (*)(const std::shared_ptr<Objects::ViewRequestContext>&, const QueryOptions&);

    Delegate GetDelegateFunctionPointer() const { return m_delegate; }

    /// Every failure leaves it as an error record.
    static void OnBatchProcessed(const std::shared_ptr<Objects::ViewRequestContext>& context,
                                 const QueryOptions& options);

private:
    static void process_database(ResultStream& stream, const Objects::ViewRequestContext& context,
                                 const QueryOptions& options);
    static void process_json(ResultStream& stream, const Objects::ViewRequestContext& context,
                             const QueryOptions& options);

    Delegate m_delegate = &OnBatchProcessed;
};

inline constexpr DatabaseCallbacks kDatabaseCallbacks;

}  // namespace Vantrel::Qor::Managed
