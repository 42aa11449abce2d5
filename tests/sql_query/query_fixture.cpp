/*
 * Publishes the view "Sales" over the sample cube, runs SQL against it and turns the answers into
 * rows of text that tests can compare. Answer reads the JSON document of a query and PlainSqlite
 * reads a database directly; both pass cells through spelled, so equal values give equal text on
 * either path. Expected puts the same SQL to a reference table filled from the cube. The callbacks
 * hand out defn and columns as they stand, so a test changes the view before it queries.
 */
#include "query_fixture.h"

#include <rapidjson/document.h>
#include <sqlite3.h>

#include <sstream>

#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Testing {

using namespace QorObjects;

namespace {

// A text that parses as a number is spelled like that number, so "1.50" and 1.5 compare equal; any
// other text stays as it is.
std::string spelled(const std::string& text) {
    const auto number = Utils::ParseNumber(text);
    return number ? Utils::NumberText(*number) : text;
}

std::string spelled(const rapidjson::Value& value) {
    if (value.IsNumber()) return Utils::NumberText(value.GetDouble());
    if (value.IsBool()) return value.GetBool() ? "true" : "false";
    // Arrays and objects would also come out as "null", like a missing value.
    return value.IsString() ? spelled(std::string(value.GetString())) : "null";
}

std::string spelled(sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_NULL: return "null";
        case SQLITE_TEXT: return spelled(std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, column))));
        // Integers go through double as well, so a count of 320 and a sum of 320.0 give the same
        // text.
        default: return Utils::NumberText(sqlite3_column_double(row, column));
    }
}

}  // namespace

Rows PlainSqlite(const std::string& file, const std::string& statements) {
    sqlite3* handle = nullptr;
    sqlite3_open(file.c_str(), &handle);
    // Closes the database also when a statement below throws.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(handle, sqlite3_close);
    // Waits up to 30 seconds for a lock instead of failing at once, since another process may be
    // writing to the same file.
    sqlite3_busy_timeout(handle, 30000);

    Rows rows;
    // Each prepare compiles one statement and moves rest behind it, until rest reaches the final
    // zero.
    for (const char* rest = statements.c_str(); *rest != '\0';) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, rest, -1, &statement, &rest) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(handle));
        // Drops the rows of the statement before, so a SELECT after an INSERT returns only its
        // own.
        rows.clear();
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> cells;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) cells.push_back(spelled(statement, i));
            rows.push_back(Utils::Join(cells, "|"));
        }
        // A step that fails ends the loop above just as the last row does; finalize then returns
        // its error, which fails the test here.
        EXPECT_EQ(sqlite3_finalize(statement), SQLITE_OK);
    }
    return rows;
}

Answer::Answer(std::string document) : text(std::move(document)) {
    rapidjson::Document json;
    // Full precision reads each number as the nearest double; the faster default may miss the last
    // digit. Anything but blanks after the first document counts as an error too.
    if (json.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag>(text.c_str())
            .HasParseError()) {
        ADD_FAILURE() << "Not JSON: " << text;
        // The failure is recorded but does not stop the test, which goes on with success still
        // false and no rows.
        return;
    }
    const auto& info = json["ErrorInfo"];
    success = info["Success"].GetBool();
    code = info["ErrorCode"].GetString();
    message = info["Message"].GetString();
    details = info["Details"].GetString();
    // Without results, columns and rows stay empty and rowCount stays 0.
    if (!json.HasMember("Results")) return;

    const auto& results = json["Results"];
    for (const auto& column : results["Columns"].GetArray()) {
        columns.push_back(Utils::Join(
            {column["Name"].GetString(), column["DataType"].GetString(), column["ColumnType"].GetString()}, ":"));
    }
    for (const auto& row : results["Rows"].GetArray()) {
        std::vector<std::string> cells;
        for (const auto& cell : row.GetArray()) cells.push_back(spelled(cell["Value"]));
        EXPECT_EQ(cells.size(), columns.size());
        rows.push_back(Utils::Join(cells, "|"));
    }
    // Both members are optional; the defaults from the declaration remain when they are absent.
    if (results.HasMember("CellsetID")) cellsetId = results["CellsetID"].GetString();
    if (results.HasMember("RowCount")) rowCount = results["RowCount"].GetInt();
}

QueryFixture::QueryFixture() {
    defn->CubeName = defn->ViewName = defn->MethodName = "Sales";
    for (const char* dimension : {"Region", "Product", "Year"}) AddAxis(defn->RowDims, dimension).Subset = "Leaves";
    AddAxis(defn->ColumnDims, "Measure", {"Units", "Revenue"});
    // Follows the order of the axes: three row dimensions, then the two measures.
    Announce({"Region:String", "Product:String", "Year:String", "Units:Numeric", "Revenue:Numeric"});
    // A second parent, under which a careless selection would list France again.
    server.Hierarchy("Region").Consolidate("G7", {"France", "Japan"});
}

void QueryFixture::EnableCache() {
    config->CacheSettings = std::make_shared<CacheSettings>();
    config->CacheSettings->All = true;
}

void QueryFixture::EnableMappings() {
    defn->EnableMappings = true;
    // The indexes count the axes as the constructor sets them up, so RowDimensions[2] is Year only
    // while Year is still a row. LTRIM and * 1 make the formulas compute something without
    // changing the value.
    const std::pair<const char*, const char*> mappings[] = {{"Region", "${RowDimensions[0].ID}"},
                                                            {"Product", "${RowDimensions[1].Name}"},
                                                            {"Year", "LTRIM(${RowDimensions[2].ID})"},
                                                            {"Units", "${Columns[0].Value}"},
                                                            {"Revenue", "${Columns[1].Value} * 1"}};
    for (const auto& [name, formula] : mappings) {
        QorMapping& mapping = *defn->Mappings->emplace_back(std::make_shared<QorMapping>());
        mapping.ColumnName = name;
        mapping.Formula = formula;
    }
}

void QueryFixture::MakeYearATitle() {
    // Relies on Year being the last row dimension and the third column. A second call would remove
    // Product from the rows instead.
    defn->RowDims->pop_back();
    AddAxis(defn->TitleDims, "Year", {"2019"});
    columns->erase(columns->begin() + 2);
}

void QueryFixture::Announce(const std::vector<std::string>& names) {
    // Starts a new list rather than changing the old one, which a caller may still hold.
    columns = std::make_shared<QorDataColumnInfos>();
    for (const std::string& name : names) {
        QorDataColumnInfo& column = *columns->emplace_back(std::make_shared<QorDataColumnInfo>());
        column.Name = Utils::Split(name, ':')[0];
        // Each name needs its colon, since the part behind it is read by index.
        column.DataType = Utils::Split(name, ':')[1];
    }
}

Answer QueryFixture::Query(Corlen& corlen, const std::shared_ptr<Managed::RequestContextNet>& request,
                           const std::string& sql) {
    std::ostringstream document;
    // The lambdas capture only this, so every callback sees the fixture's state at the moment it
    // is called. The whole answer is collected before it is parsed.
    corlen.QorViewBySql(
        sql, document, [this](const auto& name) { return GetPublishedView(name); },
        [this](const auto& view) { return GetViewColumns(view); }, nullptr,
        [this](const auto& view) { return GetViewDefn(view); }, request);
    return Answer(document.str());
}

Rows QueryFixture::RowsOf(const std::string& sql) {
    const Answer answer = Query(sql);
    // A failed query is reported together with its SQL, and the caller still gets its rows, if
    // there are any.
    EXPECT_TRUE(answer.success) << sql << ": " << answer.message;
    return answer.rows;
}

std::string QueryFixture::FailureOf(const std::string& sql) {
    const Answer answer = Query(sql);
    EXPECT_FALSE(answer.success) << sql;
    return answer.message;
}

Rows QueryFixture::Expected(const std::string& sql) {
    const std::string file = folder.Path("reference.db");
    // exchange returns the old value, so only the first call fills the table. Changes made to the
    // cube after that do not reach the reference.
    if (!_hasReference.exchange(true)) {
        const auto leaves = [&](const char* dimension) { return server.Hierarchy(dimension).SubsetElements("Leaves"); };
        std::vector<std::string> rows;
        for (const std::string& region : leaves("Region")) {
            for (const std::string& product : leaves("Product")) {
                for (const std::string& year : leaves("Year")) {
                    const auto cell = [&](const char* measure) {
                        return Utils::NumberText(
                            std::get<double>(server.Cube("Sales").Get({region, product, year, measure})));
                    };
                    // Gives one tuple per leaf combination, in the form ('France', 'Road Bike',
                    // '2019', 5, 7). The year is put between quotes unchanged, so its names must
                    // contain none.
                    rows.push_back(Utils::format("(%s, %s, '%s', %s, %s)", Utils::QuoteSqlText(region),
                                                 Utils::QuoteSqlText(product), year, cell("Units"), cell("Revenue")));
                }
            }
        }
        // Uses the view's table and column names, so that the same SQL runs on both sides.
        PlainSqlite(file,
                    "CREATE TABLE Sales (Region TEXT, Product TEXT, Year TEXT, Units REAL, Revenue REAL);"
                    "INSERT INTO Sales VALUES " +
                        Utils::Join(rows, ","));
    }
    return PlainSqlite(file, sql);
}

std::shared_ptr<QorPublishedView> QueryFixture::GetPublishedView(const std::string& tableName) {
    // Lets a test see how a query deals with an exception from the host's callback.
    if (tableName == "Throws") throw std::logic_error("the host's own failure");
    // Null says that no such view is published; "SALES" finds it as well as "Sales".
    return Utils::EqualsIgnoringCase(tableName, "Sales") ? std::make_shared<QorPublishedView>() : nullptr;
}

}  // namespace Vantrel::Qor::Testing
