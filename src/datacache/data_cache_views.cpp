/*
 * Answers whole-view reads from cached tables, turns freshly written tables into cache entries,
 * and keeps view metadata by cellset id. A read asks GetCachedView first; a view that was written
 * to the database can then be handed to AddViewCache, which picks the global or the session scope.
 * Both build a ViewIdentity from the request and the scope, so a table is found again only under
 * the scope it was added with. LoadView starts an ordinary read through the facade, and the
 * metadata methods work independently of the tables.
 */
#include "datacache/data_cache.h"
#include "facade/pylora.h"
#include "foundation/escape.h"
#include "foundation/strings.h"
#include "objects/view.h"
#include "objects/view_writer.h"
#include "odata/tm1_odata_api.h"
#include "platform/clock.h"
#include "sql/syntax/select_statement.h"
#include "sql/syntax/sql_parser.h"

namespace Vantrel::Qor::Cache {
namespace {

constexpr Source here{"DataCache", "Vantrel::Qor::Cache::DataCache"};

/// Whether the request is for all the rows of a view, and so may be answered by, or become, a cached table.
bool reads_whole_view(const Objects::ViewRequestContext& context) {
    const QueryOptions& options = context.Options;
    // A Top or Skip other than 0 selects part of the rows, and a metadata-only request has none to
    // keep, so neither may share a table with a full read.
    return context.Defn() && context.API && options.Top == 0 && options.Skip == 0 && !options.MetadataOnly;
}

const char* name_of(ViewScope scope) {
    return scope == ViewScope::Global ? "global" : "session";
}

}  // namespace

std::shared_ptr<Objects::CachedViewLease> DataCache::GetCachedView(const Objects::ViewRequestContext& context) {
    if (!IsEnabled() || !reads_whole_view(context)) return nullptr;
    const CacheSettings settings = Settings();
    // The global table is preferred, and the session one is looked up only when there is none.
    // Both checks use one copy of the settings, so a concurrent ReadConfig cannot mix old and new
    // switches.
    for (const ViewScope scope : {ViewScope::Global, ViewScope::Session}) {
        if (!(scope == ViewScope::Global ? settings.GlobalCache.Enabled : settings.SessionCache.Enabled)) continue;
        const ViewIdentity identity = ViewIdentity::Of(context, scope);
        if (auto lease = _views.Find(identity)) {
            trace(here(), "Using %s cached version of view [%s]. Cache ID [%s].", name_of(scope),
                  context.Defn()->MethodName, identity.key);
            return lease;
        }
    }
    return nullptr;
}

bool DataCache::IsCachedGlobally(const Objects::ViewRequestContext& context) const {
    // The connection has to be known to the cache too, so an entry under a name it does not know
    // is not reported.
    return IsEnabled() && Settings().GlobalCache.Enabled && reads_whole_view(context) &&
           find_client(context.ConnectionName) && _views.Contains(ViewIdentity::Of(context, ViewScope::Global));
}

std::shared_ptr<Objects::CachedViewLease> DataCache::AddViewCache(const Objects::ViewRequestContext& context) {
    // The cast gives null for an absent writer as well as for one of another kind. Without a
    // database table there is nothing to take over.
    const auto* writer = dynamic_cast<const Objects::DatabaseViewWriter*>(context.Writer().get());
    if (!writer || !reads_whole_view(context)) return nullptr;
    const std::string& name = context.Defn()->MethodName;
    // A view that is already cached globally is not added again, not even for the session.
    if (!caching_client(here(), context.ConnectionName, name) || IsCachedGlobally(context)) return nullptr;

    const CacheSettings settings = Settings();
    ViewScope scope = ViewScope::Session;
    std::int64_t timeToLive = settings.SessionCache.TimeToLive;
    // The loop runs to the end, so the last matching item decides: a view listed with 600 and then
    // 3600 seconds is kept for 3600. Items that are not global are skipped, which leaves the view
    // in the session scope.
    for (const CacheItemSettings& item : settings.GlobalCache.Views) {
        if (!item.IsGlobal || !Utils::EqualsIgnoringCase(item.Name, name)) continue;
        scope = ViewScope::Global;
        timeToLive = item.TimeToLive;
    }
    // The session switch does not matter to a view that found a global item.
    if (scope == ViewScope::Session && !settings.SessionCache.Enabled) return nullptr;

    const ViewIdentity identity = ViewIdentity::Of(context, scope);
    auto lease = _views.Add(identity, name, timeToLive, *writer);
    if (lease) trace(here(), "View [%s] added to %s cache. Cache ID [%s].", name, name_of(scope), identity.key);
    return lease;
}

void DataCache::LoadView(const std::string& connectionName, const std::shared_ptr<Definitions::ViewDefn>& defn,
                         Pylora::Pylora& facade) {
    if (!caching_client(here(), connectionName, defn->MethodName)) return;

    // Only single quotes can hold every name in this dialect.
    const auto parsed = sql::SQLParser::parseSQLString("SELECT * FROM " + Utils::QuoteSqlText(defn->MethodName));
    if (!parsed || !parsed->isValid()) throw Utils::MakeError(here(), Section::Cache, "", "SQL is invalid.");
    // The statement is copied because the parse result owns the original and goes at the end of
    // this function, while the context holds a shared pointer. The cast throws if the parsed
    // statement is no SELECT.
    const auto statement =
        std::make_shared<sql::SelectStatement>(dynamic_cast<const sql::SelectStatement&>(*parsed->getStatement(0)));
    statement->Parse(_language.get());

    const auto context = std::make_shared<Objects::ViewRequestContext>(defn, nullptr, statement);
    context->ConnectionName = connectionName;
    context->DatabaseFilePath = _databaseFile;
    // Disposal reaches the read through this token, the same one that the view tables get.
    context->Hurry = _disposal.get_token();

    trace(here(), "Loading view [%s] into global cache.", defn->MethodName);
    const auto start = Platform::ClockMilliseconds();
    // Otherwise each request would open a session of its own, and batches would not be read in that of their cellset.
    facade.IsConnected(false);
    facade.GetView(context);
    trace(here(), "Finished loading view [%s] into global cache. Total time: %fs", defn->MethodName,
          Platform::SecondsSince(start));
}

void DataCache::AddViewMetadataCache(const std::shared_ptr<const Objects::View>& view) {
    // The cellset id is the key of the entry, so a view without one could not be looked up later.
    if (view->CellsetId().empty()) {
        trace(here(), "Unable to cache metadata for view [%s]. Cellset ID is empty.", view->ViewName);
        return;
    }
    _views.AddMetadata(view);
    trace(here(), "Metadata for view [%s] added cache. Cellset ID [%s].", view->ViewName, view->CellsetId());
}

std::shared_ptr<const Objects::View> DataCache::GetViewMetadataCache(const std::string& cellsetId) {
    auto view = _views.FindMetadata(cellsetId);
    if (!view) trace(here(), "Metadata for cellset ID [%s] not found in cache.", cellsetId);
    return view;
}

bool DataCache::DeleteViewMetadataCache(const std::string& cellsetId) {
    // The entry goes when the host is done with the cellset, which the server would else keep until the session ends.
    const std::shared_ptr<const Objects::View> view = _views.RemoveMetadata(cellsetId);
    // A reader that was aborted or disposed of sends nothing more; its session's end frees the cellset then.
    if (view && view->API && !view->API->IsAborted()) view->API->CellsetDelete(cellsetId);
    trace(here(), "Metadata for cellset ID [%s] deleted from cache.", cellsetId);
    // The result tells whether an entry was removed, even when no delete was sent because the view
    // had no client or an aborted one.
    return view != nullptr;
}

}  // namespace Vantrel::Qor::Cache
