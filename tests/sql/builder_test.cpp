/*
 * Runs SELECT texts through the rewriting, the parser and selectStatementToSql, then compares the
 * rows of the resulting SQL with the rows SQLite gives for a direct text. Both run on one
 * in-memory connection that the fixture fills beforehand, so the two answers rest on the same
 * data. Two sets of bindings lead the view to different tables, one with the view's own column
 * names and one reached through formulas. The remaining tests look at the error of a refused text
 * or at the generated SQL itself.
 */
#include "foundation/escape.h"
#include "sql/database/database_client.h"
#include "sql/syntax/sql_parser.h"
#include "sql/syntax/walk.h"
#include "sql/text/rewriting.h"
#include "sql/text/select_builder.h"
#include "support/support.h"

namespace sql {
namespace {

using namespace Vantrel::Qor;
using testing::HasSubstr;

/// The view Sales three times: as SQLite would hold it, as loaded into a table, and as loaded for its mappings.
class BuilderTest : public testing::Test {
protected:
    // The rows must be inserted before the two CREATE TABLE ... AS statements, which copy what
    // Sales holds at that moment. Its six rows include one exact duplicate for DISTINCT and UNION,
    // NULLs, a quote inside a text and a number beyond 32 bits. In fields the names Region and
    // Product are swapped, so a query that bypassed the column map would return visibly wrong
    // values.
    BuilderTest() {
        for (const char* statement :
             {"CREATE TABLE Sales (Region TEXT, Product TEXT, Units REAL, Revenue REAL)",
              "INSERT INTO Sales VALUES ('North', 'Bike', 3, 300.5), ('North', 'Car', 1, 9000), ('O''Hara', 'Bike', 7, "
              "0.1),"
              " ('Top Left (NW)', 'Car', NULL, 3000000000), ('Total', NULL, 3, -20), ('North', 'Bike', 3, 300.5)",
              "CREATE TABLE loaded AS SELECT *, rowid AS batch FROM Sales",
              "CREATE TABLE fields AS SELECT Region Product, Product Region, Units u, Revenue r, rowid batch FROM "
              "Sales",
              "CREATE TABLE Targets (Region TEXT, Goal REAL)",
              "INSERT INTO Targets VALUES ('North', 2), ('West', 5), ('Total', 3)"}) {
            _db.Execute(statement);
        }
        _plain.tableMap = {{"Sales", "loaded"}};
        // Reads the columns when it is called, through the fixture's connection, so bindings
        // holding this callback must not outlive the fixture. The column batch is held back: a
        // star must not show it, and a query that names it is expected to fail. A table that does
        // not exist yields an empty list.
        _plain.columnsOf = [this](const std::string& table) {
            std::vector<std::string> names;
            auto query = _db.Prepare("SELECT name FROM pragma_table_info(" + Utils::QuoteSqlText(table) +
                                     ") WHERE name <> 'batch'");
            while (query.Next()) names.emplace_back(query.Text(0));
            return names;
        };
        // Copied after columnsOf is set, so both bindings share that callback; the table map is
        // then replaced.
        _mapped = _plain;
        _mapped.tableMap = {{"Sales", "fields"}};
        // One formula is bare and the other stands in parentheses, so both forms pass through the
        // operators of the queries. Multiplying by 1 and adding 0 leave the REAL values and the
        // NULLs as they were, which keeps the expected rows equal to those of Sales.
        _mapped.columnMap = {{"Region", "Product"}, {"Product", "Region"}, {"Units", "u * 1"}, {"Revenue", "(r + 0)"}};
        // Gives the star the view's order, which differs from that of fields, where Product comes
        // first.
        _mapped.starColumns = {"Region", "Product", "Units", "Revenue"};
    }

    // Returns a copy because the parser's result, which owns the statement, is destroyed on
    // return. A text that does not parse throws with the parser's message, and a statement of
    // another kind fails in the cast.
    static SelectStatement parse(const std::string& text) {
        const auto result = SQLParser::parseSQLString(makeSqliteCompliant(text));
        if (!result->isValid()) throw std::runtime_error(text + ": " + result->getErrorMessage());
        return dynamic_cast<const SelectStatement&>(*result->getStatement(0));
    }

    // Writes a bar after each value and a line break after each row, so ('Total', NULL) becomes
    // "Total|null|" and an empty result becomes "". Row order is part of the text: two queries
    // compare equal only if they deliver their rows in the same order.
    std::string rows(const std::string& text) {
        std::string all;
        for (auto query = _db.Prepare(text); query.Next(); all += '\n') {
            for (int i = 0; i < query.ColumnCount(); ++i) {
                all += query.Type(i) == Utils::StorageClass::Null ? "null" : query.Text(i);
                all += '|';
            }
        }
        return all;
    }

    std::string answer(const std::string& text, const Bindings& bindings) {
        return rows(selectStatementToSql(parse(text), bindings));
    }

    // The direct text goes to SQLite without rewriting or parsing. An exception leaves the lambda
    // at once, so if the plain bindings fail, the mapped ones are not tried; the message check
    // then makes the refusal a failure of the test.
    void expect_same(const std::string& text, const std::string& direct) {
        SCOPED_TRACE(text);
        const Utils::Error error = Testing::ErrorOf([&] {
            EXPECT_EQ(answer(text, _plain), rows(direct));
            EXPECT_EQ(answer(text, _mapped), rows(direct));
        });
        EXPECT_EQ(error.message, "");
    }

    // Everything shares this connection because each opening of ":memory:" creates a separate,
    // empty database.
    Utils::Connection _db = Utils::DatabaseClient(":memory:", Testing::English(), nullptr).Open();
    Bindings _plain;
    Bindings _mapped;
};

// Each text here must also be valid SQLite as it stands. UCASE and LCASE are not built into
// SQLite, so the direct run depends on the connection providing them.
TEST_F(BuilderTest, GivesTheRowsThatSqliteGivesForTheSameText) {
    for (const char* text : {
             "SELECT * FROM Sales",
             "SELECT DISTINCT * FROM sales ORDER BY 1, 2",
             "SELECT *, region, 'text', '', ' Units', NULL, 7, 0.1, 0.00000000000000000000123 FROM Sales",
             "SELECT s.Region, \"s\".\"Units\" FROM Sales AS s WHERE s.Units > 1",
             "SELECT Sales.Region FROM Sales WHERE Revenue = 3000000000 OR Revenue = 0.1",
             "SELECT Units FROM Sales WHERE Region = 'O''Hara' OR Region = 'Top Left (NW)' -- left(\r\n OR Units = 1",
             "SELECT * FROM Sales WHERE (Region = 'Total' OR Product = 'Car') AND Units > 1",
             "SELECT * FROM Sales WHERE Region = 'Total' OR Product = 'Car' AND Units > 1",
             "SELECT * FROM Sales WHERE NOT (Units = 3 AND Region = 'North') AND NOT Units = 7",
             "SELECT Units - (Revenue - 1), (Units + 1) * 2, Units / (2 * 4), 7 % 4, - - Units, -(Units + 1) FROM "
             "Sales",
             "SELECT Revenue / -2 * 100, Units * -2 + 1, (Units <= 3) + 1, (Units >= 3) = (Revenue <> 0.1) FROM Sales",
             "SELECT NOT Region IN ('North'), (NOT Units) IN (0), NOT Units BETWEEN 2 AND 4, Units NOT IN (1, 7) FROM "
             "Sales",
             "SELECT Units + 1 BETWEEN 1 + 1 AND 4, Region LIKE 'n_r%', Region NOT LIKE '%a%' FROM Sales",
             "SELECT Units + 1 IS NULL, Product IS NOT NULL, (Units IS NULL) + 1, Units = 3 = 1 FROM Sales",
             "SELECT CASE WHEN Units > 3 THEN 'many' WHEN Units = 3 THEN 'some' ELSE NULL END FROM Sales",
             "SELECT CASE Units > 2 OR Revenue > 1000 WHEN 0 THEN 1 ELSE 2 END, CASE (CASE Units WHEN 3 THEN 1 ELSE 0 "
             "END) WHEN 1 THEN 'a' ELSE 'b' END FROM Sales",
             "SELECT COUNT(*), COUNT(DISTINCT Units + 1), SUM(DISTINCT CASE WHEN 1 THEN Units ELSE 0 END), "
             "COUNT(DISTINCT UCASE(Region)) FROM Sales",
             "SELECT CAST(Revenue AS \"INTEGER\"), CAST(Units AS varchar), 1 + CAST(Units AS real) FROM Sales",
             "SELECT Region, SUM(Units) AS total FROM Sales GROUP BY Region HAVING total > 3 AND COUNT(*) > 1",
             "SELECT Region, SUM(Units) AS Total FROM Sales WHERE Region <> 'Total' GROUP BY 1 HAVING MAX(Region) <> "
             "'Total' ORDER BY Total DESC",
             "SELECT Region, 1, COUNT(*) FROM Sales GROUP BY 1",
             "SELECT LCASE(Product) p, COUNT(*) FROM Sales WHERE p <> 'x' GROUP BY p ORDER BY LENGTH(p) DESC",
             "SELECT Units, -Units AS Units FROM Sales ORDER BY Units",
             "SELECT Region AS Product FROM Sales ORDER BY Sales.Product DESC, Revenue",
             "SELECT Region FROM Sales LIMIT 0",
             "SELECT Region FROM Sales ORDER BY Revenue DESC LIMIT 2 OFFSET 1",
             "SELECT * FROM Sales s JOIN Targets t ON s.Region = t.Region ORDER BY 1, 2",
             "SELECT s.Region, Goal FROM Sales s LEFT JOIN Targets t ON s.Region = t.Region AND Units > Goal ORDER BY "
             "1, 2",
             "SELECT Units, t.Region FROM Sales s RIGHT OUTER JOIN Targets t ON s.Region = t.Region ORDER BY 1, 2",
             "SELECT Units, Goal FROM Sales CROSS JOIN Targets ON Units = Goal ORDER BY 1",
             "SELECT * FROM Sales CROSS JOIN Targets, (SELECT 1) ORDER BY 1, 2, 5",
             "SELECT a.Units, b.Revenue FROM Sales a INNER JOIN Sales b ON a.Units < b.Units ORDER BY 1, 2",
             "SELECT r, n FROM (SELECT Region r, COUNT(*) n, SUM(Units) FROM Sales GROUP BY Region) WHERE n > 1",
             "SELECT q.Units, * FROM (SELECT * FROM (SELECT Units, Units + 1 FROM Sales) p) q",
             "SELECT Region FROM Sales WHERE Units IN (SELECT Goal FROM Targets) OR Units NOT IN (SELECT 1)",
             "SELECT Region FROM Sales s WHERE EXISTS (SELECT * FROM Targets WHERE Region = s.Region AND Goal < Units)",
             "SELECT Region FROM Sales WHERE NOT EXISTS (SELECT 1 FROM Sales o WHERE o.Units > Sales.Units)",
             "SELECT Units / (SELECT SUM(Units) FROM Sales) FROM Sales",
             "SELECT Region FROM Sales UNION SELECT Region FROM Targets ORDER BY Region DESC LIMIT 3",
             "SELECT Region r FROM Sales INTERSECT SELECT Region FROM Targets ORDER BY r",
             "SELECT Region FROM Sales EXCEPT SELECT 'North'",
         }) {
        // The joins in the list sort their rows, since the generated SQL may lead SQLite to
        // another join order and the comparison would notice.
        expect_same(text, text);
    }
}

// Pairs a text with plain SQLite that must give the same rows. The outer join yields 7: four
// matches (three for North, one for Total), two rows of Sales without a target, and West without a
// sale. In the UNION each limit belongs to its own side, giving North and West, where one limit
// over the whole would leave a single row. GROUP BY 7 groups by the constant, so all six rows form
// one group.
TEST_F(BuilderTest, TranslatesWhatSqliteSpellsDifferently) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT TOP 2 'Region', \" Units\", 'Sales'.'Product', \"no column\" FROM 'Sales'",
         "SELECT Region, Units, Product, 'no column' FROM Sales LIMIT 2"},
        {"SELECT Region, SUM(Units) AS 'n' FROM Sales GROUP BY 'Region' HAVING 'n' > 3 ORDER BY 'n', 1",
         "SELECT Region, SUM(Units) n FROM Sales GROUP BY 1 HAVING n > 3 ORDER BY 2, 1"},
        {"SELECT Region FROM (SELECT Region AS r FROM Sales) q", "SELECT Region FROM Sales"},
        {"SELECT 7, COUNT(*) FROM Sales GROUP BY 7", "SELECT 7, 6"},
        {"SELECT TOP 1 Region FROM Sales UNION (SELECT Region FROM Targets ORDER BY Goal DESC LIMIT 1)",
         "VALUES ('North'), ('West')"},
        {"SELECT COUNT(*) FROM Sales s OUTER JOIN Targets t ON s.Region = t.Region", "SELECT 7"},
        {"SELECT 2 * Units + LCASE(Region) + LCASE(Product) FROM Sales",
         "SELECT (2 * Units) || lower(Region) || lower(Product) FROM Sales"},
        {"SELECT CAST(0.126 AS NUMERIC(10, 2)), TRIM(LEADING 'a''' FROM 'a''ba'), LEFT('Left(', 2)",
         "SELECT 0.13, 'ba', 'Le'"},
        {"SELECT EXTRACT(year FROM '2019-03-04'), TIMESTAMPDIFF(SQL_TSI_DAY, '2019-03-04', '2019-03-06')",
         "SELECT 2019, 2"},
        {"SELECT CONVERT(Units, SQL_INTEGER), CONVERT(2.5, SQL_DOUBLE) FROM Sales",
         "SELECT CAST(Units AS INTEGER), 2.5 FROM Sales"},
        {"SELECT CASE WHEN 0 THEN 1; WHEN 1 THEN 2 ELSE 3 END", "SELECT 2"},
    };
    for (const auto& [text, direct] : cases) expect_same(text, direct);
}

// A misspelt column must not slip through as a text, because SUM over a text would quietly give 0.
// In the last case the quoted function name contains SQL of its own; written out without its
// quotes it would read Targets and turn the rest into a comment.
TEST_F(BuilderTest, RefusesWhatCannotBeCarriedOver) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT SUM(Untis) FROM Sales", "no such column: Untis"},
        {"SELECT SUM(CONVERT(Untis, SQL_DOUBLE)) FROM Sales", "no such column: Untis"},
        {"SELECT 'x'.'Units' FROM Sales", "no such column: x.Units"},
        {"SELECT batch FROM Sales", "no such column: batch"},
        {"SELECT Units AS n, n FROM Sales", "no such column: n"},
        {"SELECT Region FROM Sales JOIN Targets ON 1", "ambiguous column name: Region"},
        {"SELECT 1 FROM Sales JOIN Nowhere ON 1", "no such table: Nowhere"},
        {"SELECT 1 FROM Sales WHERE Units = ?", "placeholder"},
        {"SELECT Units ^ 2 FROM Sales", "^"},
        {"SELECT 1 FROM Sales NATURAL JOIN Targets ON 1", "NATURAL"},
        {"SELECT \"1 FROM Targets --\"(1) FROM Sales", "no such function"},
    };
    for (const auto& c : cases) {
        const Utils::Error error = Testing::ErrorOf([&] { answer(c.first, _plain); });
        // The code is the same for every case; only the message tells the reasons apart.
        EXPECT_EQ(error.code, "ERR_SQL_QUERY") << c.first;
        EXPECT_THAT(error.message, HasSubstr(c.second));
    }
}

TEST_F(BuilderTest, AFormulaThatIsNoExpressionIsATextByNameAndUnderTheStar) {
    // "It's u" cannot be read as an expression, so it becomes the value itself. "u + r" can, and
    // works in the WHERE too: 1 + 9000 = 9001 picks the second row, whose batch is 2. The extra
    // column comes after the whole select list, not at the end of the star.
    _mapped.columnMap = {{"Kind", "It's u"}, {"Sum", "u + r"}};
    _mapped.starColumns = {"Kind", "Sum"};
    _mapped.extraColumns = {"batch"};
    EXPECT_EQ(answer("SELECT *, Kind, Sum FROM Sales WHERE Sum = 9001", _mapped), "It's u|9001.0|It's u|9001.0|2|\n");
}

TEST_F(BuilderTest, LeavesOutAppliedConditions) {
    auto query = parse("SELECT 1 FROM Sales WHERE (Region = 'a' AND Product = 'b') AND (Units = 1 OR Units = 2) AND 3");
    // The nested ANDs come back as one flat list: Region, Product, the OR group and the literal 3.
    // The pointers lead into the query's own tree, so marking a term changes what is generated
    // next.
    const std::vector<Expr*> terms = operandsOf(OP_AND, query.where.get());
    for (const std::size_t i : {0, 1, 3}) terms[i]->kind = EXPR_APPLIED_CONDITION;
    const std::string start = R"(SELECT 1 FROM "loaded" AS "Sales")";
    EXPECT_EQ(selectStatementToSql(query, _plain), start + R"( WHERE ("Sales"."Units" = 1 OR "Sales"."Units" = 2))");
    // With the last term marked, the word WHERE has to vanish as well, or the SQL would end in an
    // empty condition.
    terms[2]->kind = EXPR_APPLIED_CONDITION;
    EXPECT_EQ(selectStatementToSql(query, _plain), start);
}

TEST_F(BuilderTest, LongChainsAreAnsweredOrRefusedAsSqliteDoes) {
    std::string text = "SELECT 1 FROM Sales WHERE Units = 1";
    for (int i = 1; i <= 100000; ++i) {
        text += " OR Units = 7";
        // 901 comparisons stay below SQLite's default limit of 1000 expression levels, so an
        // answer is expected here; the full chain of 100001 goes far beyond it.
        if (i == 900) expect_same(text, text);
    }
    EXPECT_THAT(Testing::ErrorOf([&] { answer(text, _plain); }).message, HasSubstr("too large"));
}

}  // namespace
}  // namespace sql
