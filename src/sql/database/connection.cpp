/*
 * Wraps SQLite's statements, column values and transactions in owning types that share one
 * connection handle. Connection::Prepare compiles the SQL and hands a Statement its own reference
 * to the handle; the caller then binds parameters and goes on with StepStatement for writes or
 * Next for rows. SQLite's result codes go through the handle's Check and Step. A Transaction holds
 * the handle while it is open, and an empty handle marks it as ended or moved from.
 */
#include "sql/database/connection.h"

#include <utility>

#include "foundation/variant.h"
#include "sql/database/sqlite_handle.h"

namespace Vantrel::Qor::Utils {

Statement::Statement(std::unique_ptr<Sqlite::Prepared> prepared) : _prepared(std::move(prepared)) {}
// The moves and the destructor are defined here because the header only declares Sqlite::Prepared,
// and unique_ptr needs the complete type to delete it.
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;
Statement::~Statement() = default;

void Statement::BindValue(const Variant& value, int index) {
    switch (value.type) {
        case ValueType::String: return BindText(value.text, index);
        case ValueType::Double: return BindDouble(value.value.real, index);
        case ValueType::Boolean:
        case ValueType::Int32:
        case ValueType::Int64:
        case ValueType::Uint32: return BindInt64(value.GetInt64(), index);
        // 9223372036854775807 still binds as an integer; one more goes to BindDouble.
        case ValueType::Uint64:
            // SQLite's integers are signed; a real at least keeps the magnitude.
            if (!std::in_range<std::int64_t>(value.value.uint64)) return BindDouble(value.GetDouble(), index);
            return BindInt64(value.GetInt64(), index);
        default: return BindNull(index);
    }
}

void Statement::BindText(std::string_view text, int index) {
    // Besides checking the index, this makes SQLite let go of the buffer before it is overwritten.
    BindNull(index);
    if (text.empty()) return;
    // SQLITE_STATIC makes SQLite read this buffer in place, so it must stay unchanged until the
    // parameter is bound again. It belongs to the heap-allocated Prepared, so moving the Statement
    // does not move it. Parameters count from 1 and buffers from 0.
    const std::string& buffer = _prepared->texts[index - 1].assign(text);
    _prepared->handle->Check(sqlite3_bind_text64(_prepared->statement.get(), index, buffer.data(), buffer.size(),
                                                 SQLITE_STATIC, SQLITE_UTF8));
}

void Statement::BindDouble(double value, int index) {
    _prepared->handle->Check(sqlite3_bind_double(_prepared->statement.get(), index, value));
}

void Statement::BindInt64(std::int64_t value, int index) {
    _prepared->handle->Check(sqlite3_bind_int64(_prepared->statement.get(), index, value));
}

void Statement::BindNull(int index) {
    _prepared->handle->Check(sqlite3_bind_null(_prepared->statement.get(), index));
}

void Statement::StepStatement() {
    _prepared->handle->Step(_prepared->statement.get());
    // A statement that stopped at a row commits only here.
    _prepared->handle->Check(sqlite3_reset(_prepared->statement.get()));
}

bool Statement::Next() {
    return _prepared->handle->Step(_prepared->statement.get());
}

int Statement::ColumnCount() const {
    return sqlite3_column_count(_prepared->statement.get());
}

std::string Statement::ColumnName(int column) const {
    // SQLite returns null for a column out of range or when memory runs out, and a std::string
    // cannot be built from null.
    const char* name = sqlite3_column_name(_prepared->statement.get(), column);
    return name ? name : "";
}

namespace {

StorageClass storage_class(int type) {
    switch (type) {
        case SQLITE_NULL: return StorageClass::Null;
        case SQLITE_INTEGER: return StorageClass::Integer;
        case SQLITE_FLOAT: return StorageClass::Real;
        default: return StorageClass::Text;
    }
}

}  // namespace

// The type is taken before a read can convert the value, since SQLite leaves the reported type
// undefined after a conversion.
ColumnValue::ColumnValue(sqlite3_value* value) : _value(value), _type(storage_class(sqlite3_value_type(value))) {}

std::int64_t ColumnValue::Int64() const {
    return sqlite3_value_int64(_value);
}

double ColumnValue::Double() const {
    return sqlite3_value_double(_value);
}

std::string_view ColumnValue::Text() const {
    return Sqlite::ValueText(_value);
}

StorageClass Statement::Type(int column) const {
    return storage_class(sqlite3_column_type(_prepared->statement.get(), column));
}

std::int64_t Statement::Int64(int column) const {
    return sqlite3_column_int64(_prepared->statement.get(), column);
}

double Statement::Double(int column) const {
    return sqlite3_column_double(_prepared->statement.get(), column);
}

std::string_view Statement::Text(int column) const {
    return Sqlite::ColumnText(_prepared->statement.get(), column);
}

ColumnValue Statement::Value(int column) const {
    // The value is the statement's own, which nothing but this thread uses: the connection has no mutex to take.
    return ColumnValue(sqlite3_column_value(_prepared->statement.get(), column));
}

Transaction::Transaction(std::shared_ptr<Sqlite::Handle> handle) : _handle(std::move(handle)) {
    // A deferred transaction that has read cannot wait for the write lock: it would fail at once.
    _handle->Run("BEGIN IMMEDIATE TRANSACTION;");
}

Transaction::~Transaction() {
    if (_handle) _handle->TryRun("ROLLBACK;");
}

void Transaction::EndTransaction() {
    if (!_handle) Sqlite::RaiseQueryError("cannot commit - no transaction is active");
    // The handle is let go of only after the commit has succeeded. If Run raises, the destructor
    // still finds it and rolls back.
    _handle->Run("END TRANSACTION;");
    _handle.reset();
}

Statement Connection::Prepare(std::string_view sql) {
    auto prepared = std::make_unique<Sqlite::Prepared>();
    prepared->handle = _handle;
    prepared->statement = _handle->filter ? Sqlite::CompileRestricted(*_handle, sql) : _handle->Compile(sql);
    // SQLite reports the largest parameter number, not how many there are: a lone ?5 gets five
    // buffers, which keeps index - 1 in range in BindText. The vector is not resized again, so the
    // buffers stay where SQLite was told they are.
    prepared->texts.resize(sqlite3_bind_parameter_count(prepared->statement.get()));
    return Statement(std::move(prepared));
}

void Connection::Execute(std::string_view sql) {
    Prepare(sql).StepStatement();
}

Transaction Connection::BeginTransaction() {
    return Transaction(_handle);
}

void Connection::Restrict(TableFilter filter) {
    // An empty filter becomes one that admits nothing. Stored as it is, it would mean the
    // opposite, because Prepare takes an empty filter for an unrestricted connection.
    _handle->filter = filter ? std::move(filter) : [](std::string_view) { return false; };
    Sqlite::InstallAuthorizer(*_handle);
}

}  // namespace Vantrel::Qor::Utils
