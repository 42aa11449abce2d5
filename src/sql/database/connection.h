#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3_value;

// The owners of a connection to the local database and of what is opened on it. Each belongs to one thread at a time,
// together with everything else on the same connection. Every failure is raised as a Utils::Error: "ERR_SQL_QUERY" with
// SQLite's text as its message, or the record that a scalar function reported.
namespace Vantrel::Qor::Utils {

class Variant;

namespace Sqlite {
struct Handle;
struct Prepared;
}  // namespace Sqlite

/// How SQLite holds a value.
enum class StorageClass { Null, Integer, Real, Text };

/// One column of a statement's current row, looked up once for all that is read of it. Valid until the statement moves
/// on. It reads as the statement's own column functions do.
class ColumnValue {
public:
    /// A blob counts as Text.
    StorageClass Type() const { return _type; }
    std::int64_t Int64() const;
    double Double() const;
    std::string_view Text() const;

private:
    friend class Statement;
    explicit ColumnValue(sqlite3_value* value);

    sqlite3_value* _value;
    StorageClass _type;
};

/// A prepared statement. It keeps its connection open for as long as it lives.
class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();

    // Parameters count from 1 and keep their value until they are bound again.

    /// Binds by the value's type. A bool is 0 or 1; an empty string, an empty value and a null are NULL.
    void BindValue(const Variant& value, int index);
    /// An empty text is NULL. The text is copied into a buffer that is reused from row to row.
    void BindText(std::string_view text, int index);
    void BindDouble(double value, int index);
    void BindInt64(std::int64_t value, int index);
    void BindNull(int index);

    /// Executes the bound row and resets the statement for the next one.
    void StepStatement();

    /// Moves to the next result row; false when there is none left, after which the statement starts over.
    [[nodiscard]] bool Next();

    // Columns count from 0. A value asked for as another type is converted as SQLite does: a text by its leading
    // number, a real to a text of 15 digits, NULL to 0 or the empty text.

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    /// Ask for it before reading the value. A blob counts as Text.
    StorageClass Type(int column) const;
    std::int64_t Int64(int column) const;
    double Double(int column) const;
    /// Valid until the next call of Next.
    std::string_view Text(int column) const;
    /// The column for reading its type and then its value, with one look-up in place of one for each.
    ColumnValue Value(int column) const;

private:
    friend class Connection;
    explicit Statement(std::unique_ptr<Sqlite::Prepared> prepared);

    std::unique_ptr<Sqlite::Prepared> _prepared;
};

/// Holds the database's write lock from its start, and rolls back unless it is ended.
class Transaction {
public:
    Transaction(Transaction&&) noexcept = default;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    /// Commits.
    void EndTransaction();

private:
    friend class Connection;
    explicit Transaction(std::shared_ptr<Sqlite::Handle> handle);

    std::shared_ptr<Sqlite::Handle> _handle;
};

/// Says whether a table or view of this name may be read, changed, created or dropped. SQLite matches names ignoring
/// ASCII case, so a filter should too.
using TableFilter = std::function<bool(std::string_view name)>;

/// An open connection with the scalar functions registered. It closes once it and its statements are gone.
///
///     Connection connection = client.Open();
///     Transaction batch = connection.BeginTransaction();
///     Statement insert = connection.Prepare("insert into t values (?)");
///     for (const Variant& value : values) {
///         insert.BindValue(value, 1);
///         insert.StepStatement();
///     }
///     batch.EndTransaction();
class Connection {
public:
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&&) noexcept = default;

    /// Compiles the first statement of the text. A text without one gives a statement that does nothing.
    Statement Prepare(std::string_view sql);

    /// Runs the first statement of the text, up to its first row if it yields any.
    void Execute(std::string_view sql);

    /// Waits for the write lock, so that no statement of the transaction can fail for want of it.
    [[nodiscard]] Transaction BeginTransaction();

    /// Confines every statement prepared from now on to the tables and views that the filter admits, also where it
    /// reaches them through a view. SQLite's own tables, pragmas, triggers, virtual tables, ALTER, BEGIN and other
    /// database files are refused whatever the filter says. For SQL that comes from outside.
    void Restrict(TableFilter filter);

    /// Lets go of the connection before the end of its scope; it must not be used afterwards.
    void Close() { _handle.reset(); }

private:
    friend class DatabaseClient;
    explicit Connection(std::shared_ptr<Sqlite::Handle> handle) : _handle(std::move(handle)) {}

    std::shared_ptr<Sqlite::Handle> _handle;
};

}  // namespace Vantrel::Qor::Utils
