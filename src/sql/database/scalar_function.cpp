/*
 * Makes the functions of three C++ tables callable from SQL on one connection.
 * RegisterSqlFunctions binds each table entry to the handle, and SQLite then calls dispatch, which
 * checks for a stop, wraps the raw values in Arguments and passes the variant that the function
 * returns to SetResult. C++ exceptions end in dispatch, because they must not cross SQLite's C
 * frames.
 */
#include "sql/database/scalar_function.h"

#include <climits>
#include <new>
#include <stdexcept>
#include <utility>

#include "sql/database/sqlite_handle.h"

namespace Vantrel::Qor::Utils::Sqlite {
namespace {

// ODBC's SQL_DATETIME. As a subtype it travels with the one value, so no row can see another's.
constexpr unsigned kTimestampSubtype = 9;

#ifdef SQLITE_RESULT_SUBTYPE
// An index entry keeps no subtype; the subtype flags stop SQLite from answering a call out of an
// index on the same expression.
constexpr int kFunctionFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_SUBTYPE | SQLITE_RESULT_SUBTYPE;
#else
constexpr int kFunctionFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#endif

struct SetResult {
    sqlite3_context* context;

    void operator()(Null) const { sqlite3_result_null(context); }
    void operator()(std::int64_t value) const { sqlite3_result_int64(context, value); }
    // -0.0 also equals 0, so it is stored as plain 0.0.
    void operator()(double value) const { sqlite3_result_double(context, value == 0 ? 0.0 : value); }
    void operator()(const std::string& text) const {
        // SQLite must copy here, as the string dies when dispatch returns.
        sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    void operator()(LongText& text) const {
        // Ending in a zero, the text needs no copy for that either when it is read.
        text.data()[text.size()] = '\0';
        if (text.size() > INT_MAX) return sqlite3_result_error_toobig(context);
        // Ownership passes to SQLite. With length -1 it reads to the first zero byte, so a zero
        // inside the text would cut it short.
        sqlite3_result_text(context, text.release(), -1, sqlite3_free);
    }
    void operator()(const TimestampText& timestamp) const {
        (*this)(timestamp.text);
        // Set after the text, since setting a value clears the subtype.
        sqlite3_result_subtype(context, kTimestampSubtype);
    }
};

// Each character of `arguments` stands for one argument, and '!' makes a NULL there the result.
// With "!.", ROUND(NULL, 2) is NULL without a call, while ROUND(2.5, NULL) runs, reads the NULL as
// 0 places and gives 3.
Result evaluate(const Function& function, const Arguments& arguments) {
    for (std::size_t index = 0; index < function.arguments.size(); ++index) {
        if (function.arguments[index] == '!' && arguments.IsNull(static_cast<int>(index))) return Null{};
    }
    return function.call(arguments);
}

void dispatch(sqlite3_context* context, int, sqlite3_value** values) noexcept {
    const auto& registration = *static_cast<const Handle::Registration*>(sqlite3_user_data(context));
    // Some calls, such as REPEAT, take longer than many steps of SQLite do.
    if (!registration.handle->MayGoOn()) return sqlite3_result_error(context, "interrupted", -1);
    try {
        Result result = evaluate(*registration.function, Arguments(*registration.handle, values));
        std::visit(SetResult{context}, result);
    } catch (const std::exception& exception) {
        sqlite3_result_error(context, exception.what(), -1);
    } catch (...) {
        // What does not derive from std::exception has no text for SQLite, so the object itself is
        // kept.
        registration.handle->failure = std::current_exception();
        sqlite3_result_error(context, "function failed", -1);
    }
}

}  // namespace

LongText::LongText(std::size_t size) : _data(static_cast<char*>(sqlite3_malloc64(size + 1))), _size(size) {
    if (!_data) throw std::bad_alloc();
}

LongText::LongText(LongText&& other) noexcept : _data(std::exchange(other._data, nullptr)), _size(other._size) {}

LongText::~LongText() {
    sqlite3_free(_data);
}

char* LongText::release() {
    return std::exchange(_data, nullptr);
}

bool Arguments::IsNull(int index) const {
    return sqlite3_value_type(_values[index]) == SQLITE_NULL;
}

bool Arguments::IsNumber(int index) const {
    const int type = sqlite3_value_type(_values[index]);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

bool Arguments::IsTimestamp(int index) const {
    return sqlite3_value_subtype(_values[index]) == kTimestampSubtype;
}

std::string_view Arguments::Text(int index) const {
    if (IsNull(index)) return {};
    // Converts the value in place, so ask for its type first. A null pointer for a value that is
    // not NULL means memory ran out.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(_values[index]));
    if (!text) throw std::bad_alloc();
    return text;
}

std::int64_t Arguments::Integer(int index) const {
    return sqlite3_value_int64(_values[index]);
}

double Arguments::Real(int index) const {
    return sqlite3_value_double(_values[index]);
}

void Arguments::RequireRoom(std::size_t fixed, std::uint64_t count, std::size_t each) const {
    const auto limit = static_cast<std::size_t>(sqlite3_limit(_handle.db.get(), SQLITE_LIMIT_LENGTH, -1));
    // Divides rather than multiplies, so that a huge count cannot overflow. With limit 1000, fixed
    // 10 and each 3, a count of 330 passes and 331 throws.
    if (fixed > limit || (each > 0 && count > (limit - fixed) / each)) {
        throw std::length_error(sqlite3_errstr(SQLITE_TOOBIG));
    }
}

void Arguments::ReportError(std::string_view code, std::string_view text) const {
    _handle.client.ReportError(code, text);
}

void Arguments::CheckStop() const {
    // Relies on MayGoOn having left an exception in `failure`; rethrowing a null one is undefined.
    if (!_handle.MayGoOn()) std::rethrow_exception(std::exchange(_handle.failure, nullptr));
}

void RegisterSqlFunctions(Handle& handle) {
    for (const auto table : {StringFunctions(), NumericFunctions(), DateFunctions()}) {
        for (const Function& function : table) handle.registrations.push_back({&handle, &function});
    }
    // A second loop, because SQLite keeps the address of each registration and adding more could
    // move them.
    for (Handle::Registration& registration : handle.registrations) {
        const Function& function = *registration.function;
        handle.Check(sqlite3_create_function(handle.db.get(), function.name,
                                             static_cast<int>(function.arguments.size()), kFunctionFlags, &registration,
                                             dispatch, nullptr, nullptr));
    }
}

}  // namespace Vantrel::Qor::Utils::Sqlite
