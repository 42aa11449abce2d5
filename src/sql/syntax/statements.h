/*
 * Defines the records for the statements other than SELECT, and the result that owns the
 * statements of one text. A reader tests isValid(), walks the statements by index and uses type()
 * to choose the record to cast to. Expressions and subqueries belong to their statement, so raw
 * pointers into them end with the result that holds it.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sql/syntax/select_statement.h"

namespace sql {

/// The statements of one text, or why the text is not valid.
class SQLParserResult {
public:
    // A new result is valid though it is empty, so a failure has to be marked with
    // setIsValid(false).
    SQLParserResult() = default;
    explicit SQLParserResult(std::unique_ptr<SQLStatement> first) { addStatement(std::move(first)); }

    bool isValid() const { return _valid; }
    std::size_t size() const { return _statements.size(); }
    /// `index` must be below size().
    const SQLStatement* getStatement(std::int32_t index) const { return _statements[index].get(); }
    // The result keeps ownership. The index is not checked here either.
    SQLStatement* getMutableStatement(std::int32_t index) { return _statements[index].get(); }
    const std::string& getErrorMessage() const { return _errorMessage; }
    /// Lines and columns count from 0.
    std::int32_t getErrorLine() const { return _errorLine; }
    std::int32_t getErrorColumn() const { return _errorColumn; }

    // Takes ownership and leaves the validity as it was.
    void addStatement(std::unique_ptr<SQLStatement> statement) { _statements.push_back(std::move(statement)); }
    void setIsValid(bool valid) { _valid = valid; }
    // Does not make the result invalid; ParseState::fail calls setIsValid as well.
    void setErrorDetails(std::string message, std::int32_t line, std::int32_t column);

private:
    // The statements are held by pointer, so their addresses stay the same when the vector grows.
    // This also makes the result movable but not copyable.
    std::vector<std::unique_ptr<SQLStatement>> _statements;
    bool _valid = true;
    std::string _errorMessage;
    std::int32_t _errorLine = 0;
    std::int32_t _errorColumn = 0;
};

enum class ImportType : std::int32_t { IMPORT_CSV };
using enum ImportType;

struct ImportStatement : SQLStatement {
    StatementType type() const override { return STMT_IMPORT; }

    ImportType kind = IMPORT_CSV;
    std::string filePath;
    std::string tableName;
};

enum class ColumnDataType : std::int32_t { COLUMN_NONE, COLUMN_TEXT, COLUMN_INT, COLUMN_DOUBLE };
using enum ColumnDataType;

struct ColumnDefinition {
    std::string name;
    ColumnDataType kind = COLUMN_NONE;
};

enum class CreateType : std::int32_t { CREATE_TABLE, CREATE_TABLE_FROM_TBL, CREATE_VIEW };
using enum CreateType;

struct CreateStatement : SQLStatement {
    StatementType type() const override { return STMT_CREATE; }

    CreateType kind = CREATE_TABLE;
    bool ifNotExists = false;
    std::string filePath;
    std::string tableName;
    std::vector<ColumnDefinition> columns;
    std::vector<std::string> viewColumns;
    // Empty when there is no query. Copying the statement copies the query too.
    Owned<SelectStatement> select;
};

enum class InsertType : std::int32_t { INSERT_VALUES, INSERT_SELECT };
using enum InsertType;

struct InsertStatement : SQLStatement {
    StatementType type() const override { return STMT_INSERT; }

    // Has to agree with the fields below: printInsert takes its "Values" heading from kind, but
    // prints values and select by what they contain.
    InsertType kind = INSERT_VALUES;
    std::string tableName;
    std::vector<std::string> columns;
    ExprList values;
    Owned<SelectStatement> select;
};

struct UpdateClause {
    std::string column;
    ExprPtr value;
};

struct UpdateStatement : SQLStatement {
    StatementType type() const override { return STMT_UPDATE; }

    Owned<TableRef> table;
    std::vector<UpdateClause> updates;
    ExprPtr where;
};

/// DELETE, or TRUNCATE, which has no condition.
struct DeleteStatement : SQLStatement {
    StatementType type() const override { return STMT_DELETE; }

    std::string tableName;
    ExprPtr where;
};

// The numbers leave a gap at 1 and 2, so they do not serve as indexes into a table of three
// entries.
enum class DropType : std::int32_t { DROP_TABLE = 0, DROP_VIEW = 3, DROP_PREPARED_STATEMENT = 4 };
using enum DropType;

struct DropStatement : SQLStatement {
    StatementType type() const override { return STMT_DROP; }

    DropType kind = DROP_TABLE;
    std::string name;
};

struct PrepareStatement : SQLStatement {
    StatementType type() const override { return STMT_PREPARE; }

    /// Adds the nodes to `placeholders`, orders them by their place in the text and numbers them from 0.
    void setPlaceholders(const std::vector<Expr*>& nodes);

    std::string name;
    // A result of its own, nested in this statement and destroyed with it. Being a unique_ptr, it
    // also keeps the statement from being copied.
    std::unique_ptr<SQLParserResult> query;
    std::vector<Expr*> placeholders;  ///< Not owned: they live in the statements of the same parse.
};

struct ExecuteStatement : SQLStatement {
    StatementType type() const override { return STMT_EXECUTE; }

    std::string name;
    ExprList parameters;
};

}  // namespace sql
