/*
 * Moves the finished batches of a view read from the context's writer to the ResultStream that the
 * query stored in the context. OnBatchProcessed finds out which kind of writer it has: rows from a
 * database are selected anew from the writer's SQL view, while a JSON writer hands over its batch
 * as it is. A standard exception on the way is turned into a failed query.
 */
#include "host/sql_query/database_callbacks.h"

#include "definitions/view_defn.h"
#include "foundation/escape.h"
#include "host/boundary.h"
#include "host/sql_query/host_tables.h"
#include "host/sql_query/result_stream.h"
#include "objects/view_writer.h"

namespace Vantrel::Qor::Managed {

using Objects::DatabaseViewWriter;
using Objects::JsonViewWriter;
using Objects::ViewRequestContext;

namespace {

// Follows the chain of nested exceptions and joins their messages, the outermost first. Without a
// nested one, rethrow_if_nested does nothing and the message is returned alone.
std::string message_of(const std::exception& failure) {
    try {
        std::rethrow_if_nested(failure);
    } catch (const std::exception& inner) {
        return failure.what() + (" /n" + message_of(inner));
    }
    return failure.what();
}

}  // namespace

void DatabaseCallbacks::OnBatchProcessed(const std::shared_ptr<ViewRequestContext>& context,
                                         const QueryOptions& options) try {
    ResultStream& stream = Required(static_cast<ResultStream*>(context->OutputStream), "The output stream");
    // A writer of neither kind is passed over, and nothing is written for it.
    if (dynamic_cast<const DatabaseViewWriter*>(context->Writer().get())) {
        process_database(stream, *context, options);
    } else if (dynamic_cast<const JsonViewWriter*>(context->Writer().get())) {
        process_json(stream, *context, options);
    }
} catch (const std::exception& failure) {
    FailQuery(message_of(failure));
}

void DatabaseCallbacks::process_database(ResultStream& stream, const ViewRequestContext& context,
                                         const QueryOptions& options) {
    if (options.MetadataOnly) return;
    const auto& writer = static_cast<const DatabaseViewWriter&>(*context.Writer());
    std::string query = "SELECT * FROM " + Utils::QuoteSqlName(writer.ViewName());
    if (options.FilterByBatch) {
        query +=
            " WHERE " + Utils::QuoteSqlName(writer.BatchNumberField()) + " = " + std::to_string(options.BatchNumber);
    }
    // The connection hides the library's own objects from a host's SQL, so the view and the table
    // under it must be named here or the query would be refused.
    Utils::Statement rows = OpenForHost(*writer.DBClient(), {writer.ViewName(), writer.TableName()}).Prepare(query);

    // Only a star over a view whose columns the host does not tell can differ; its cells would shift those after it.
    const std::vector<DataType>& types = Required(context.Defn()->ColumnTypes, "The list of column types");
    // The star also returns the batch number, which was not announced: five columns with a batch
    // number leave four to match four types.
    const std::size_t columns = rows.ColumnCount() - (writer.ViewHasBatchNumber() ? 1 : 0);
    if (!types.empty() && columns != types.size())
        FailQuery("The result does not have the columns that were announced.");
    stream.WriteRows(rows, types, context.Stop);
}

void DatabaseCallbacks::process_json(ResultStream& stream, const ViewRequestContext& context,
                                     const QueryOptions& options) {
    if (const auto batch = static_cast<const JsonViewWriter&>(*context.Writer()).GetBatch(options))
        stream.WriteRows(*batch);
}

}  // namespace Vantrel::Qor::Managed
