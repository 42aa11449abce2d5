/*
 * Carries out one SQL text and writes its result, or its failure, to a ResultStream. QorViewBySql
 * gathers the facade, cache and request into a SqlQuery, whose Run takes the options out of the
 * text, rewrites it for SQLite and parses it. A select goes on to the published view it names, or
 * to a single row of constants; another statement is executed on the database file. For a view,
 * the head is written first, and the rows follow through the callback while the facade reads.
 * Success is reported last, once nothing can fail any more.
 */
#include <algorithm>

#include "datacache/data_cache.h"
#include "host/copy_definitions.h"
#include "host/corlen_state.h"
#include "host/sql_query/database_callbacks.h"
#include "host/sql_query/host_tables.h"
#include "host/sql_query/narrowing.h"
#include "host/sql_query/refusals.h"
#include "host/sql_query/result_stream.h"
#include "objects/subset.h"
#include "objects/view.h"
#include "objects/view_writer.h"
#include "sql/syntax/sql_parser.h"
#include "sql/syntax/walk.h"
#include "sql/text/rewriting.h"

namespace Vantrel::Qor {
namespace Managed {
namespace {

/// Whether one row of the select list's constants is the whole answer.
bool is_constant(const sql::SelectStatement& statement) {
    int tables = 0;
    sql::walk(statement, {.onTable = [&](const sql::TableRef&) { ++tables; }});
    // One row is left by LIMIT 5 OFFSET 0, but none by LIMIT 0, nor by LIMIT 5 OFFSET 1, which
    // skips the only one.
    const bool losesTheRow = statement.limit && (statement.limit->limit == 0 || statement.limit->offset > 0);
    // A star stands for the view's columns, whose values only the view has.
    const bool hasStar = std::ranges::any_of(statement.selectList,
                                             [](const sql::ExprPtr& item) { return item->isType(sql::EXPR_STAR); });
    return tables == 1 && !statement.where && !statement.groupBy && !losesTheRow && !hasStar;
}

/// One call of QorViewBySql, up to the point where its success can be reported.
struct SqlQuery {
    std::shared_ptr<Facade> facade;
    /// Null without a cache.
    std::shared_ptr<Cache::DataCache> cache;
    Reporter reporter;
    // The request, the callbacks and the stream are held by reference, so they must outlive the
    // query; QorViewBySql keeps them until Run has returned.
    const Objects::RequestContext& request;
    PublishedViewCallbacks& host;
    ResultStream& stream;
    /// Ends the work of the database once the Corlen is stopped.
    Utils::StopCheck stop;
    QueryOptions options;

    // The text changes twice, first when the options are taken out and then when it is rewritten
    // for SQLite. Both steps record their origins, and the text as written is kept, so that the
    // details of a syntax error can refer to what the caller wrote. A request to delete a cellset
    // ends before any parsing, so its SQL need not be valid.
    void Run(std::string text) {
        const std::string written = text;
        sql::Origins withoutOptions;
        options = sql::extractOptions(text, &withoutOptions);
        if (options.DeleteMetadata && !options.CellsetId.empty()) {
            // Without an entry, the cellset may still be one that this connection's metadata read gave out.
            if (!cache || !cache->DeleteViewMetadataCache(options.CellsetId)) facade->FreeCellset(options.CellsetId);
            return;
        }

        sql::Origins rewritten;
        text = sql::makeSqliteCompliant(text, &rewritten);
        const auto parsed = sql::SQLParser::parseSQLString(text);
        if (!parsed) FailQuery("SQL is invalid.");
        if (!parsed->isValid()) {
            FailQuery("SQL is invalid.", SyntaxErrorDetails(*parsed, {written, text, withoutOptions, rewritten}));
        }
        // Success would claim that the others were carried out too.
        if (parsed->size() > 1) FailQuery("Only one statement can be run at a time.");
        // The cast gives null for a statement that is no select. The select is moved into shared
        // ownership because the context of the view read holds on to it.
        if (auto* statement = dynamic_cast<sql::SelectStatement*>(parsed->getMutableStatement(0))) {
            return select(std::make_shared<sql::SelectStatement>(std::move(*statement)));
        }

        // The connection is opened without names of its own, which keeps the statement away from
        // the tables and views that the library made. The empty head is written only after the
        // statement has succeeded.
        OpenForHost(database()).Execute(sql::forDirectExecution(text));
        stream.WriteHead("", "", {});
    }

    /// Fails the query when the host gives no file: SQLite would give each connection an empty database of its own.
    const std::string& database_file() const {
        if (request.DatabaseFilePath.empty()) FailQuery("The request context names no database file.");
        return request.DatabaseFilePath;
    }

    Utils::DatabaseClient database() const {
        return Utils::DatabaseClient(database_file(), reporter.language, reporter.log).StoppedBy(stop);
    }

    // The checks go from the statement to the view and then to the columns, and nothing is written
    // to the stream before all of them have passed. A statement without a table, or with a view
    // that has no definition, gets through only if it is a single row of constants.
    void select(const std::shared_ptr<sql::SelectStatement>& statement) const {
        if (!statement->Parse(reporter.language.get())) FailQuery(statement->errorMessage);
        const bool namesTable = statement->tableName != sql::Constants::NO_TABLE_SPECIFIED;
        if (statement->tableName.empty() || (!namesTable && !is_constant(*statement))) {
            FailQuery("Unknown table.", UnknownTableDetails(*statement));
        }

        PublishedView view = namesTable ? PublishedView::Find(statement->tableName, host) : PublishedView();
        if (namesTable && !view.defn && !is_constant(*statement)) {
            FailQuery("View [" + view.name +
                      "] has no definition, so only one row of constants can be selected from it.");
        }
        // Narrowing changes the view in place, so it has to come before the columns are described
        // and before read_view copies the definition. The last argument is true if, for example,
        // Top is 10 or Skip is 5.
        if (view.defn) {
            NarrowView(
                view, *statement, [this](const auto& dimension) { return members_of(dimension); },
                options.Top != 0 || options.Skip != 0);
        }
        // The database is opened only if the callback is run, so a select that never gets there
        // needs no database file.
        const std::vector<ResultColumn> columns = DescribeColumns(
            *statement, view, [this](const std::string& table) { return DescribeHostTable(database(), table); });

        if (view.defn) return read_view(statement, std::move(view), columns);
        stream.WriteHead("", view.name, columns);
        stream.WriteConstantRow(statement->selectList);
    }

    // Assigning through the base class copies only the TM1DimensionDefn part; what
    // QorDimensionDefn adds keeps its default. The names come back in the order of the subset.
    std::vector<std::string> members_of(const QorObjects::QorDimensionDefn& dimension) const {
        QorObjects::QorDimensionDefn selection;
        static_cast<QorObjects::TM1DimensionDefn&>(selection) = dimension;
        const auto subset =
            facade->GetSubset(std::make_shared<Definitions::SubsetDefn>(CopyDimensionDefn(selection)), {});
        std::vector<std::string> names;
        names.reserve(subset->Members.size());
        for (const auto& member : subset->Members) names.push_back(member->Name);
        return names;
    }

    void read_view(const std::shared_ptr<const sql::SelectStatement>& statement, PublishedView view,
                   const std::vector<ResultColumn>& columns) const {
        // Asking for the file here makes a request without one fail before the head is written.
        const std::string& file = database_file();
        const auto defn = std::make_shared<Definitions::ViewDefn>(CopyViewDefn(*view.defn, false));
        // The types stand in the order of the announced columns. The callback lays out the cells
        // by them and compares their number with what the database returns.
        defn->ColumnTypes = std::make_shared<std::vector<DataType>>();
        for (const ResultColumn& column : columns) defn->ColumnTypes->push_back(column.cellType);
        stream.WriteHead(defn->CubeName, view.name, columns);

        const auto listener = std::make_shared<Objects::ViewEventListener>();
        listener->Callback = kDatabaseCallbacks.GetDelegateFunctionPointer();
        // The context is the only owner of the writer, whose SQL view, table and cache lease end with it.
        const auto context = std::make_shared<Objects::ViewRequestContext>(defn, listener, statement);
        context->UserId = request.UserId;
        context->SessionId = request.SessionId;
        context->DatabaseFilePath = file;
        context->Options = options;
        context->CellsetId = options.CellsetId;
        // The callback casts this pointer back to a ResultStream, so nothing else may be put here.
        context->OutputStream = &stream;
        context->Stop = stop;
        // The view is moved away here, so its name and definition must be used before this line.
        context->PresentColumns = [view = std::move(view)](const auto& read) { return view.Present(read); };

        const std::shared_ptr<Objects::View> read = facade->GetView(context);
        // The tail hands out the cellset's id, by which a later query can ask to delete the entry.
        // The read is therefore cached first, so that the id is not given out before its entry
        // exists.
        if (!options.MetadataOnly) return;
        if (cache) cache->AddViewMetadataCache(read);
        stream.WriteTail(context->CellsetId, context->RowCount);
    }
};

}  // namespace
}  // namespace Managed

void Corlen::QorViewBySql(const std::string& Sql, OutputStream& Output, PublishedViewCallbacks& Callbacks,
                          const std::shared_ptr<Managed::RequestContextNet>& Context) {
    using namespace Managed;
    // The stream is created outside the try block so that the handlers can still write the failure
    // to it.
    ResultStream stream(Output);
    try {
        const auto request = Required(Context, "Context").GetObject();
        const auto cache = _state->setup.Get()->cache;
        const auto facade = _state->RequireFacade();
        // The values follow the order in which SqlQuery declares its members; the options are left
        // out and stay at their defaults until Run reads them from the text.
        SqlQuery{facade,
                 cache ? cache->GetObject() : nullptr,
                 _state->GetReporter(),
                 *request,
                 Callbacks,
                 stream,
                 [state = _state.get(), facade = facade.get()] { state->check_stopped(*facade); }}
            .Run(Sql);
    } catch (const Utils::Error& error) {
        // This error is reported through the stream alone, and the caller sees a normal return.
        // The handlers below also report theirs, but then let an exception out. No path through a
        // handler reaches Succeed.
        return stream.Fail(error);
    } catch (const std::exception& failure) {
        stream.Fail({.message = failure.what()});
        throw;
    } catch (...) {
        stream.Fail({.message = "The query failed."});
        // The bare throw inside the lambda raises the exception being handled once more, which
        // lets Translated deal with a type unknown here.
        Translated([] { throw; });
    }
    stream.Succeed();
}

}  // namespace Vantrel::Qor
