/*
 * Checks that reply cells read straight from the JSON text agree with the same cells read through
 * a parsed document tree. The first test parses one text both ways and compares ordinals, values,
 * formatted values and the first cell lacking a numeric ordinal. The second covers order
 * detection, reordering and taking whole runs. Both fill a ReplyCells by handing it to
 * Json::Document::Parse with the member name "Cells", and only then query it.
 */
#include <limits>

#include "foundation/strings.h"
#include "objects/reply_cells.h"
#include "support/support.h"

namespace Vantrel::Qor::Testing {
namespace {

using Objects::ReplyCells;

// Joins type number, exact string and text, so one string comparison covers all three and a
// failure prints them together.
std::string shown(const Utils::Variant& value) {
    return std::to_string(static_cast<int>(value.type)) + " " + value.GetExactString() + " " + value.text;
}

// The cells read as they are parsed must be the cells that the reply's tree holds, item by item.
TEST(ReplyCells, EachItemReadsAsItsTreeWould) {
    // Mixes ordinary cells with integers beyond 32 and 64 bits, embedded NULs, repeated names,
    // nested objects that reuse the cell names, and items that are not objects. Each must still
    // count as one cell, or later indexes would shift against the tree.
    const std::vector<std::string> items{
        R"({"Ordinal": 0, "Value": 1, "FormattedValue": "1.00"})",
        R"({"Value": -2147483649, "Ordinal": 1, "Updateable": 257})",
        R"({"Ordinal": 2, "Value": 12345678901234567890})",
        R"({"Ordinal": 3, "Value": 0.1, "FormattedValue": ""})",
        R"({"Ordinal": 3.0, "Value": "a\u0000b", "FormattedValue": "a\u0000b"})",
        R"({"Ordinal": -1, "Value": true})",
        R"({"Ordinal": "5", "Value": null})",
        R"({"Ordinal": null, "Value": {"Value": 1}, "FormattedValue": 5})",
        R"({"Ordinal": [7], "Value": [1, {"Value": 3}]})",
        R"({"Ordinal": 8, "Ordinal": 9, "Value": 1, "Value": "x", "FormattedValue": "a", "FormattedValue": "b"})",
        R"({"Other": {"Ordinal": 1, "Value": 2, "FormattedValue": "c"}, "Ordinal": {}})",
        R"({"Ordinal": 18446744073709551615, "Value": 1e308})",
        R"({})",
        R"(5)",
        R"("text")",
        R"([{"Ordinal": 1, "Value": 2}])",
        R"(null)",
    };
    // ID stands outside the array so the test can see that the rest of the document is still kept.
    const std::string text = R"({"ID": "x", "Cells": [)" + Utils::Join(items, ", ") + "]}";
    const Json::Document tree(text);
    ASSERT_TRUE(tree.IsValid());

    // Runs as long as a row of 5, or else of their own length, must not change what the cells are.
    for (const auto& [valuesOnly, width] :
         std::vector<std::pair<bool, std::size_t>>{{false, 0}, {false, 5}, {true, 0}}) {
        ReplyCells cells(valuesOnly, width);
        Json::Document rest;
        ASSERT_TRUE(rest.Parse(text, "Cells", cells));
        EXPECT_EQ(rest["ID"].View(), "x");
        ASSERT_EQ(cells.Size(), items.size());

        // The maximum means no lacking cell found yet. Here the first is index 6, whose ordinal is
        // the string "5": it exists but is no number, so NumericOrdinal is expected.
        std::size_t lacking = std::numeric_limits<std::size_t>::max();
        for (std::size_t index = 0; index < items.size(); ++index) {
            const Json::Node cell = tree["Cells"].At(index);
            const Json::Node ordinal = cell["Ordinal"];
            if (!ordinal.IsNumber() && lacking == std::numeric_limits<std::size_t>::max()) {
                lacking = index;
                EXPECT_EQ(cells.Lacking(),
                          ordinal.Exists() ? ReplyCells::Lack::NumericOrdinal : ReplyCells::Lack::Ordinal);
            }
            if (ordinal.IsNumber()) {
                EXPECT_EQ(cells.Ordinal(index), ordinal.Uint64(std::numeric_limits<std::uint64_t>::max()))
                    << items[index];
            }
            if (valuesOnly) {
                // What a writer took from the tree: null for a cell without a value.
                const Json::Node value = cell["Value"];
                const Utils::Variant expected = value.Exists() ? Utils::Variant(value) : Utils::Variant::Null();
                ASSERT_NE(cells.Value(index), nullptr);
                EXPECT_EQ(shown(*cells.Value(index)), shown(expected)) << items[index];
            } else {
                const Objects::ViewDataValue expected(cell);
                const Objects::ViewDataValue taken = cells.Take(index).Value();
                EXPECT_EQ(taken.DataType, expected.DataType) << items[index];
                EXPECT_EQ(shown(taken.Value), shown(expected.Value)) << items[index];
                EXPECT_EQ(taken.FormattedValue, expected.FormattedValue) << items[index];
            }
        }
        EXPECT_EQ(cells.FirstLacking(), lacking);
        // One past the last cell must give a null pointer, in either mode.
        EXPECT_EQ(cells.Value(items.size()), nullptr);
    }
}

TEST(ReplyCells, OrdinalsAreKeptOnlyOnceOutOfOrder) {
    // Makes each value equal to its ordinal, so "4,5" gives cells 4/4 and 5/5 and a value parted
    // from its ordinal shows up. The text and document are temporaries, so the returned cells are
    // queried after both are gone.
    const auto read = [](const std::string& ordinals, bool valuesOnly, std::size_t width = 0) {
        auto cells = std::make_unique<ReplyCells>(valuesOnly, width);
        std::string items;
        for (const std::string& ordinal : Utils::Split(ordinals, ',')) {
            items +=
                std::string(items.empty() ? "" : ",") + R"({"Ordinal": )" + ordinal + R"(, "Value": )" + ordinal + "}";
        }
        EXPECT_TRUE(Json::Document().Parse(R"({"Cells": [)" + items + "]}", "Cells", *cells));
        return cells;
    };
    EXPECT_TRUE(read("4,5,6", false)->InOrder());
    EXPECT_EQ(read("4,5,6", false)->Ordinal(2), 6u);
    // In order means each ordinal is one more than the last: a gap, a repeat, a descent and a null
    // each break it.
    for (const char* ordinals : {"4,6,5", "4,5,5", "5,4", "0,1,null"}) EXPECT_FALSE(read(ordinals, false)->InOrder());

    // Moved into the places of their ordinals, across runs of cells, values and ordinals go together.
    const std::size_t count = 40000;
    std::string ordinals;
    std::vector<std::size_t> places(count);
    for (std::size_t index = 0; index < count; ++index) {
        // The ordinals run backwards and each cell's place is its own ordinal: cell 0 has ordinal
        // 39999 and moves to 39999. Afterwards index and ordinal must match.
        places[index] = count - 1 - index;
        ordinals += std::string(index ? "," : "") + std::to_string(places[index]);
    }
    for (const bool valuesOnly : {false, true}) {
        // 40000 is not a multiple of 7, so the last run holds only 2 cells.
        const auto cells = read(ordinals, valuesOnly, valuesOnly ? 0 : 7);
        cells->Reorder(places);
        for (std::size_t index = 0; index < count; index += 997) {
            EXPECT_EQ(cells->Ordinal(index), index);
            const auto value = valuesOnly ? *cells->Value(index) : cells->Take(index).Value().Value;
            EXPECT_EQ(value.GetInt32(), static_cast<std::int32_t>(index));
        }
    }

    // Runs of a row's width are taken whole, but only where a row is one run.
    const auto cells = read("0,1,2,3,4,5,6", false, 3);
    // Seven cells at width 3 form runs 0 to 2, 3 to 5 and a lone 6. With the end exclusive, 1 to 4
    // straddles two runs, 0 to 2 covers part of one, and 6 to 9 passes the last cell.
    EXPECT_FALSE(cells->IsRun(1, 4));
    EXPECT_FALSE(cells->IsRun(0, 2));
    EXPECT_FALSE(cells->IsRun(6, 9));
    ASSERT_TRUE(cells->IsRun(3, 6));
    // The argument is the index of the run's first cell, not the run's number, so row[2] is cell
    // 5.
    const std::vector<Objects::ViewColumnData> row = cells->TakeRun(3);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[2].Value().Value.GetInt32(), 5);
    // Taking one run must leave cells of other runs readable.
    EXPECT_EQ(cells->Take(6).Value().Value.GetInt32(), 6);
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
