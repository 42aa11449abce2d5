/*
 * Feeds SQL texts to the parser and checks either the error with its place or the tree that was
 * built. Small helpers take a single statement out of the result, write an expression in prefix
 * form or catch what the printers send to standard output, so that most expectations are short
 * texts. Later tests run the checks and tree walks that work on a parsed SELECT, ending with a
 * chain long enough to expose recursion per term.
 */
#include "sql/syntax/printers.h"
#include "sql/syntax/sql_parser.h"
#include "sql/syntax/walk.h"
#include "support/support.h"

namespace sql {
namespace {

using testing::HasSubstr;
using Vantrel::Qor::Testing::English;

// The reference points into the result, so the caller must keep the result alive while using it.
// Several statements count as a failure just like none, and a statement of the wrong type makes
// the cast throw.
template <typename T>
const T& only(const std::unique_ptr<SQLParserResult>& result) {
    if (!result->isValid() || result->size() != 1)
        throw std::runtime_error("not one statement: " + result->getErrorMessage());
    return dynamic_cast<const T&>(*result->getStatement(0));
}

// The temporary result lives until the return value has been copied from it, so the copy stands on
// its own.
SelectStatement select(std::string_view text) {
    return only<SelectStatement>(SQLParser::parseSQLString(text));
}

// Writes the operator first, then its one or two operands, in parentheses: "a + b" becomes "(+ a
// b)". Operators without a character appear as the number of their enum value, so reordering that
// enum changes the expected texts. The list or subquery of an IN is not written.
std::string grouping(const Expr& e) {
    if (!e.isType(EXPR_OPERATOR)) return e.isType(EXPR_LITERAL_NULL) ? "null" : e.name;
    const std::string op = e.isCharOp() ? std::string{e.opChar} : std::to_string(static_cast<int>(e.opKind));
    return "(" + op + " " + grouping(*e.operand1) + (e.operand2 ? " " + grouping(*e.operand2) : "") + ")";
}

std::string repeated(std::string_view text, int times) {
    std::string all;
    while (times-- > 0) all += text;
    return all;
}

std::string printed(const SQLStatement* statement) {
    // The two capture calls must stay paired, as gtest aborts when a second capture starts while
    // one is open.
    testing::internal::CaptureStdout();
    printStatement(statement);
    return testing::internal::GetCapturedStdout();
}

TEST(Parser, ReportsTheFirstErrorAndItsPlace) {
    using namespace std::string_literals;
    // These four alternatives are spelled out in the message; where more tokens would fit, as
    // after "SELECT", it names just the unexpected one.
    const std::string literal = ", expecting STRING or FLOATVAL or INTVAL or '?'";
    const struct {
        std::string text, unexpected;
        int column, line = 0;
    } cases[] = {
        {"", "$end", 0},
        {"SELECT a", "$end, expecting FROM", 7},
        {"SELECT FROM t", "FROM", 7},
        {"SELECT date FROM t", "DATE", 7},
        {"SELECT CAST(a AS DATE) FROM t", "DATE, expecting IDENTIFIER", 17},
        {"SELECT CAST(a AS varchar(10)) FROM t", "')', expecting ','", 27},
        {"SELECT CASE WHEN a = 1 THEN 'x' END FROM t", "END, expecting WHEN", 32},
        {"SELECT a FROM t WHERE (a = 1", "$end, expecting AND or OR or ')'", 27},
        {"UPDATE t SET a = b", "IDENTIFIER" + literal, 17},
        {"INSERT INTO t VALUES (-1)", "'-'" + literal, 22},
        {"INSERT INTO t VALUES (NULL)", "NULL" + literal, 22},
        {"SELECT a FROM t1 JOIN t2 JOIN t3 ON a = b", "JOIN, expecting ON", 25},
        {"SELECT a FROM t UNION SELECT a FROM t UNION SELECT a FROM t", "UNION, expecting $end", 38},
        {"SELECT DISTINCT TOP 5 a FROM t", "TOP", 16},
        {"SELECT NOW() FROM t", "')'", 11},
        {"SELECT a.* FROM t", "'*', expecting IDENTIFIER", 9},
        {"SELECT a FROM t WHERE a < b < c", "'<'", 28},
        {"SELECT {fn UCASE(a)} FROM t", "'{'", 7},
        {"SELECT a FROM t;;", "';', expecting $end", 16},
        {"SELECT a -- note\n  FROM\r\n  WHERE", "WHERE, expecting IDENTIFIER or STRING or '('", 2, 2},
        {"SELECT a FROM [t]", "$end, expecting IDENTIFIER or STRING or '('", 14},
        // SQLite would read the table t of the database s.
        {"SELECT a FROM s.t", "'.'", 15},
        // The text before each of these is a complete statement, but not the one that was meant.
        {"SELECT a FROM t WHERE a != 1", "$undefined", 24},
        {"DELETE FROM t\0 WHERE a = 1"s, "$undefined", 13},
        {"SELECT a FROM t WHERE a 'open", "$undefined", 24},
        {"SELECT a FROM caf\xC3\xA9", "$undefined", 17},
        {"SELECT SUM(a * 1e3) FROM t", "IDENTIFIER", 16},
        {"SELECT \"a\"\"b\" FROM t", "IDENTIFIER", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = SQLParser::parseSQLString(c.text);
        EXPECT_FALSE(result->isValid());
        // Statements completed before the error are dropped too: "SELECT a FROM t;;" leaves none.
        EXPECT_EQ(result->size(), 0U);
        EXPECT_EQ(result->getErrorMessage(), "syntax error, unexpected " + c.unexpected);
        EXPECT_EQ(result->getErrorColumn(), c.column);
        EXPECT_EQ(result->getErrorLine(), c.line);
    }
}

// A whole number may exceed 32 bits and stay an integer; twenty nines exceed 64 bits and become
// the double 1e20. A text in single quotes arrives as a column reference, because the parser does
// not decide whether it names a column. Quotes keep DATE from being a keyword, and Selected is not
// cut after SELECT.
TEST(Parser, ReadsValuesAsWritten) {
    const auto query =
        select("sElEcT 00012, 99999999999, 99999999999999999999, 12., .5, 'it''s\r\n', \"DATE\", Selected FROM s");
    const ExprList& items = query.selectList;
    EXPECT_EQ(items[0]->intValue, 12);
    EXPECT_EQ(items[1]->intValue, 99999999999);
    EXPECT_EQ(items[2]->doubleValue, 1e20);
    EXPECT_EQ(items[3]->doubleValue, 12.0);
    EXPECT_EQ(items[4]->floatValue, 0.5F);
    EXPECT_EQ(items[5]->name, "it's\r\n");
    EXPECT_TRUE(items[5]->isType(EXPR_COLUMN_REF));
    EXPECT_EQ(items[6]->name, "DATE");
    EXPECT_EQ(items[7]->name, "Selected");
    EXPECT_EQ(query.from->name, "s");
}

TEST(Parser, GroupsOperators) {
    // NOT binds more loosely than = but more tightly than IN: "NOT a = b" negates the comparison,
    // while "NOT a IN (b)" looks up the negated a. "a NOT IN (b)" is a NOT around an IN, whereas
    // NOT LIKE has an operator of its own. Comparisons group from the left, yet LIKE takes all of
    // "b = c" as its pattern.
    const std::pair<const char*, const char*> cases[] = {
        {"- a * b", "(13 (* a b))"},
        {"- a + b", "(+ (13 a) b)"},
        {"NOT a = b", "(12 (= a b))"},
        {"NOT a IN (b)", "(11 (12 a))"},
        {"a NOT IN (b)", "(12 (11 a))"},
        {"NOT a NOT IN (b)", "(12 (11 (12 a)))"},
        {"NOT a NOT IN (SELECT 1 FROM u) AND c", "(9 (12 (11 (12 a))) c)"},
        {"NOT a NOT LIKE b", "(12 (8 a b))"},
        {"a LIKE b = c", "(7 a (= b c))"},
        {"a < b = c", "(= (< a b) c)"},
        {"a + b IS NULL", "(14 (+ a b) null)"},
        {"a < b IS NOT NULL", "(< a (15 b null))"},
        {"a - b - c * d ^ e", "(- (- a b) (* c (^ d e)))"},
        {"a OR b AND c", "(10 a (9 b c))"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(grouping(*select(std::string("SELECT 1 FROM t WHERE ") + text).where), expected) << text;
    }
}

TEST(Parser, BuildsTheOtherStatements) {
    const auto result = SQLParser::parseSQLString(
        "CREATE TABLE IF NOT EXISTS t (a INT, b DOUBLE, c TEXT); CREATE TABLE u FROM TBL FILE 'u.tbl';"
        "CREATE VIEW v (x) AS (SELECT a FROM t); IMPORT FROM CSV FILE 'in.csv' INTO t; INSERT INTO t (a, c) VALUES (1, "
        "'x');"
        "UPDATE t SET a = 2, c = 'y' WHERE b = 1; DELETE FROM t\r\nWHERE a = 1; TRUNCATE t; DROP VIEW v;"
        "DEALLOCATE PREPARE p; EXECUTE p (1, 2.5);");
    // Must stop the test on failure, since the calls below index the statements by position.
    ASSERT_EQ(result->size(), 11U) << result->getErrorMessage();
    int next = 0;
    // The argument serves only to deduce the type. Each call moves on by one statement, so the
    // calls must follow the order of the text, and a statement of another type throws in the cast.
    const auto take = [&]<typename T>(const T&) -> const T& {
        return dynamic_cast<const T&>(*result->getStatement(next++));
    };

    const auto& table = take(CreateStatement());
    EXPECT_TRUE(table.ifNotExists);
    EXPECT_EQ(table.columns.at(1).kind, COLUMN_DOUBLE);
    EXPECT_EQ(take(CreateStatement()).filePath, "u.tbl");
    EXPECT_EQ(take(CreateStatement()).select->from->name, "t");
    EXPECT_EQ(printed(&take(ImportStatement())), "ImportStatment\n\tin.csv\n\tt\n");
    EXPECT_EQ(printed(&take(InsertStatement())),
              "InsertStatment\n\tt\n\tColumns\n\t\ta\n\t\tc\n\tValues\n\t\t1  \n\t\tx\n");
    EXPECT_TRUE(take(UpdateStatement()).updates.at(1).value->isType(EXPR_LITERAL_STRING));
    EXPECT_TRUE(take(DeleteStatement()).where);
    // TRUNCATE arrives as a DELETE without a condition, and DEALLOCATE PREPARE further down as a
    // DROP of its own kind.
    EXPECT_FALSE(take(DeleteStatement()).where);
    EXPECT_EQ(take(DropStatement()).kind, DROP_VIEW);
    EXPECT_EQ(take(DropStatement()).kind, DROP_PREPARED_STATEMENT);
    EXPECT_EQ(take(ExecuteStatement()).parameters.size(), 2U);
}

TEST(Parser, NumbersThePlaceholdersOfAPreparedStatement) {
    const auto result = SQLParser::parseSQLString("PREPARE p { SELECT ?, ? FROM t; SELECT b FROM u WHERE c = ? }");
    const auto& prepare = only<PrepareStatement>(result);
    ASSERT_EQ(prepare.query->size(), 2U);
    EXPECT_EQ(prepare.placeholders.size(), 3U);
    // Numbering starts at 0 and runs on across the statements in the braces, so the third
    // placeholder has 2. In the plain SELECT below, the only placeholder holds 8 instead, so this
    // numbering belongs to PREPARE.
    EXPECT_EQ(dynamic_cast<const SelectStatement&>(*prepare.query->getStatement(1)).where->operand2->intValue, 2);
    EXPECT_EQ(select("SELECT ? FROM t").selectList[0]->intValue, 8);
}

TEST(Parser, BoundsNesting) {
    const auto nested = [](int levels) {
        return SQLParser::parseSQLString("SELECT a FROM t WHERE " + repeated("(", levels) + "a = 1" +
                                         repeated(")", levels));
    };
    // Pins the exact edge: 189 levels parse and 190 do not. The half million shows that far deeper
    // input ends in the same error instead of using up the call stack.
    EXPECT_TRUE(nested(189)->isValid());
    EXPECT_EQ(nested(190)->getErrorMessage(), "memory exhausted");
    EXPECT_EQ(nested(500000)->getErrorMessage(), "memory exhausted");
}

// The table, condition and limit come from the innermost SELECT along the first source, so a WHERE
// or LIMIT outside a subquery does not count. LIMIT 3 wins over TOP 10. For "t, u" no single table
// is found and the name stays empty.
TEST(StatementCheck, FindsTheTableItsConditionAndItsLimit) {
    const struct {
        const char *text, *table, *where;
        int limit;
    } cases[] = {
        {"SELECT * FROM MyView AS v", "MyView", "", 0},
        {"SELECT TOP 10 * FROM 'It''s' WHERE x = y", "It's", "(= x y)", 10},
        {"SELECT TOP 10 * FROM v LIMIT 3 OFFSET 1", "v", "", 3},
        {"SELECT a FROM (SELECT a FROM v WHERE y = z LIMIT 5) s WHERE a = b", "v", "(= y z)", 5},
        {"SELECT a FROM (SELECT a FROM v) s WHERE a = b LIMIT 5", "v", "", 0},
        {"SELECT a FROM v m JOIN Other o ON m.k = o.k WHERE a = b", "v", "(= a b)", 0},
        {"SELECT a FROM (SELECT a FROM v) m JOIN Other o ON m.a = o.k", "v", "", 0},
        {"SELECT a FROM t, (SELECT a FROM v) s", "v", "", 0},
        {"SELECT a FROM t, u", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto original = std::make_unique<SelectStatement>(select(c.text));
        ASSERT_TRUE(original->Parse(nullptr));
        // Copied after Parse has filled the fields. The copy must point to a condition in its own
        // tree; destroying the original before the reads below would expose a pointer left behind.
        const SelectStatement copy = *original;
        EXPECT_TRUE(!copy.innerWhere || copy.innerWhere != original->innerWhere);
        original.reset();
        EXPECT_EQ(copy.tableName, c.table);
        EXPECT_EQ(copy.innerWhere ? grouping(*copy.innerWhere) : "", c.where);
        EXPECT_EQ(copy.rowLimit, c.limit);
    }
}

TEST(StatementCheck, RefusesAGroupingPositionBeyondTheSelectList) {
    // Positions above the length of the select list are refused in GROUP BY; 0 passes, and ORDER
    // BY is not checked. In the next query the subquery is at fault, with position 4 for three
    // columns.
    EXPECT_TRUE(select("SELECT a FROM t GROUP BY 0, 1 ORDER BY 5").Parse(nullptr));

    auto query = select("SELECT * FROM (SELECT a, b, c FROM t GROUP BY 4) s");
    EXPECT_FALSE(query.Parse(nullptr));
    EXPECT_EQ(query.errorMessage, "ERR_SQL_GROUPBY_INDEX");
    // Checking again replaces the message. Without a source of messages it is the bare code, with
    // one it is a sentence naming the 3 columns.
    EXPECT_FALSE(query.Parse(English().get()));
    EXPECT_THAT(query.errorMessage, HasSubstr("3"));
}

// Holds whatever cannot be answered row by row. An aggregate counts even inside other calls and in
// lower case, and LIMIT 0 counts as a limit.
TEST(Walk, TellsWhichStatementsNeedTheWholeView) {
    for (const char* text : {"* FROM t GROUP BY a", "* FROM t ORDER BY a", "1 + ABS(sum(a)) FROM t", "max(a) FROM t",
                             "group_concat(a) FROM t", "DISTINCT a FROM t", "TOP 1 a FROM t", "a FROM t LIMIT 0",
                             "a FROM t EXCEPT SELECT a FROM u", "a FROM t JOIN u ON 1", "a FROM (SELECT a FROM t)",
                             "a FROM t WHERE a = 1 OR a IN (SELECT a FROM u)"}) {
        EXPECT_TRUE(needsWholeView(select(std::string("SELECT ") + text))) << text;
    }
    // max with two arguments compares values within one row, so it is no aggregate.
    EXPECT_FALSE(needsWholeView(select("SELECT *, max(a, b), UCASE(c) FROM t x WHERE a IN (1, 2)")));
}

TEST(Printers, WriteAnOutline) {
    const auto query = select("SELECT a, 2, 0.5 h FROM t WHERE a = 1 ORDER BY a DESC LIMIT 5");
    EXPECT_EQ(
        printed(&query),
        "SelectStatement\n\tFields:\n\t\ta\n\t\t2  \n\t\t0.500000\n\t\t\tAlias\n\t\t\t\th\n\tSources:\n\t\tt\n"
        "\tSearch Conditions:\n\t\t=\n\t\t\ta\n\t\t\t1  \n\tOrderBy:\n\t\ta\n\t\tdescending\n\tLimit:\n\t\t5  \n");
    // A statement without a source or condition must print too, with just the two headings that
    // are always written.
    const SelectStatement empty;
    EXPECT_EQ(printed(&empty), "SelectStatement\n\tFields:\n\tSources:\n");
}

TEST(Parser, NothingRecursesAlongALongChain) {
    // The ORs form a tree 100000 levels deep. Parsing, copying, walking, printing and finally
    // destroying it must each manage without a call per level.
    auto query = select("SELECT a FROM t WHERE a = 0" + repeated(" OR a = 1", 100000));
    std::vector<Expr*> conditions;
    whereClauseToList(query.where.get(), conditions);
    ASSERT_EQ(conditions.size(), 100001U);
    // The list keeps the order of the text, so the comparison with 0 comes first.
    EXPECT_EQ(conditions.front()->operand2->intValue, 0);
    EXPECT_FALSE(needsWholeView(query));
    EXPECT_THAT(printed(&query), HasSubstr("..."));
}

}  // namespace
}  // namespace sql
