#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sql/database/connection.h"

struct sqlite3_value;

// The ODBC scalar functions, as rows of three tables. A function maps its arguments to a result and may throw: an error
// record ends the statement and reaches its caller, and a standard exception becomes an SQL error.
namespace Vantrel::Qor::Utils::Sqlite {

/// A text that a function gives out as a date or a time. CONVERT can tell it from other texts.
struct TimestampText {
    std::string text;
};

/// A long text without a zero byte, in memory that SQLite takes over instead of copying: a copy of a gigabyte takes
/// longer than a stop may wait.
class LongText {
public:
    /// Room for `size` bytes and a zero after them.
    explicit LongText(std::size_t size);
    LongText(LongText&& other) noexcept;
    LongText& operator=(LongText&&) = delete;
    ~LongText();

    char* data() { return _data; }
    std::size_t size() const { return _size; }
    /// For SQLite, which frees it.
    char* release();

private:
    char* _data;
    std::size_t _size;
};

using Null = std::monostate;
using Result = std::variant<Null, std::int64_t, double, std::string, TimestampText, LongText>;

/// The arguments of one call, counted from 0 and converted as SQLite does.
class Arguments {
public:
    Arguments(Handle& handle, sqlite3_value** values) : _handle(handle), _values(values) {}

    bool IsNull(int index) const;
    /// Whether it is held as an integer or a real, not as a text.
    bool IsNumber(int index) const;
    /// Whether it is the TimestampText of another call.
    bool IsTimestamp(int index) const;

    /// Up to the first zero byte; empty for NULL.
    std::string_view Text(int index) const;
    std::int64_t Integer(int index) const;
    double Real(int index) const;

    /// Fails unless SQLite can hold a text of `fixed` bytes plus `count` times `each`.
    void RequireRoom(std::size_t fixed, std::uint64_t count, std::size_t each) const;

    [[noreturn]] void ReportError(std::string_view code, std::string_view text) const;

    /// Raises what the statement's stop check raises, for a function whose work can take long.
    void CheckStop() const;

private:
    Handle& _handle;
    sqlite3_value** _values;
};

using Args = const Arguments&;

struct Function {
    const char* name;
    /// One letter for each argument: '!' where NULL makes the result NULL without a call, '.' where it does not.
    std::string_view arguments;
    Result (*call)(Args);
};

std::span<const Function> StringFunctions();
std::span<const Function> NumericFunctions();
/// With CONVERT and CAST.
std::span<const Function> DateFunctions();

}  // namespace Vantrel::Qor::Utils::Sqlite
