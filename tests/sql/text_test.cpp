/*
 * Checks the steps around the parser that work on text or types: taking option blocks out of a
 * query, rewriting it into a form the grammar accepts, and deriving the type of a result column
 * from the parsed tree. The tests are tables of input and expected result; only the type test goes
 * on to parse what the rewriting returns.
 */
#include "sql/syntax/sql_parser.h"
#include "sql/text/result_types.h"
#include "sql/text/rewriting.h"
#include "support/support.h"

namespace sql {
namespace {

// The expected options read limit, skip, metadata, delete and cellset id. Of two equal keys the
// later wins, and "yes" does not count as true, so metadata ends as 0 in the third case. A count
// above 2147483647 is cut to that value. A block inside quotes, in a comment or broken by a line
// end stays in the text.
TEST(Options, AreReadAndRemoved) {
    const struct {
        std::string text, options, rest;
    } cases[] = {
        {"[vexlink.limit=100;vexlink.skip=200] SELECT 1", "100 200 0 0 ", " SELECT 1"},
        {"SELECT 1 [ VEXLINK.METADATA=TRUE; ;vexlink.skip =3;]", "0 3 1 0 ", "SELECT 1"},
        {"[vexlink.metadata=true;vexlink.metadata=yes;vexlink.limit= 7 ;vexlink.skip=0]", "7 0 0 0 ", ""},
        {"[vexlink.cellset_id= A--'C ;vexlink.delete=true]x", "0 0 0 1 A--'C", "x"},
        {"[vexlink.limit=2147483648;vexlink.skip=99999999999]", "2147483647 2147483647 0 0 ", ""},
        {"[vexlink.limit=1] SELECT 'a]' [vexlink.limit=1]FROM v", "1 0 0 0 ", " SELECT 'a]' FROM v"},
        {"-- note\n[vexlink.limit=1] SELECT 1", "1 0 0 0 ", "-- note\n SELECT 1"},
        {"SELECT '[vexlink.limit=1]' -- [vexlink.skip=1]", "0 0 0 0 ",
         "SELECT '[vexlink.limit=1]' -- [vexlink.skip=1]"},
        {"[vexlink.limit=1\n] SELECT 1", "0 0 0 0 ", "[vexlink.limit=1\n] SELECT 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A copy that can be changed, since extractOptions removes the blocks from the string it
        // is given.
        std::string text = c.text;
        const auto o = extractOptions(text);
        std::ostringstream options;
        options << o.Top << ' ' << o.Skip << ' ' << o.MetadataOnly << ' ' << o.DeleteMetadata << ' ' << o.CellsetId;
        EXPECT_EQ(options.str(), c.options);
        EXPECT_EQ(text, c.rest);
    }
}

// A negative count would otherwise read as a huge one, and a word as 0.
TEST(Options, RefuseAPageThatIsNotACountOfRows) {
    for (const char* block : {"[vexlink.skip=-1]", "[vexlink.limit=-1]", "[vexlink.limit=ten]", "[vexlink.skip=7x]",
                              "[vexlink.limit=1;vexlink.skip=+-3]"}) {
        std::string text = std::string(block) + " SELECT 1";
        const auto error = Vantrel::Qor::Testing::ErrorOf([&] { extractOptions(text); });
        // The message must name the option at fault: in the last block the limit is valid, so skip
        // is expected.
        EXPECT_THAT(error.message,
                    testing::HasSubstr(std::string(block).find("skip") != std::string::npos ? "[vexlink.skip]"
                                                                                            : "[vexlink.limit]"))
            << block;
    }
}

// Either would otherwise give the whole answer as if nothing had been asked.
TEST(Options, RefuseAnUnknownKeyAndAnEmptyValue) {
    // A key without "=" is treated like one with an empty value. Spaces around a key are dropped,
    // but the message repeats it in the letter case it was written in. One bad entry refuses the
    // query even if the others are valid.
    const std::pair<const char*, const char*> cases[] = {
        {"[vexlink.limit=]", "The option [vexlink.limit] has no value."},
        {"[vexlink.limit=5;vexlink.skip= ]", "The option [vexlink.skip] has no value."},
        {"[vexlink.cellset_id=;vexlink.delete=true]", "The option [vexlink.cellset_id] has no value."},
        {"[vexlink.metadata]", "The option [vexlink.metadata] has no value."},
        {"[vexlink.limt=5]", "There is no option [vexlink.limt]."},
        {"[ vexlink.skip=1;limit=5]", "There is no option [limit]."},
        {"[vexlink.limit=1;Vexlink.Limits=2]", "There is no option [Vexlink.Limits]."},
    };
    for (const auto& [block, message] : cases) {
        std::string text = std::string(block) + " SELECT 1";
        EXPECT_EQ(Vantrel::Qor::Testing::ErrorOf([&] { extractOptions(text); }).message, message) << block;
    }
}

TEST(Rewriting, ChangesWholeWordsOutsideQuotesAndComments) {
    // The grammar demands a FROM, so a SELECT without one gets this table. It goes in before a
    // closing parenthesis, UNION, LIMIT or semicolon. The FROM inside EXTRACT or a text does not
    // count as the query's own.
    const std::string none = " FROM NO_TABLE_SPECIFIED__";
    // Words the grammar reserves, such as date or LEFT, are quoted or renamed so that they can
    // stand as names. A quote or parenthesis within a comment must not be taken as opening
    // anything. CROSS JOIN becomes a comma, except where an ON follows it directly, because a
    // comma could not carry the condition.
    const std::pair<std::string, std::string> cases[] = {
        {"convert(t.col, SQL_VARCHAR)", R"(convert("t"."col", "sql_varchar"))"},
        {"CONVERT( date ,sql_type_time )", R"(CONVERT( "date" , "sql_type_time"))"},
        {"convert(a + b, SQL_TYPE_TIMES), convert(1.5, sql_bit)",
         R"(convert(a + b, "sql_type_times"), convert(1.5, "sql_bit"))"},
        {"convert(CURRENT_TIMESTAMP, sql_date)", R"(convert(datetime('now'), "sql_date"))"},
        {"LEFT(a, 3) right (a, 2) Truncate(x) INSERT(a)",
         "scalar_left(a, 3) scalar_right(a, 2) scalar_truncate(x) scalar_insert(a)"},
        {"CURRENT_DATE() CURRENT_TIMESTAMP(0) CURRENT_DATE current_timestamp",
         "datetime('now') datetime('now') CURRENT_DATE current_timestamp"},
        {"a\r\nb -- it's (\nc", "a b  c"},
        {"SELECT 1", "SELECT 1" + none},
        {"SELECT ' FROM ', EXTRACT(year FROM x); -- x", "SELECT ' FROM ', EXTRACT(year FROM x)" + none + "; "},
        {"SELECT a FROM t WHERE b IN (SELECT 1) AND f(c)",
         "SELECT a FROM t WHERE b IN (SELECT 1" + none + ") AND f(c)"},
        {"SELECT (1)UNION SELECT 2 LIMIT 1", "SELECT (1)" + none + " UNION SELECT 2" + none + " LIMIT 1"},
        {"FROM a cross join b CROSS JOIN c JOIN d ON 1", "FROM a, b, c JOIN d ON 1"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(makeSqliteCompliant(text), expected);

    // Look-alikes that must stay untouched: cleft is not left, and a quote that is never closed
    // protects the rest of the text.
    for (const char* text : {"SELECT a\tFROM\tt", "'Top Left (NW)' \"right(\" cleft(a)", "'a\r\nb -- c' ', sql_bit)'",
                             "MY_CURRENT_TIMESTAMP 'it''s a cross join b", "FROM a CROSS JOIN b ON 1"}) {
        EXPECT_EQ(makeSqliteCompliant(text), text);
    }
}

TEST(ResultTypes, FollowTheTree) {
    using enum DataType;
    // The parser yields a column reference for 'REGION', so its type can only come from this map,
    // found regardless of case.
    const ColumnTypes columns{{"Region", String}, {"Amount", Numeric}, {"Day", Date}};
    // In a CASE only the results count, not the value compared, and NULL is ignored: two Days and
    // a NULL give Date. Results of differing or unknown type give String. max passes on the type
    // of a single argument, but with two the type is unknown.
    const std::pair<const char*, DataType> cases[] = {
        {"'REGION'", String},
        {"other", Unknown},
        {"1.5", Numeric},
        {"Amount + 1", Unknown},
        {"CONVERT(x, SQL_INTEGER)", Numeric},
        {"CONVERT(x, SQL_DATE)", Date},
        {"CONVERT(x, SQL_TYPE_TIME)", DateTime},
        {"CONVERT(x, SQL_VARCHAR)", String},
        {"CAST(x AS float)", Numeric},
        {"CAST(x AS varchar)", String},
        {"IFNULL(Amount, 0)", Numeric},
        {"max(Day)", Date},
        {"MAX(Amount, 1)", Unknown},
        {"COUNT(*)", Numeric},
        {"TIMESTAMPADD(SQL_TSI_DAY, 1, Day)", DateTime},
        {"TRIM(BOTH ' ' FROM Amount)", String},
        {"LEFT(Region, 2)", Unknown},
        {"TRUNCATE(Amount, 1)", Numeric},
        {"CASE WHEN 1 THEN Region ELSE 0 END", String},
        {"CASE WHEN 1 THEN other WHEN 2 THEN Day ELSE NULL END", String},
        {"CASE WHEN 1 THEN NULL WHEN 2 THEN Day ELSE Day END", Date},
        {"CASE Region WHEN 'a' THEN Amount ELSE 0 END", Numeric},
    };
    for (const auto& [text, type] : cases) {
        const auto result = SQLParser::parseSQLString(makeSqliteCompliant(std::string("SELECT ") + text));
        ASSERT_TRUE(result->isValid()) << text;
        // Refers into result, which therefore has to live until the type is resolved.
        const auto& query = dynamic_cast<const SelectStatement&>(*result->getStatement(0));
        EXPECT_EQ(resolveReturnType(query.selectList[0].get(), columns), type) << text;
    }
}

}  // namespace
}  // namespace sql
