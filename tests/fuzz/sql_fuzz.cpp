/*
 * Parses a SELECT, rebuilds it through the bindings and runs both the rebuilt and the written text
 * in SQLite, where they must return the same rows. Texts that are refused on the way end the run
 * early without failing. Costly statements are built but not run, and those whose meaning differs
 * in SQLite are run but not compared.
 */
#include <array>
#include <optional>

#include "foundation/error.h"
#include "fuzz.h"
#include "sql/database/database_client.h"
#include "sql/syntax/sql_parser.h"
#include "sql/syntax/walk.h"
#include "sql/text/pieces.h"
#include "sql/text/result_types.h"
#include "sql/text/rewriting.h"
#include "sql/text/select_builder.h"

namespace {

namespace Utils = Vantrel::Qor::Utils;
using Rows = std::vector<std::string>;

// An in-memory database belongs to its connection, so the tables exist just on the one returned
// here. The rows mix text, numbers and NULL, and both tables hold 'x' in column a, so that a join
// finds a match.
Utils::Connection open_database() {
    Utils::Connection connection = Utils::DatabaseClient(":memory:", nullptr, nullptr).Open();
    connection.Execute("CREATE TABLE t (a TEXT, b REAL)");
    connection.Execute("INSERT INTO t VALUES ('x', 1.5), ('2019-03-04 10:30:00', -2), (NULL, 7)");
    connection.Execute("CREATE TABLE u (a TEXT, c INT)");
    connection.Execute("INSERT INTO u VALUES ('x', 7), ('7', NULL)");
    return connection;
}

/// Sorted; none when SQLite refuses the text.
std::optional<Rows> rows_of(const std::string& text) try {
    // Opened at the first call and kept for later inputs, which saves building the tables again.
    static Utils::Connection connection = open_database();
    Rows rows;
    for (Utils::Statement query = connection.Prepare(text); query.Next();) {
        std::string& row = rows.emplace_back();
        // Closing every column with a bar keeps "a" and "" apart from "" and "a": they become
        // "a||" and "|a|".
        for (int i = 0; i < query.ColumnCount(); ++i) row.append(query.Text(i)) += '|';
    }
    // SQL promises no order without ORDER BY, so rows are compared as a sorted list, and a wrong
    // order goes unnoticed.
    std::sort(rows.begin(), rows.end());
    return rows;
} catch (const Utils::Error&) {
    return std::nullopt;
}

/// Statements that rightly take long or much memory are only built.
bool is_cheap(const sql::SelectStatement& statement) {
    constexpr std::array kCostly{"repeat", "space", "zeroblob", "randomblob", "printf", "format"};
    int cost = 0;
    // A table costs 1 and a listed function 100, so one such function is already too much. Eight
    // uses of t joined freely give 3^8 = 6561 rows; a ninth would triple that.
    sql::walk(statement, {.onExpr = [&](const sql::Expr& node) { cost += sql::isOneOf(node.name, kCostly) ? 100 : 0; },
                          .onTable = [&](const sql::TableRef&) { ++cost; }});
    return cost <= 8;
}

/// False where the dialect gives a text a meaning of its own, or the answer is left to chance.
bool means_the_same_in_sqlite(const sql::SelectStatement& statement, std::string_view text) {
    constexpr std::array kOwnMeaning{"random", "datetime", "cast", "top", "limit", "main", "no_table_specified__"};
    const std::vector<sql::Piece> pieces = sql::piecesOf(text);
    bool same =
        text.find("/*") == std::string_view::npos && std::none_of(pieces.begin(), pieces.end(), [&](auto piece) {
            // One quoted piece or listed word anywhere in the text is enough to rule out the
            // comparison.
            return piece.kind == sql::Piece::Kind::Quoted || sql::isOneOf(piece.text, kOwnMeaning);
        });
    sql::walk(statement, {.onExpr = [&](const sql::Expr& node) {
                  // In SQLite + adds numbers even for text, so 'x' + 'y' is 0 there and not a
                  // joined text.
                  if (node.isCharOp('+') && sql::yieldsText(node.operand2.get())) same = false;
              }});
    return same;
}

}  // namespace

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(fuzz::AsText(data, size));
    try {
        sql::extractOptions(text);
    } catch (const Vantrel::Qor::Utils::Error&) {
        return 0;
    }
    const auto result = sql::SQLParser::parseSQLString(sql::makeSqliteCompliant(text));
    fuzz::Require(result->isValid() == (result->size() > 0), "only a valid text has statements");
    // Just the first statement is tested, and the cast below relies on this check of its type.
    if (!result->isValid() || result->getStatement(0)->type() != sql::STMT_SELECT) return 0;

    // This makes a copy, as auto drops the reference; Parse can then work on it while the parser's
    // result stays const.
    auto statement = static_cast<const sql::SelectStatement&>(*result->getStatement(0));
    if (!statement.Parse(nullptr)) return 0;
    // The results of these calls are dropped; they run to show that they cope with any parsed
    // statement.
    sql::needsWholeView(statement);
    for (const sql::ExprPtr& item : statement.selectList) sql::resolveReturnType(item.get());

    // A text that reads from v can be built, as v is mapped to t, but SQLite knows no such table
    // and refuses the written form, so there is no comparison.
    const sql::Bindings bindings{
        .tableMap = {{"v", "t"}}, .columnMap = {{"m", "b * 2"}, {"n", "a"}}, .columnsOf = [](const std::string& table) {
            if (Utils::EqualsIgnoringCase(table, "t")) return Rows{"a", "b"};
            return Utils::EqualsIgnoringCase(table, "u") ? Rows{"a", "c"} : Rows{};
        }};
    std::string built;
    try {
        built = sql::selectStatementToSql(statement, bindings);
    } catch (const Utils::Error&) {
        return 0;
    }
    // The check comes after the building, so costly statements still exercise the builder.
    if (!is_cheap(statement)) return 0;
    const std::optional<Rows> ours = rows_of(built);
    if (!ours || !means_the_same_in_sqlite(statement, text)) return 0;
    const std::optional<Rows> direct = rows_of(text);
    // The built statement may succeed where the written one is refused; the rows must agree just
    // when both ran.
    fuzz::Require(!direct || direct == ours, "the built statement answers as the written one does");
    return 0;
}
