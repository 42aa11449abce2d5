/*
 * Fills a server with a small fixed data set: dimensions with their hierarchies, a cube of
 * computed amounts with its views, documents, users, processes and a chore. LoadSample runs the
 * steps in order of need, because later ones refer by name to what earlier ones made. The cube
 * needs its dimensions, a folder entry binds a view of the cube, and the chore binds a process.
 * The name lists are shared between the dimensions and the loops that write the cells, so both
 * cover the same elements.
 */
#include "standin/server.h"

namespace standin {
namespace {

// The position of a region goes into the formula for its units in add_sales, so inserting or
// moving a name changes the amounts. Several names hold characters that matter in a URL, a key or
// MDX, such as an apostrophe, a semicolon and parentheses.
const Names kRegions = {"France",        "Germany", "Österreich", "Côte d'Ivoire", "Kenya",
                        "Top Left (NW)", "A;B",     "Canada",     "Japan",         "Australia"};
const Names kProducts = {"Road Bike",  "Mountain Bike", "E-Bike",        "Helmet",
                         "Lock [Pro]", "27\" Wheel",    "100% Wool Cap", "R&D / Misc?"};
// One price for each entry of kProducts, in the same order. add_sales indexes this list without a
// bounds check, so a new product needs a price here too. Quarters such as 30.25 stay exact in
// binary, also after the factor 0.75 for the cost.
const std::vector<double> kPrices = {900, 1200, 2400, 45.5, 30.25, 80, 19.75, 10};
const Names kYears = {"2018", "2019", "2020", "2021"};

void add_regions(Server& server) {
    const HierarchyHandle region = server.AddDimension("Region", kRegions);
    region.Consolidate("World", {"Europe", "Africa", "Americas", "Pacific"})
        .Consolidate("Europe", {"France", "Germany", "Österreich"})
        .Consolidate("Africa", {"Côte d'Ivoire", "Kenya"})
        .Consolidate("Americas", {"Top Left (NW)", "A;B", "Canada"})
        .Consolidate("Pacific", {"Japan", "Australia"})
        .Attribute("Code", AttributeType::Alias, {{"France", "FR"}, {"Germany", "DE"}, {"Japan", "JP"}})
        .Attribute("Currency", AttributeType::String,
                   {{"France", "EUR"}, {"Germany", "EUR"}, {"Europe", "EUR"}, {"Japan", "JPY"}})
        .Attribute("Stores", AttributeType::Numeric, {{"France", 12.0}, {"Germany", 20.0}, {"Japan", 7.0}})
        .Subset("Leaves", kRegions)
        .Subset("Continents", {"Europe", "Africa", "Americas", "Pacific"})
        .MdxSubset("Starting with C", "{TM1FILTERBYPATTERN({TM1SubsetAll([Region])}, 'C*')}")
        .Subset("Favourites", {"Japan", "France"}, kUser);
    // Groups five of the ten regions a second time, by language, beside the continents above.
    region.Alternate("Language")
        .Consolidate("All Languages", {"French", "German"})
        .Consolidate("French", {"France", "Côte d'Ivoire", "Canada"})
        .Consolidate("German", {"Germany", "Österreich"});
}

void add_other_dimensions(Server& server) {
    server.AddDimension("Product", kProducts)
        .Consolidate("All Products", {"Bikes", "Accessories"})
        .Consolidate("Bikes", {"Road Bike", "Mountain Bike", "E-Bike"})
        .Consolidate("Accessories", {"Helmet", "Lock [Pro]", "27\" Wheel", "100% Wool Cap", "R&D / Misc?"})
        .Subset("Leaves", kProducts);
    server.AddDimension("Year", kYears)
        .Consolidate("All Years", {"2018", "2019", "2020", "2021"})
        .Subset("Leaves", kYears);
    // The weight of -1 makes Margin the revenue less the cost. As the cost is 0.75 of the revenue,
    // a revenue of 9000 gives a cost of 6750 and a margin of 2250.
    server.AddDimension("Measure", {"Units", "Revenue", "Cost"})
        .Consolidate("Margin", {"Revenue", {"Cost", -1}})
        .Add({"Comment"}, ElementType::String);
}

// 10 regions x 8 products x 4 years, none of them empty, and all amounts exact in binary.
void add_sales(Server& server) {
    // The order of the dimensions here is the order of the names in each Set below.
    const CubeHandle sales = server.AddCube("Sales", {"Region", "Product", "Year", "Measure"});
    for (std::size_t r = 0; r < kRegions.size(); ++r) {
        for (std::size_t p = 0; p < kProducts.size(); ++p) {
            for (std::size_t y = 0; y < kYears.size(); ++y) {
                // Ranges from 10 to 114, so no cell is zero. Germany, E-Bike and 2021 have r = 1,
                // p = 2 and y = 3, which gives 10 + 59 + 15 = 84 units.
                const auto units = static_cast<double>(10 + (r * 37 + p * 11) % 90 + y * 5);
                sales.Set({kRegions[r], kProducts[p], kYears[y], "Units"}, units)
                    .Set({kRegions[r], kProducts[p], kYears[y], "Revenue"}, units * kPrices[p])
                    .Set({kRegions[r], kProducts[p], kYears[y], "Cost"}, units * kPrices[p] * 0.75);
            }
        }
    }
    sales.Set({"France", "Road Bike", "2019", "Comment"}, "Tour year")
        .View("Sales", {.rows = {{"Region", {}, "Leaves"}, {"Product", {}, "Leaves"}, {"Year", {}, "Leaves"}},
                        .columns = {{"Measure", {"Units", "Revenue"}}},
                        .suppress_empty_rows = true})
        .View("By Continent", {.rows = {{"Region", {}, "Continents"}},
                               .columns = {{"Measure", {"Units", "Revenue", "Margin"}}},
                               .titles = {{"Product", {"All Products"}}, {"Year", {"2019", "2020"}}}})
        .MdxView("Units by Year",
                 "SELECT {TM1SubsetToSet([Year], 'Leaves')} ON COLUMNS, {[Product].[Bikes], [Product].[Accessories]} "
                 "ON ROWS FROM [Sales] WHERE ([Region].[World], [Measure].[Units])")
        .View("My Bikes",
              {.rows = {{"Product", {"Road Bike", "E-Bike"}}},
               .columns = {{"Measure", {"Units"}}},
               .titles = {{"Region", {"France"}}, {"Year", {"2021"}}}},
              kUser);
}

void add_applications(Server& server) {
    server.AddDocument("Applications/Planning/Notes.txt", "Plan early.\n");
    // The length is passed because the literal holds a zero byte, at which a string made from the
    // bare pointer would end.
    server.AddDocument("Blobs/logo.png", std::string("\x89PNG\r\n\x1a\n\0\xff", 10));
    const std::string planning = "Contents('Applications')/Contents('Planning')/Contents";
    server.Post(planning, R"j({"@odata.type": "#ibm.tm1.api.v1.Folder", "Name": "Archive"})j");
    server.Post(planning, R"j({"@odata.type": "#ibm.tm1.api.v1.ViewReference", "Name": "Sales",
                               "View@odata.bind": "Cubes('Sales')/Views('Sales')"})j");
    server.Post(planning, R"j({"@odata.type": "#ibm.tm1.api.v1.Link", "Name": "Handbook",
                               "URL": "https://example.com/handbook"})j");
}

}  // namespace

void Server::LoadSample() {
    add_regions(*this);
    add_other_dimensions(*this);
    add_sales(*this);
    add_applications(*this);
    AddUser({"alice", "pw-of-alice", {"Everyone", "Planners"}, "passport-of-alice"});
    AddUser({"bob", "pw-of-bob", {"Everyone"}, "passport-of-bob"});
    AddProcess("Load Sales", "# Loads one year of one region.\n", {{"pRegion", "World"}, {"pYear", 2021.0}});
    AddProcess("}Housekeeping");
    // The chore passes "Europe" where the process itself defaults to "World". The process must
    // exist by now, as the task binds it by name.
    Post("Chores", R"j({"Name": "Nightly Load", "StartTime": "2021-01-04T02:30:00Z", "DSTSensitive": false,
                        "Active": false, "ExecutionMode": "SingleCommit", "Frequency": "P1DT00H00M00S",
                        "Tasks": [{"Process@odata.bind": "Processes('Load Sales')",
                                   "Parameters": [{"Name": "pRegion", "Value": "Europe"},
                                                  {"Name": "pYear", "Value": 2021}]}]})j");
}

}  // namespace standin
