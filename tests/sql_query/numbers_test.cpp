/*
 * Checks that numbers keep their value and digits between a cube, SQL answers and grid views.
 * Store and Stored reach cells of the sample cube by a flat index, and Bikes describes a view over
 * the same cells in the same order, so one list of values is both input and expectation. The
 * second test joins a table made with plain SQLite to the view and checks the types and digits of
 * its columns.
 */
#include <clocale>
#include <locale>

#include "foundation/numbers.h"
#include "query_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using namespace QorObjects;
using testing::HasSubstr;

/// A decimal comma for C++ streams, also where the machine has no such locale.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits, the last size repeating: 1234567 would be written 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

/// Puts the process into a locale that writes 0,5 for as long as it lives, as a host may do.
class CommaLocale {
public:
    CommaLocale() {
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
        } catch (const std::runtime_error&) {
            // The locale deletes the facet with its last reference, so nothing here frees it.
            std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
        }
    }
    ~CommaLocale() {
        std::locale::global(_previous);
        // Restoring the C++ locale is sure to reach the C library only if that locale has a name,
        // so the C side is set separately.
        std::setlocale(LC_ALL, "C");
    }

private:
    // Initialised before the constructor's body runs, so it holds the locale from before the
    // change.
    std::locale _previous = std::locale();
};

class Numbers : public QueryFixture {
protected:
    static constexpr const char* kYears[] = {"2018", "2019", "2020", "2021"};

    /// France's units of road bikes in the four years, then Germany's.
    void Store(const std::vector<double>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) sales.Set(Address(i), values[i]);
    }
    double Stored(std::size_t i) { return std::get<double>(sales.Get(Address(i))); }

    static std::shared_ptr<QorViewDefn> Bikes() {
        auto bikes = std::make_shared<QorViewDefn>();
        bikes->CubeName = "Sales";
        AddAxis(bikes->TitleDims, "Product", {"Road Bike"});
        AddAxis(bikes->RowDims, "Region", {"France", "Germany"});
        AddAxis(bikes->ColumnDims, "Year", {kYears[0], kYears[1], kYears[2], kYears[3]});
        AddAxis(bikes->ColumnDims, "Measure", {"Units"});
        return bikes;
    }

    standin::CubeHandle sales = server.Cube("Sales");

private:
    // Index 5 is Germany in 2019: 5 is not below 4, and 5 % 4 picks the second year.
    static standin::Names Address(std::size_t i) {
        return {i < 4 ? "France" : "Germany", "Road Bike", kYears[i % 4], "Units"};
    }
};

TEST_F(Numbers, KeepTheirValueAndDigitsOnEveryRoad) {
    // Eight values fill two regions by four years. 0.1 + 0.2 needs 17 digits, and 0x1p60 + 256 is
    // the very next double after 0x1p60, so any rounding shows.
    const std::vector<double> values{0.1 + 0.2,           1e-7,  1e21, 0x1p60 + 256,
                                     123456789.123456789, -7.25, 5,    1.478729000000043e-10};
    Store(values);
    const CommaLocale comma;

    const Answer answer = Query(
        "SELECT Units FROM Sales WHERE Product = 'Road Bike' AND Region IN ('France', "
        "'Germany') ORDER BY Region, Year");
    Rows expected;
    for (const double value : values) {
        expected.push_back(Utils::NumberText(value));
        EXPECT_THAT(answer.text, HasSubstr("{\"Value\":" + Utils::JsonNumberText(value) + "}"));
    }
    EXPECT_EQ(answer.rows, expected);

    const auto view = qor().GetView(Bikes());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const BoxedValue& cell = view->RowSet->Rows->at(i / 4)->Columns->at(i % 4)->Value;
        EXPECT_EQ(cell.Type(), BoxedType::Decimal);
        EXPECT_EQ(cell.ToDouble(), values[i]);
        EXPECT_EQ(Utils::ParseNumber(cell.ToString()), values[i]) << cell.ToString();
    }

    // Overwrites the cells first, so that the values found afterwards can only come from
    // WriteView.
    Store(std::vector<double>(values.size(), 1.0));
    qor().WriteView(view, nullptr);
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(Stored(i), values[i]);
}

TEST_F(Numbers, ATableOfTheHostsIsTypedByItsDeclaredTypes) {
    // Count holds 2^53 + 1, which no double can represent: a detour through double would end in
    // 992 instead of 993.
    PlainSqlite(folder.Path("qor.db"),
                "CREATE TABLE Goals (Region VARCHAR(20), Real REAL, Float FLOAT, Price "
                "DECIMAL(10, 2), Count BIGINT, Day DATE); INSERT INTO Goals VALUES ('Japan', "
                "0.30000000000000004, 1e21, 2.5, 9007199254740993, '2019-01-01')");
    const Answer answer = Query(
        "SELECT * FROM Sales s JOIN Goals g ON s.Region = g.Region WHERE s.Product = "
        "'Helmet' AND s.Year = '2019'");
    // The five wildcards stand for the view's own columns, which come before those of Goals.
    EXPECT_THAT(answer.columns,
                testing::ElementsAre(testing::_, testing::_, testing::_, testing::_, testing::_, "Region:String:Column",
                                     "Real:Numeric:Column", "Float:Numeric:Column", "Price:Numeric:Column",
                                     "Count:Numeric:Column", "Day:String:Column"));
    EXPECT_THAT(answer.text, HasSubstr(R"({"Value":"Japan"},{"Value":0.30000000000000004},{"Value":1e21},)"
                                       R"({"Value":2.5},{"Value":9007199254740993},{"Value":"2019-01-01"}]])"));
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
