// A host of Qor. Without an argument it shows what a host does; with one it answers that SQL statement.
//
// It works on the stand-in server that `with-standin` starts, or on the server of the configuration file that
// QOR_DEMO_CONFIG names. It writes only to the stand-in.

#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "qor/qor.h"

using namespace QorObjects;
using namespace Vantrel::Qor;
using namespace Vantrel::Qor::Managed;
using std::make_shared;
using std::shared_ptr;

namespace {

/// What a host creates at start-up, in that order. The members end in the reverse order.
struct Host {
    explicit Host(const std::string& configFile) : config(make_shared<ConfigNet>(configFile)) {
        // The body runs once the members below exist, and the logger gets its configuration before
        // `tm1`, which was built on it, is initialized.
        logger->Initialize(config);
        tm1.Initialize(config, nullptr, "Default");
    }

    shared_ptr<LanguageNet> language = make_shared<LanguageNet>(QOR_LANGUAGE_DIR, "Qor", "en");
    shared_ptr<ConfigNet> config;
    shared_ptr<LoggerNet> logger = make_shared<LoggerNet>(language);
    // Declared last because its initializer uses `language` and `logger`; it therefore ends before
    // them.
    Corlen tm1{language, logger};
};

/// A temporary folder for the local database in which SQL runs.
struct Scratch {
    Scratch() {
        // mkdtemp writes the unique name over the X's in `path` itself, so the destructor removes
        // the folder that was made. If this throws, the destructor does not run.
        if (!mkdtemp(path.data())) throw std::runtime_error("cannot create " + path);
    }
    ~Scratch() {
        // With an error code, remove_all does not throw when a removal fails; an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::string path = std::filesystem::temp_directory_path() / "qor-demo-XXXXXX";
};

/// A dimension of a view definition: the listed members or, without any, the server's subset "Leaves".
template <class Defn>
shared_ptr<Defn> dimension(const std::string& name, const StringList& members = {}) {
    auto defn = make_shared<Defn>();
    defn->Name = name;
    *defn->Members = members;
    if (members.empty()) defn->Subset = "Leaves";
    return defn;
}

/// The view that this host publishes to SQL as "Sales".
shared_ptr<QorViewDefn> sales_defn() {
    auto defn = make_shared<QorViewDefn>();
    defn->MethodName = defn->CubeName = "Sales";
    // Without listed members these three take the subset "Leaves"; the measures below are named
    // one by one.
    for (const char* name : {"Region", "Product", "Year"}) defn->RowDims->push_back(dimension<QorRowDefn>(name));
    defn->ColumnDims->push_back(dimension<QorColumnDefn>("Measure", {"Units", "Revenue"}));
    return defn;
}

// Describes the view of `sales_defn` as a table: its row dimensions, then its measures. A name
// changed in one of the two has to change in the other.
shared_ptr<QorDataColumnInfos> sales_columns() {
    auto columns = make_shared<QorDataColumnInfos>();
    for (const std::string name : {"Region", "Product", "Year", "Units", "Revenue"}) {
        const auto column = columns->emplace_back(make_shared<QorDataColumnInfo>());
        column->Name = name;
        // The measures are numbers and the rest text: "Units" gives "Numeric", while "Year" gives
        // "String", which is why the demo's SQL puts 2019 in quotes.
        column->DataType = name == "Units" || name == "Revenue" ? "Numeric" : "String";
    }
    return columns;
}

/// The JSON document that answers a statement.
std::string query(Corlen& tm1, const std::string& sql) {
    // Declared before `context`, so it ends after it: the folder is removed once this function has
    // let go of the context, also when the query throws.
    const Scratch scratch;
    const auto context = make_shared<RequestContextNet>();
    context->SetDatabaseFilePath(scratch.path + "/demo.db");

    // The view object can stay empty, because the two callbacks below ignore their argument and
    // describe "Sales" either way.
    const auto published = [](const std::string& name) {
        return Corlen::CompareStrings(name, "Sales") == 0 ? make_shared<QorPublishedView>() : nullptr;
    };
    std::ostringstream document;
    tm1.QorViewBySql(
        sql, document, published, [](const auto&) { return sales_columns(); }, nullptr,
        [](const auto&) { return sales_defn(); }, context);
    return document.str();
}

bool succeeded(const std::string& document) {
    // Matches the exact spacing of the document's text, so a document written with other blanks
    // would count as failed.
    return document.find(R"("ErrorInfo" : {"Success":true)") != std::string::npos;
}

void print(const QorView& view) {
    const QorRows& rows = *view.RowSet->Rows;
    // The headings come from the first row, and front() needs one.
    if (rows.empty()) return;
    std::cout << "  " << std::setw(12) << "";
    for (const auto& column : *rows.front()->Columns) std::cout << std::setw(14) << column->Name;
    for (const auto& row : rows) {
        // `std::left` stays in force until `std::right` undoes it, whereas setw covers just the
        // next output and is repeated for each cell.
        std::cout << "\n  " << std::left << std::setw(12) << row->RowDimensions->front()->Name << std::right;
        for (const auto& column : *row->Columns) std::cout << std::setw(14) << column->Value.ToString();
    }
    std::cout << '\n';
}

void log_in_and_list_cubes(Corlen& tm1) {
    tm1.IsConnected(true);
    std::cout << "Logged in to " << tm1.TM1ServerName() << " as " << tm1.ActiveUser()->Name << ".\n\nCubes:\n";
    // The loop below follows `cube->Dimensions`, so the dimensions have to be requested here.
    const auto cubes = tm1.TM1ServerCubes({.IncludeDimensions = true});
    for (const auto& cube : *cubes->Items) {
        std::cout << "  " << cube->Name << ':';
        for (const auto& item : *cube->Dimensions->Items) std::cout << " [" << item->Name << ']';
        std::cout << '\n';
    }
}

void read_and_write(Corlen& tm1) {
    std::cout << "\nThe server's view \"By Continent\" of the cube Sales:\n";
    print(*tm1.GetNativeView("Sales", "By Continent", false));

    const auto defn = make_shared<QorViewDefn>();
    defn->CubeName = "Sales";
    *defn->TitleDims = {dimension<QorTitleDefn>("Region", {"Côte d'Ivoire"}),
                        dimension<QorTitleDefn>("Year", {"2019"})};
    *defn->RowDims = {dimension<QorRowDefn>("Product", {"Helmet"})};
    *defn->ColumnDims = {dimension<QorColumnDefn>("Measure", {"Units"})};
    // One member for each of the four dimensions leaves a single cell. The lambda returns a
    // pointer that shares it, so assigning its `Value` changes `view` itself; at() throws if the
    // view came back empty.
    const auto cell = [](const shared_ptr<QorView>& view) { return view->RowSet->Rows->at(0)->Columns->at(0); };

    const auto view = tm1.GetView(defn);
    std::cout << "\nWriting 500 to the units of helmets in Côte d'Ivoire in 2019:\n"
              << "  before: " << cell(view)->Value.ToString() << '\n';
    cell(view)->Value = 500;
    tm1.WriteView(view, defn);
    // Reads the view again rather than showing the value just assigned to the local object.
    std::cout << "  after:  " << cell(tm1.GetView(defn))->Value.ToString() << '\n';
}

bool show_query(Corlen& tm1) {
    const std::string sql =
        "SELECT Region, SUM(Units) AS Helmets FROM Sales WHERE Product = 'Helmet' AND Year = '2019' "
        "GROUP BY Region ORDER BY Helmets DESC LIMIT 3";
    const std::string document = query(tm1, sql);
    std::cout << '\n' << sql << "\n  ";
    // Copies the document byte by byte and breaks the line before each marker; a row's `[{"Value"`
    // is indented further. Only the output changes, so the check at the end sees the original
    // text.
    for (std::size_t at = 0; at < document.size(); ++at) {
        for (const std::string part : {R"("Columns")", R"("Rows")", R"([{"Value")", R"("ErrorInfo")"}) {
            if (document.compare(at, part.size(), part) == 0) std::cout << (part[0] == '[' ? "\n     " : "\n   ");
        }
        std::cout << document[at];
    }
    std::cout << '\n';
    return succeeded(document);
}

bool run(const std::vector<std::string>& arguments) {
    const char* configFile = std::getenv("QOR_DEMO_CONFIG");
    // An empty variable counts like an unset one.
    const bool standIn = !configFile || !*configFile;
    Host host(standIn ? "standin.json" : configFile);

    if (!arguments.empty()) {
        const std::string document = query(host.tm1, arguments.front());
        std::cout << document << '\n';
        return succeeded(document);
    }
    log_in_and_list_cubes(host.tm1);
    // Another server is only listed: the next step writes a cell.
    if (!standIn) return true;
    read_and_write(host.tm1);
    return show_query(host.tm1);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // The flush makes output that could not be written end in exit code 1, as a failed run
        // does.
        return run({argv + 1, argv + argc}) && std::cout.flush() ? 0 : 1;
    } catch (const QorError& error) {
        std::cerr << error.ToString() << '\n';
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
    }
    return 1;
}
