#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/json.h"
#include "foundation/object_base.h"
#include "foundation/query_options.h"
#include "foundation/strings.h"
#include "objects/data_cache_interface.h"
#include "objects/mapped_field.h"
#include "objects/request_context.h"
#include "sql/database/owners.h"

namespace Vantrel::Qor::Utils {
class Connection;
class DatabaseClient;
}  // namespace Vantrel::Qor::Utils

namespace Vantrel::Qor::Objects {

class ReplyCells;

/// Begins the name of the last column of every table that holds the rows of a view.
inline constexpr std::string_view kBatchNumberPrefix = Utils::kBatchNumberPrefix;

/// Takes the cells of a read in place of the view's row set. The base class discards them.
class ViewWriter : public ObjectBase {
public:
    explicit ViewWriter(std::shared_ptr<Definitions::ViewDefn> defn = nullptr) : _defn(std::move(defn)) {}

    /// Called once, before the first batch, with the columns of a row.
    virtual void Prepare(std::vector<MappedField> fields);

    /// Takes the "Cells" of one reply, whose first cell belongs to row `options.Skip` of the flattened view.
    virtual void WriteBatch(const ReplyCells& cells, View& view, const QueryOptions& options);

    /// Serves the request from a cached table instead. The lease is held until Close.
    virtual void SetCachedView(std::shared_ptr<CachedViewLease> cached);

    /// The cache entry that holds the rows, because it served the request or took the table over; else null.
    const std::shared_ptr<CachedViewLease>& CachedView() const { return _cachedView; }
    const std::shared_ptr<CachedViewLease>& CacheEntry() const { return _cachedView; }

    /// Offers the finished rows to a cache. Only a database writer has anything to offer.
    virtual void AddToCache(DataCacheInterface& cache, const ViewRequestContext& context);

    /// Gives up all that the writer holds outside itself. Never fails, and may be called again.
    virtual void Close() noexcept;

    const std::string& TableName() const { return _tableName; }
    /// The SQL view that yields the statement's answer.
    const std::string& ViewName() const { return _viewName; }

    /// Whether Prepare is under way.
    bool IsLocked() const { return _locked; }
    void SetLocked(bool locked) { _locked = locked; }
    bool IsPrepared() const { return _prepared; }
    void SetPrepared(bool prepared) { _prepared = prepared; }

protected:
    /// Calls `write` with the row index and first cell of each row of a batch, up to the definition's RowLimit.
    /// Returns the number of rows.
    std::size_t for_each_row(const ReplyCells& cells, const View& view, const QueryOptions& options,
                             const std::function<void(std::size_t, std::size_t)>& write) const;

    std::vector<MappedField> _fields;
    std::shared_ptr<Definitions::ViewDefn> _defn;
    std::shared_ptr<CachedViewLease> _cachedView;
    std::string _tableName;
    std::string _viewName;

private:
    std::atomic<bool> _locked = false;
    std::atomic<bool> _prepared = false;
};

/// Writes the rows into a table of the request's database, under an SQL view that performs the request's statement.
/// Both have names that no other read uses, and both go with the writer, unless the cache has taken the table over.
class DatabaseViewWriter : public ViewWriter {
public:
    /// The context must carry a definition and a statement. It is not kept.
    explicit DatabaseViewWriter(const std::shared_ptr<ViewRequestContext>& context);
    DatabaseViewWriter(const DatabaseViewWriter&) = delete;
    DatabaseViewWriter& operator=(const DatabaseViewWriter&) = delete;
    ~DatabaseViewWriter() override;

    /// Creates the table and the SQL view. A failure leaves neither; a call after a success does nothing.
    void Prepare(std::vector<MappedField> fields) override;

    /// Inserts the rows in one transaction. A failure midway commits the rows inserted before it, and is passed on.
    void WriteBatch(const ReplyCells& cells, View& view, const QueryOptions& options) override;

    /// Creates the SQL view over the cached table.
    void SetCachedView(std::shared_ptr<CachedViewLease> cached) override;

    /// Drops the SQL view first, so the answer must have been read by now.
    void AddToCache(DataCacheInterface& cache, const ViewRequestContext& context) override;

    /// Drops the SQL view and the writer's own table, and ends the lease of a cached one. The destructor calls it.
    void Close() noexcept override;

    const std::shared_ptr<Utils::DatabaseClient>& DBClient() const { return _client; }

    /// The table's last column. It is also the SQL view's last column, unless the rows are cached or the statement
    /// needs the whole view.
    const std::string& BatchNumberField() const { return _batchNumberField; }
    bool ViewHasBatchNumber() const;

    /// Whether the database's table or view of this name was made by a writer, be it cached or not.
    static bool IsWritersObject(Utils::Connection& connection, const std::string& name);

private:
    void create_table();
    void create_view(const std::string& name);
    void drop_view();

    std::shared_ptr<Utils::DatabaseClient> _client;
    std::shared_ptr<const sql::SelectStatement> _statement;
    sql::ColumnPresenter _presentColumns;
    std::string _batchNumberField;
    std::string _insertSql;
    bool _ownsTable = false;
    bool _ownsView = false;
};

/// Keeps each batch as JSON text: rows of the form [{"Value":1},...], one cell per field, separated by commas.
/// To use it, put it into a context that has no statement.
class JsonViewWriter : public ViewWriter {
public:
    using ViewWriter::ViewWriter;

    void WriteBatch(const ReplyCells& cells, View& view, const QueryOptions& options) override;

    /// The text of batch `options.BatchNumber`; null when that batch was not written. Safe while others are written.
    Utils::SharedText GetBatch(const QueryOptions& options) const;

private:
    mutable std::mutex _mutex;
    std::map<std::uint32_t, Utils::SharedText> _batches;
};

}  // namespace Vantrel::Qor::Objects
