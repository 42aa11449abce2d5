/*
 * Sends SQL statements through the query fixture and checks the JSON document that comes back:
 * column names and types, cells, the error object and the pieces in which it is written. Query
 * gives the answer as a document with its parts taken out, RowsOf and FailureOf cover a success
 * and a refusal, and Expected supplies the rows to compare with. The tests share the fixture's
 * state, such as defn, columns, config and context, so a change to it has to come before the
 * statement that should feel it. The Confinement test at the end checks which tables a statement
 * may reach.
 */
#include "foundation/format.h"
#include "foundation/strings.h"
#include "query_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The tail of a successful document. Its last brace closes the document and not the error object,
// so an expected text puts it right after the comma that follows Results.
const std::string kSuccess =
    R"("ErrorInfo" : {"Success":true,"ErrorCode":"","Details":"","Message":"","Method":"","StackTrace":""}})";
// Starts with a blank, so it can be appended to a select list. The three conditions leave a single
// row, whose Units are 43 and whose Revenue is 1956.5, and many expected values below rest on
// that.
const std::string kOneRow = " FROM Sales WHERE Region = 'France' AND Product = 'Helmet' AND Year = 2018";

// Keeps what each Write call delivers as a piece of its own, so that a test can see where the
// document was divided and not just what it says in total.
struct Recorder : OutputStream {
    void Write(const char* data, std::size_t size) override {
        // Thrown before the piece is stored, so the number of pieces stays at failAt and any later
        // write to the same recorder fails as well.
        if (pieces.size() == failAt) throw std::range_error("the client has gone");
        pieces.emplace_back(data, size);
    }
    void Flush() override { flushed = pieces.size(); }

    std::vector<std::string> pieces;
    // The number of pieces that had arrived at the latest Flush, not the number of flushes. If it
    // equals pieces.size(), nothing was written after that flush.
    std::size_t flushed = 0;
    // Counts from 0, so 0 refuses the very first write. The default is a number of pieces that no
    // test reaches.
    std::size_t failAt = SIZE_MAX;
};

using Document = QueryFixture;

TEST_F(Document, IsWrittenCharacterForCharacter) {
    // The documents are compared whole, so blanks count too: the failure at the end has them after
    // its first brace and after "Results":, a success has not. The view keeps the statement's
    // spelling, sales, beside the cube's own name, Sales. A SELECT without FROM is answered from
    // its text alone, which is why UCASE('b') gives the cell "UCASE" and the type Unknown.
    const std::pair<std::string, std::string> cases[] = {
        {"SELECT Product, Revenue AS r FROM sales WHERE Region = 'France' AND Year = 2018 AND Units BETWEEN 43 AND 65",
         R"({"Results":{"CubeName":"Sales","ViewName":"sales","Columns":[{"Name":"Product","DataType":"String","ColumnType":"Column"},)"
         R"({"Name":"r","DataType":"Numeric","ColumnType":"Alias"}],"Rows":[[{"Value":"Helmet"},{"Value":1956.5}],)"
         R"([{"Value":"Lock [Pro]"},{"Value":1633.5}],[{"Value":"27\" Wheel"},{"Value":5200.0}]]},)" +
             kSuccess},
        {"SELECT 1, 'a', UCASE('b');",
         R"({"Results":{"CubeName":"","ViewName":"","Columns":[{"Name":"1","DataType":"Numeric","ColumnType":"Column"},)"
         R"({"Name":"","DataType":"String","ColumnType":"Column"},{"Name":"Expr 1","DataType":"Unknown","ColumnType":"Expression"}],)"
         R"("Rows":[[{"Value":1},{"Value":"a"},{"Value":"UCASE"}]]},)" +
             kSuccess},
        {"CREATE TABLE t (a INT)", R"({"Results":{"CubeName":"","ViewName":"","Columns":[],"Rows":[]},)" + kSuccess},
        {"SELECT * FROM 'No \"such\"'",
         R"({ "Results": {"CubeName":"","ViewName":"","Columns":[],"Rows":[]},"ErrorInfo" : {"Success":false,"ErrorCode":"",)"
         R"("Details":"","Message":"View [No \"such\"] not found.","Method":"","StackTrace":""}})"},
    };
    for (const auto& [sql, document] : cases) EXPECT_EQ(Query(sql).text, document);

    // From here on the host supplies no definition. A select list of constants and plain names is
    // still answered, in one row in which Region stands for itself as a text. Anything that could
    // change the number of rows has to be refused, since nothing is known about the rows.
    defn = nullptr;
    EXPECT_THAT(Query("SELECT 7 FROM Sales").text, HasSubstr(R"("CubeName":"","ViewName":"Sales")"));
    EXPECT_THAT(RowsOf("SELECT 7, Region FROM Sales"), ElementsAre("7|Region"));
    for (const char* condition : {" WHERE 0", " GROUP BY 1", " LIMIT 0", " LIMIT 1 OFFSET 1", " a JOIN Sales b ON 1"}) {
        EXPECT_THAT(FailureOf(std::string("SELECT 7 FROM Sales") + condition), HasSubstr("no definition"));
    }
    // The view's columns would be announced, with one cell that holds nothing of theirs.
    for (const char* sql : {"SELECT * FROM Sales", "SELECT 7, * FROM Sales"}) {
        EXPECT_THAT(FailureOf(sql), HasSubstr("no definition")) << sql;
    }
}

// A column is compared as name:type:kind. The number in "Expr n" counts the expressions without an
// alias and not the positions: LCASE(Region) l takes none, so Units + 1 in third place is Expr 2
// and CONVERT in eighth place is Expr 3. The constant 1.5 and the subquery have neither a name nor
// a kind.
TEST_F(Document, NamesAndTypesColumns) {
    EXPECT_THAT(
        Query("SELECT MAX(Units), LCASE(Region) l, Units + 1, 5 five, 1.5, (SELECT 1), units, CONVERT('2019-01-02', "
              "SQL_DATE)" +
              kOneRow)
            .columns,
        ElementsAre("Expr 1:Numeric:Expression", "l:String:Expression", "Expr 2:Unknown:Expression",
                    "five:Numeric:Alias", ":String:", ":String:", "units:Numeric:Column", "Expr 3:Date:Expression"));
    // The announced type is repeated in the document as the host spelled it. Under SELECT * the
    // cell of the boolean column stays the text "43.0", whereas the column selected by name turns
    // the same 43 into true.
    Announce({"Region:text", "Units:boolean"});
    EXPECT_THAT(
        Query("SELECT *" + kOneRow).text,
        HasSubstr(R"("DataType":"boolean","ColumnType":"Column"}],"Rows":[[{"Value":"France"},{"Value":"43.0"}]])"));
    EXPECT_THAT(RowsOf("SELECT Units" + kOneRow), ElementsAre("true"));
}

// Only the view's own column has its type, whatever a column is called; any other has the type of what it holds.
TEST_F(Document, TypesAColumnByWhatItHolds) {
    // These tables set a column's name or declared type against its contents: Units holds texts
    // here although the view's Units is a number, and Place is declared INT but receives 'fourth'.
    for (const char* sql :
         {"CREATE TABLE Notes (Region TEXT, Units TEXT, Rank INT)", "INSERT INTO Notes VALUES ('France', 'many', 1)",
          "INSERT INTO Notes VALUES ('Kenya', '1e3', 2)", "INSERT INTO Notes VALUES ('Japan', '#N/A', 3)",
          "CREATE TABLE Places (Region TEXT, Place INT)", "INSERT INTO Places VALUES ('Kenya', 'fourth')"}) {
        // Both calls are needed, one for the database behind the view and one for the reference,
        // because the joins below are run against both.
        RowsOf(sql);
        Expected(sql);
    }
    // The first 11 characters are " FROM Sales". The join with Places cuts them off with
    // substr(11) to reuse the conditions after a FROM clause of its own, so a change to this
    // beginning has to change that number too.
    const std::string helmet = " FROM Sales WHERE Product = 'Helmet' AND Year = '2019'";
    // The columns are compared in full, the text just as a part of the document, which lets a case
    // show its first rows and leave the rest to the comparison with SQLite.
    const struct {
        std::string sql;
        std::vector<std::string> columns;
        const char* text;  // Part of the document.
        // False for TRUNCATE, which plain SQLite does not know. Its expected cell is worked out by
        // hand: 728 / 3 is 242.666..., cut to 242.6 where rounding would give 242.7.
        bool inSqlite = true;
    } cases[] = {
        {"SELECT Units FROM (SELECT Region AS Units" + helmet + ") ORDER BY 1 LIMIT 3",
         {"Units:String:Column"},
         R"([[{"Value":"A;B"}],[{"Value":"Australia"}])"},
        {"SELECT n.Units, Rank FROM Sales s JOIN Notes n ON s.Region = n.Region WHERE s.Product = 'Helmet' AND "
         "s.Year = '2019' ORDER BY 2",
         {"Units:String:Column", "Rank:Numeric:Column"},
         R"([[{"Value":"many"},{"Value":1}],[{"Value":"1e3"},{"Value":2}],[{"Value":"#N/A"},{"Value":3}]])"},
        // A text in a column declared a number is still a text.
        {"SELECT p.Place FROM Sales s JOIN Places p ON s.Region = p.Region" + helmet.substr(11),
         {"Place:Numeric:Column"},
         R"([[{"Value":"fourth"}]])"},
        {"SELECT MAX(Units), MIN(u) FROM (SELECT Product AS Units, Units AS u FROM Sales)",
         {"Expr 1:String:Expression", "Expr 2:Numeric:Expression"},
         R"([[{"Value":"Road Bike"},{"Value":10.0}]])"},
        {"SELECT u, r FROM (SELECT x AS u, Region AS r FROM (SELECT Units AS x, Region FROM Sales)) WHERE r = 'Kenya' "
         "ORDER BY 1 LIMIT 1",
         {"u:Numeric:Column", "r:String:Column"},
         R"([[{"Value":11.0},{"Value":"Kenya"}]])"},
        {"SELECT Units" + helmet + " AND Region = 'Kenya' UNION SELECT Region" + helmet + " AND Region = 'Kenya'",
         {"Units:String:Column"},
         R"([[{"Value":"16.0"}],[{"Value":"Kenya"}]])"},
        {"SELECT Units" + helmet + " AND Region = 'Kenya' UNION SELECT Revenue" + helmet + " AND Region = 'Kenya'",
         {"Units:Numeric:Column"},
         R"([[{"Value":16.0}],[{"Value":728.0}]])"},
        {"SELECT Units" + helmet + " AND Region = 'Kenya' UNION SELECT NULL ORDER BY 1",
         {"Units:Numeric:Column"},
         R"([[{"Value":null}],[{"Value":16.0}]])"},
        {"SELECT CASE WHEN Units > 20 THEN 'many' ELSE 0 END AS c, CASE WHEN Units > 20 THEN Units ELSE NULL END" +
             helmet + " AND Region IN ('Kenya', 'France') ORDER BY 2",
         {"c:String:Expression", "Expr 1:Numeric:Expression"},
         R"([[{"Value":"0"},{"Value":null}],[{"Value":"many"},{"Value":48.0}]])"},
        {"SELECT TRUNCATE(Revenue / 3, 1)" + helmet + " AND Region = 'Kenya'",
         {"Expr 1:Numeric:Expression"},
         R"([[{"Value":242.6}])",
         false},
        {"SELECT (SELECT COUNT(*) FROM Sales) AS n, (SELECT MAX(Region) FROM Sales) AS m, (SELECT 1)" + helmet +
             " AND Region = 'Kenya'",
         {"n:Numeric:Expression", "m:String:Expression", ":String:"},
         R"([[{"Value":320},{"Value":"Österreich"},{"Value":"1"}]])"},
    };
    // Where branches or halves of a statement differ, the column takes a type that can hold both.
    // Units UNION Region is a String, so 16.0 is written as "16.0". Units UNION Revenue stays
    // Numeric, and so does Units UNION NULL, because a null has no type to add.
    for (const auto& c : cases) {
        const Answer answer = Query(c.sql);
        EXPECT_TRUE(answer.success) << c.sql << ": " << answer.message;
        EXPECT_EQ(answer.columns, c.columns) << c.sql;
        EXPECT_THAT(answer.text, HasSubstr(c.text)) << c.sql;
        if (c.inSqlite) {
            EXPECT_EQ(answer.rows, Expected(c.sql)) << c.sql;
        }
    }
}

TEST_F(Document, WritesCellsByTheirType) {
    // The value is an SQL expression, so quotes make it a text and their absence a number.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so its digits must survive without
    // passing through one. A text in a Numeric column becomes a number if it is one as a whole:
    // '1e5' gives 100000, '2.50 kg' stays a string. A number in a DateTime column counts days from
    // 30 December 1899, so 43831.5 is noon on 1 January 2020, while a bare time falls on 1 January
    // 1900.
    const struct {
        const char *type, *value, *json;
    } cases[] = {
        {"Numeric", "7", "7"},
        {"Numeric", "-7.0", "-7.0"},
        {"Numeric", "0.1 + 0.2", "0.30000000000000004"},
        {"Numeric", "9007199254740993", "9007199254740993"},
        {"Numeric", "'9007199254740993'", "9007199254740993"},
        {"Numeric", "1000000000000000000000000.0", "1e24"},
        {"Numeric", "0.000000000116415321826934814453125", "1.1641532182693481e-10"},
        {"Numeric", "-0.0 * 2", "-0.0"},
        {"Numeric", "'2.50 kg'", R"("2.50 kg")"},
        {"Numeric", "'1e-9'", "1e-9"},
        {"Numeric", "'1e5'", "100000"},
        {"Numeric", "'abc'", R"("abc")"},
        {"Numeric", "'#N/A'", "null"},
        {"Numeric", "LOG(0)", "null"},
        {"String", "0.1 + 0.2", R"("0.30000000000000004")"},
        {"String", "'tab\t\x01\\é'", R"("tab\t\u0001\\é")"},
        {"String", "NULL", "null"},
        {"Boolean", "0", "false"},
        {"Boolean", "' TRUE '", "true"},
        {"Boolean", "'yes'", "null"},
        {"DateTime", "43831.5", R"("20200101T120000Z")"},
        {"DateTime", "'0'", R"("18991230T000000Z")"},
        {"DateTime", "'10:30:00'", R"("19000101T103000Z")"},
        {"DateTime", "TIMESTAMPADD('SQL_TSI_DAY', 1, '2019-02-28T23:59:01')", R"("20190301T235901Z")"},
        {"Date", "'04-Mar-19'", R"("20190304T000000Z")"},
        {"Date", "''", R"("")"},
    };
    // The view's own column, which a mapping fills with the value.
    EnableMappings();
    for (const auto& c : cases) {
        // Announced anew in each turn, since the type under test is part of the column list.
        // Revenue comes last, as does the mapping that the next line changes.
        Announce({"Region:String", "Product:String", "Year:String", "Units:Numeric", std::string("Revenue:") + c.type});
        defn->Mappings->back()->Formula = std::string("(") + c.value + ")";
        const Answer answer = Query("SELECT Revenue" + kOneRow);
        // The closing brackets belong to the expected text, so the cell has to end there: without
        // them a cell of 7.0 would also pass for the expected 7.
        EXPECT_THAT(answer.text, HasSubstr(std::string(R"("Rows":[[{"Value":)") + c.json + "}]]")) << c.value;
    }
}

TEST_F(Document, LaysOutTextsOfEveryLengthAmongNumbers) {
    // Many long texts in one row, plain or not, each before a number and a number in a text.
    std::string select = "SELECT ";
    std::string row;
    // The lengths gather around 256, just below, at and just above it, and add the empty text and
    // a much longer one. Each is tried with three endings: none, a quote that needs a backslash,
    // and a two-byte character that is written as it is.
    for (const std::size_t length : {0, 1, 200, 255, 256, 257, 258, 1000}) {
        for (const auto& tail : {std::pair{"", ""}, {"\"", "\\\""}, {"é", "é"}}) {
            select += Utils::format("CONCAT(REPEAT('x', %zu), '%s'), Units, Units * 1.5, ", length, tail.first);
            // Units is a number in the view and is written bare as 43.0. The product 43 * 1.5 is
            // an expression, so 64.5 comes as a text.
            row += R"({"Value":")" + std::string(length, 'x') + tail.second + R"("},{"Value":43.0},{"Value":"64.5"},)";
        }
    }
    // Ends the select list, which the loops leave with a trailing comma, and closes the expected
    // row in the same way.
    select += "Units";
    row += R"({"Value":43.0})";
    EXPECT_THAT(Query(select + kOneRow).text, HasSubstr(R"("Rows":[[)" + row + "]]"));

    // And a row of long plain texts only.
    select = "SELECT Region";
    row = R"({"Value":"France"})";
    for (const std::size_t length : {256, 255, 256, 200, 256, 256, 1, 256, 256, 256, 256, 256}) {
        select += Utils::format(", REPEAT('x', %zu)", length);
        row += R"(,{"Value":")" + std::string(length, 'x') + R"("})";
    }
    EXPECT_THAT(Query(select + kOneRow).text, HasSubstr(R"("Rows":[[)" + row + "]]"));
}

TEST_F(Document, ACastToAnOdbcDateOrTimeIsTheConvertOfIt) {
    // The type names are tried in both cases of letters, and the values as a date, a date with a
    // time and a column of the view. Both forms stand in one statement, so they are compared on
    // the same row.
    for (const char* type : {"SQL_DATE", "sql_timestamp", "SQL_TYPE_TIMESTAMP", "SQL_TIME"}) {
        for (const char* value : {"'2019-03-04'", "'2019-03-04 10:30:00'", "Year"}) {
            const Answer answer =
                Query(Utils::format("SELECT CAST(%s AS %s), CONVERT(%s, %s)", value, type, value, type) + kOneRow);
            // An assertion that ends the test, because the next line reads the first row and a
            // refused statement would have none.
            ASSERT_EQ(answer.rows.size(), 1U) << answer.message;
            const std::vector<std::string> cells = Utils::Split(answer.rows[0], '|');
            EXPECT_EQ(cells.at(0), cells.at(1)) << type << " " << value;
            // Two expressions without an alias are numbered differently, Expr 1 and Expr 2, so the
            // comparison starts at the colon and covers the type and the kind.
            EXPECT_EQ(answer.columns.at(0).substr(answer.columns.at(0).find(':')),
                      answer.columns.at(1).substr(answer.columns.at(1).find(':')))
                << type;
        }
    }
}

TEST_F(Document, ReportsFailuresInBand) {
    // The failure is read from the document and not caught as an exception, and the expected text
    // is a part of its message. In the view's name the stray byte FF comes back as the replacement
    // character EF BF BD, so that the document itself remains valid UTF-8.
    const std::pair<std::string, const char*> cases[] = {
        {"SELECT * FROM Sales WHERE Units != 1", "SQL is invalid."},
        {"SELECT * FROM Sales, Other", "Unknown table."},
        {"SELECT 1 UNION SELECT Units FROM Sales", "Unknown table."},
        {"SELECT Units FROM Sales GROUP BY 2", "GROUP BY"},
        {"SELECT SUM(Untis) FROM Sales", "no such column: Untis"},
        {"SELECT unheard_of(1) FROM Sales", "no such function"},
        {"SELECT * FROM '\xFF'", "View [\xEF\xBF\xBD] not found."},
        {"SELECT 1 AS '\xFF' FROM Sales", "UTF-8"},
        {"SELECT CONVERT(99999999, SQL_TIMESTAMP)" + kOneRow, "OLE date"},
        {"SELECT CONVERT('31/02/2019', SQL_TIMESTAMP)" + kOneRow, "not a valid date"},
        {"SELECT YEAR(Region) FROM Sales", "France"},
        {"CREATE TABLE a (x INT); CREATE TABLE b (x INT)", "one statement"},
        {"SELECT Units FROM Sales; DROP TABLE Sales", "one statement"},
        {"[vexlink.skip=-1] SELECT * FROM Sales", "[vexlink.skip]"},
        {"[vexlink.limit=all] SELECT * FROM Sales", "[vexlink.limit]"},
        {"[vexlink.limit=] SELECT * FROM Sales", "[vexlink.limit] has no value"},
        {"[vexlink.limt=5] SELECT * FROM Sales", "no option [vexlink.limt]"},
    };
    for (const auto& [sql, message] : cases) EXPECT_THAT(FailureOf(sql), HasSubstr(message));
    // Checked after all the cases, among them the two CREATE TABLE statements in one text: the
    // first of them must not have been carried out before the second was refused.
    EXPECT_THAT(Objects(), IsEmpty());
}

// The line and the column are those of the text as the host wrote it, both from 1.
TEST_F(Document, ARefusalSaysWhy) {
    const std::string unexpected = "syntax error, unexpected ";
    // In the first case '!' is the 33rd character. 1e3 is read as the number 1 followed by a name,
    // hence column 9 and not 8. The é counts once, which gives 36 where bytes would give 37, and a
    // carriage return with its line feed ends one line. The options and the note before a
    // statement count as lines. An end that comes too soon is reported where the last word begins,
    // 5:1 for WHERE.
    const std::pair<std::string, std::string> cases[] = {
        {"SELECT * FROM Sales WHERE Units != 1", unexpected + "'!' at 1:33"},
        {"SELECT Region || Product FROM Sales", unexpected + "'|', expecting FROM at 1:15"},
        {"SELECT * FROM Sales WHERE Units NOT BETWEEN 1 AND 2", unexpected + "BETWEEN, expecting LIKE or IN at 1:37"},
        {"SELECT 1e3 FROM Sales", unexpected + "IDENTIFIER at 1:9"},
        {"SELECT /* a */ 1 FROM Sales", unexpected + "'/' at 1:8"},
        {"SELECT 1 FROM Sales UNION ALL SELECT 2 FROM Sales", unexpected + "ALL, expecting SELECT or '(' at 1:27"},
        {"SELECT 1 FROM Sales WHERE Region LIKE 'a' ESCAPE 'b'", unexpected + "ESCAPE, expecting $end at 1:43"},
        {"WITH s AS (SELECT 1) SELECT * FROM s", unexpected + "WITH at 1:1"},
        {"SELECT COUNT(*) OVER () FROM Sales", unexpected + "'(', expecting FROM at 1:22"},
        {"SELECT 1 FROM Sales LIMIT 2, 3", unexpected + "',', expecting $end at 1:28"},
        {"SELECT 1 FROM Sales HAVING 1", unexpected + "HAVING, expecting $end at 1:21"},
        // Columns count characters, in the text before the rewriting.
        {"SELECT 'é', LEFT(Region, 2), Units ! 2 FROM Sales", unexpected + "'!', expecting FROM at 1:36"},
        {"SELECT Region,\r\n  Units ! 2 FROM Sales", unexpected + "'!', expecting FROM at 2:9"},
        {"[vexlink.limit=5]\n-- a note\nSELECT Region, convert(Units, SQL_DOUBLE)\nFROM Sales\nWHERE",
         unexpected + "$end at 5:1"},
        {"SELECT Region FROM Sales WHERE Region = 'open", unexpected + "\"'\" at 1:41"},
        {"SELECT * FROM Sales, Targets",
         "FROM lists [Sales], [Targets] without a condition that joins them, so none of them is the view that the "
         "statement reads. Name the view first, and join the others to it with JOIN ... ON."},
        {"SELECT * FROM (SELECT * FROM Sales CROSS JOIN Targets) t",
         "FROM lists [Sales], [Targets] without a condition that joins them, so none of them is the view that the "
         "statement reads. Name the view first, and join the others to it with JOIN ... ON."},
        {"SELECT * FROM ''", "FROM names a table without a name."},
        {"SELECT 1 UNION SELECT Units FROM Sales",
         "The first SELECT has no FROM, so the statement reads no view, although it reads [Sales] elsewhere. Begin "
         "with the SELECT that reads the view."},
        {"SELECT 1 WHERE 0",
         "A SELECT without FROM is answered with its constants as they stand, which a WHERE, GROUP BY, LIMIT or * "
         "would change."},
    };
    for (const auto& [sql, details] : cases) {
        const Answer answer = Query(sql);
        // The message is one of two fixed sentences, and the reason stands in the details, which
        // are compared in full.
        EXPECT_THAT(answer.message, testing::AnyOf("SQL is invalid.", "Unknown table.")) << sql;
        EXPECT_EQ(answer.details, details) << sql;
    }
}

// With the metadata option the rows are left out and counted instead. A selection that finds
// nothing must still report 0 and succeed, so that a client need not tell a missing count from an
// empty result.
TEST_F(Document, AMetadataAnswerAlwaysCarriesItsCount) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT * FROM Sales WHERE Year = 2019 AND Region = 'Kenya'", R"("RowCount":8})"},
        {"SELECT * FROM Sales WHERE Region = 'Narnia'", R"("RowCount":0})"},
    };
    for (const auto& [sql, count] : cases) {
        const Answer answer = Query(std::string("[vexlink.metadata=true]") + sql);
        EXPECT_TRUE(answer.success) << answer.message;
        // The id is not known beforehand, so it is taken from the answer. What is checked is that
        // it stands between the empty rows and the count.
        EXPECT_THAT(answer.text,
                    HasSubstr(std::string(R"("Rows":[],"CellsetID":")") + answer.cellsetId + "\"," + count))
            << sql;
    }
}

TEST_F(Document, NamesWhatTheHostLeftOut) {
    const auto announced = columns;
    // A missing list and an empty one have to lead to the same message.
    for (const auto& none :
         {std::shared_ptr<QorObjects::QorDataColumnInfos>(), std::make_shared<QorObjects::QorDataColumnInfos>()}) {
        columns = none;
        EXPECT_THAT(FailureOf("SELECT * FROM Sales"), HasSubstr("View [Sales] has no announced columns"));
    }
    // Put back first, or the statements below would fail for want of columns and not for want of a
    // database file.
    columns = announced;
    context->SetDatabaseFilePath("");
    for (const char* sql : {"SELECT * FROM Sales", "SELECT Region FROM Sales", "CREATE TABLE t (x TEXT)"}) {
        EXPECT_THAT(FailureOf(sql), HasSubstr("no database file")) << sql;
    }
    // Constants without a FROM need no database, so they are answered even now.
    EXPECT_THAT(RowsOf("SELECT 1, 'a'"), ElementsAre("1|a"));
}

// A text of more than a megabyte is written out in pieces, which end where characters do.
TEST_F(Document, ALongTextIsWrittenAndCheckedWhole) {
    // 400,000 times three bytes make 1,200,000. As 3 * 349,525 is 1,048,575, a cut after exactly
    // 1,048,576 bytes would go through the middle of an é. The literals are split before the "a"
    // because it is a hexadecimal digit and would otherwise be read as part of the escape.
    std::string long_text;
    for (int unit = 0; unit < 400000; ++unit)
        long_text +=
            "\xC3\xA9"
            "a";
    const Answer whole = Query(
        "SELECT REPEAT('\xC3\xA9"
        "a', 400000) AS t FROM Sales LIMIT 1");
    ASSERT_TRUE(whole.success) << whole.message;
    // Compared with a text built here, byte for byte, so a loss or a repetition at the border of
    // two pieces would show.
    EXPECT_EQ(whole.rows, Rows{long_text});

    // The first byte of a character, alone at the end.
    const Answer broken = Query(
        "SELECT CONCAT(REPEAT('\xC3\xA9"
        "a', 400000), SUBSTRING('\xC3\xA9', 1, 1)) AS t FROM Sales LIMIT 1");
    EXPECT_FALSE(broken.success);
    EXPECT_EQ(broken.message, "A text of the result is not valid UTF-8.");
}

TEST_F(Document, KeepsTheRowsBeforeALateFailure) {
    // Cutting the first character of Österreich in two makes a text that is not UTF-8.
    const Answer cut = Query("SELECT Units, LEFT(Region, 1) FROM Sales");
    EXPECT_FALSE(cut.success);
    // A region has 32 rows, so the rows of two regions have gone out before Österreich makes the
    // statement fail. They stay in the document, beside the error.
    EXPECT_EQ(cut.rows.size(), 64U);

    config->ViewChunkSize = 200;
    // A query has already run in this test, so the fixture is started again after the chunk size
    // has changed. The next test sets the size before its first query and goes without.
    Start();
    // $skip counts cells and not rows: 200 rows of two values each are 400 cells, so this is the
    // request for the second chunk. It breaks off, and the 200 rows of the first chunk remain.
    server.Inject(standin::Nth(1, "$skip=400"), standin::Fault::CutOff);
    const Answer lost = Query("SELECT * FROM Sales");
    EXPECT_FALSE(lost.success);
    EXPECT_EQ(lost.rows.size(), 200U);
    EXPECT_THAT(Objects(), IsEmpty());
}

TEST_F(Document, GoesOutWhileTheViewIsRead) {
    config->ViewChunkSize = 200;
    Recorder output;
    qor().QorViewBySql("SELECT Units FROM Sales", output, *this, context);
    // The 320 rows come in chunks of 200 and 120. That makes four pieces: the beginning up to the
    // rows, the two chunks, of which the second starts with the comma that separates them, and the
    // end.
    EXPECT_THAT(output.pieces, ElementsAre(testing::EndsWith(R"("Rows":[)"), testing::StartsWith("[{"),
                                           testing::StartsWith(",[{"), "]}," + kSuccess));
    EXPECT_EQ(output.flushed, 4U);
}

TEST_F(Document, TheHostsOwnFailuresReachItUnchanged) {
    Recorder output;
    // The host's exception reaches the caller with its own type, and the document that was written
    // before it carries the same message.
    EXPECT_THROW(qor().QorViewBySql("SELECT * FROM Throws", output, *this, context), std::logic_error);
    EXPECT_EQ(Answer(output.pieces.at(0)).message, "the host's own failure");
    EXPECT_THROW(qor().QorViewBySql("SELECT 1", output, *this, nullptr), QorObjects::NullReferenceError);

    for (const std::size_t failAt : {0, 1, 2}) {
        Recorder broken;
        // A new recorder for each position, because one that has failed would go on failing at the
        // same place. The stream's own exception has to arrive as it is, and the database must be
        // left empty whether the beginning, the rows or the end could not be written.
        broken.failAt = failAt;
        EXPECT_THROW(qor().QorViewBySql("SELECT * FROM Sales", broken, *this, context), std::range_error);
        EXPECT_THAT(Objects(), IsEmpty());
    }
}

using Confinement = QueryFixture;

TEST_F(Confinement, SqlReachesOnlyItsViewAndTheTablesOfHosts) {
    EnableCache();
    RowsOf("SELECT * FROM Sales WHERE Region = 'Japan'");
    // With the cache on, the query before this one leaves a table behind. Its name is needed to
    // try to reach that table directly.
    const std::string cached = Objects().at(0);
    // The order matters, since the later statements build on mine. The view theirs may be created
    // over the cached table, but reading through it is among the things refused below. The row in
    // mine starts as the text '7' and becomes Kenya, which matches 32 rows of the view in the
    // join.
    for (const std::string& sql : {
             std::string("CREATE TABLE mine (Region TEXT)"),
             std::string("INSERT INTO mine SELECT CONVERT(7, SQL_VARCHAR)"),
             std::string("UPDATE mine SET Region = 'Kenya' WHERE Region = '7'"),
             std::string("CREATE VIEW ours AS SELECT * FROM mine"),
             "CREATE VIEW theirs AS SELECT Region FROM \"" + cached + "\"",
         }) {
        RowsOf(sql);
    }
    EXPECT_THAT(RowsOf("SELECT COUNT(*) FROM Sales s JOIN ours o ON s.Region = o.Region"), ElementsAre("32"));
    const Rows before = Objects();

    // The cached table by its own name and through a view, then SQLite's own tables, one of them
    // in capitals since SQLite ignores the case of names.
    for (const std::string& table :
         {"\"" + cached + "\"", std::string("theirs"), std::string("sqlite_master"), std::string("SQLITE_SCHEMA"),
          std::string("pragma_table_list"), std::string("dbstat")}) {
        // Covers reading in a join, a subquery, a UNION and a condition, as well as deleting,
        // updating and dropping, so that a check made in just one of these places would not be
        // enough.
        for (const std::string& sql : {
                 "SELECT * FROM Sales JOIN " + table + " ON 1",
                 "SELECT (SELECT COUNT(*) FROM " + table + ")" + kOneRow,
                 "SELECT 1 FROM Sales UNION SELECT 2 FROM " + table,
                 "INSERT INTO mine SELECT COUNT(*) FROM " + table,
                 "DELETE FROM mine WHERE EXISTS (SELECT 1 FROM " + table + ")",
                 "DELETE FROM main." + table,
                 "UPDATE " + table + " SET Region = 'x'",
                 "DROP TABLE " + table,
             }) {
            FailureOf(sql);
        }
    }
    // A function and not a table, so it stands outside the loops: with one argument SQLite's
    // fts3_tokenizer returns a pointer as a blob, which hex would turn into a text.
    FailureOf("INSERT INTO mine SELECT hex(fts3_tokenizer('simple'))");
    // Nor may it learn whether there is such a table, and what its columns are.
    for (const char* sql : {"SELECT 1 FROM Sales s JOIN \"%s\" t ON t.Region = s.Region",
                            "SELECT (SELECT COUNT(*) FROM \"%s\")"
                            " FROM Sales",
                            "DELETE FROM \"%s\""}) {
        // A name of the same length that no table has. The cached name must contain an underscore
        // for the two to differ.
        const std::string missing = Utils::replaceString(cached, "_", "x");
        // After the names are exchanged both refusals must read the same. A message such as "no
        // such column" for one of them would give away that the table exists.
        EXPECT_EQ(FailureOf(Utils::format(sql, cached)),
                  Utils::replaceString(FailureOf(Utils::format(sql, missing)), missing, cached));
    }
    // A superset and not the same list, because the statements above may have cached further
    // tables. What matters is that nothing from before has disappeared.
    EXPECT_THAT(Objects(), testing::IsSupersetOf(before));
    EXPECT_EQ(RowsOf("SELECT * FROM Sales WHERE Region = 'Japan'"),
              Expected("SELECT * FROM Sales WHERE Region = 'Japan'"));
    // The host's own table and views remain open to change, even theirs, which may be dropped
    // although it cannot be read.
    for (const char* sql : {"DELETE FROM mine", "DROP VIEW theirs", "DROP TABLE mine"}) RowsOf(sql);
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
