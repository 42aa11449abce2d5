/*
 * Checks how a view's cells become cube updates. The tests build a view by hand or read one,
 * change its cells, call WriteView() and then look at the cube or at the request body. A cell's
 * address is put together from the members of its row, those of its column and the titles or
 * slicer, and these must cover the dimensions of the cube. If one cell cannot be addressed,
 * nothing is sent.
 */
#include "view_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using Objects::View;
using standin::Value;

// With the default type Unknown, the value says nothing about its kind and the text is all there
// is to go by.
Objects::ViewDataValue text(const std::string& formatted, DataType type = DataType::Unknown) {
    Objects::ViewDataValue value;
    value.FormattedValue = formatted;
    value.DataType = type;
    return value;
}

std::shared_ptr<Objects::Member> member(const std::string& name) {
    auto element = std::make_shared<Objects::Member>();
    element->Name = name;
    return element;
}

class ViewWrite : public ViewFixture {
protected:
    /// As a host's view arrives: no hierarchy names, and one column member per column.
    std::shared_ptr<View> BuildView() const {
        auto view = NewView();
        view->CubeName = "Plan";
        view->TitleDimensions = {
            std::make_shared<Objects::ViewTitleDimension>(Objects::ViewTitleDimension{{"Version"}, member("Actual")})};
        view->RowDimensions = {std::make_shared<Objects::ViewRowDimension>(Objects::ViewRowDimension{{"City"}})};
        // Column 0 is Jan, a number, and column 1 is Note, a text, so one row can write both
        // kinds.
        view->ColumnDimensions = {std::make_shared<Objects::ViewColumnDimension>(
            Objects::ViewColumnDimension{{"Month"}, {member("Jan"), member("Note")}})};
        view->RowSet = std::make_shared<Objects::ViewRowSet>();
        return view;
    }

    // Returns the new row so that a test can change it further. The reference holds only until the
    // next AddRow(), since a growing vector may move its rows.
    static Objects::ViewStructuredRow& AddRow(View& view, const std::string& city,
                                              const std::vector<Objects::ViewDataValue>& values) {
        auto& row = view.RowSet->StructuredRows.emplace_back();
        row.RowData = {member(city)};
        for (const auto& value : values) row.Columns.emplace_back(value);
        return row;
    }

    Value Cell(const std::string& city, const std::string& month) {
        return server.Cube("Plan").Get({city, "Actual", month});
    }
};

TEST_F(ViewWrite, CellsGoToTheirColumns) {
    const auto view = BuildView();
    // Rome at the start and Nice at the end have no cells, so the list of updates must come out
    // well formed although its outer rows add nothing.
    AddRow(*view, "Rome", {});
    // Empty text clears a cell, and the type decides what remains: no value for January, where 1
    // was, and an empty text for Note, where "cold" was.
    AddRow(*view, "Oslo", {text("", DataType::Numeric), text("", DataType::String)});
    AddRow(*view, "Bern", {text("0.30000000000000004"), text(kAwkwardName + "\r\n")});
    // By its position the cell would go to January. The index sends it to Note, and January must
    // keep its 4.
    AddRow(*view, "Lima", {text("dry")}).Columns[0].ColumnIndex = 1;
    AddRow(*view, "Nice", {});
    view->WriteView(nullptr);

    EXPECT_EQ(Cell("Oslo", "Jan"), Value());
    EXPECT_EQ(Cell("Oslo", "Note"), Value(""));
    EXPECT_EQ(Cell("Bern", "Jan"), Value(0.1 + 0.2));
    EXPECT_EQ(Cell("Bern", "Note"), Value(kAwkwardName + "\r\n"));
    EXPECT_EQ(Cell("Lima", "Jan"), Value(4.0));
    EXPECT_EQ(Cell("Lima", "Note"), Value("dry"));

    // Clears only what the view spans. March is not among its columns, so Bern keeps 11.5 there.
    view->ClearView(nullptr);
    EXPECT_EQ(Cell("Bern", "Jan"), Value());
    EXPECT_EQ(Cell("Bern", "Note"), Value(""));
    EXPECT_EQ(Cell("Bern", "Mar"), Value(11.5));
}

TEST_F(ViewWrite, ViewThatWasReadCanBeWrittenBack) {
    const std::string& odd = kAwkwardName;
    server.AddDimension(odd, {"plain"}).Alternate("Other").Add({"plain", odd});
    server.AddCube(odd, {"City", odd, "Month"});
    // Dimension, cube and element share the awkward name, and the axis uses the hierarchy Other.
    // Both the query and the addresses written back have to carry these names intact.
    auto other = Axis(odd, {"plain", odd});
    other.HierarchyName = "Other";
    const auto defn = Define(odd, {Axis("City", {"Oslo", "Bern"})}, {other, Axis("Month", {"Jan", "Feb"})});
    // The new cube is empty, so with suppression there would be no rows to fill in.
    defn->SuppressZerosOnRows = false;

    const auto view = Read(defn);
    int number = 0;
    for (auto& row : view->RowSet->StructuredRows) {
        // Two elements by two months give four columns, so Oslo takes 1 to 4 and Bern takes 5 to
        // 8.
        for (auto& cell : row.Columns) cell.SetValue(text(std::to_string(++number)));
    }
    view->WriteView(nullptr);
    EXPECT_EQ(RowsOf(*Read(defn)), (Texts{"Oslo|1|2|3|4", "Bern|5|6|7|8"}));
}

TEST_F(ViewWrite, ColumnsOnlyQueryWritesBackThroughItsSlicerAndLeavesEmptyCellsAlone) {
    const auto defn = Define("Plan", {}, {});
    defn->ViewType = ViewType::MDX;
    defn->MDX =
        "SELECT {[Month].[Jan],[Month].[Feb],[Month].[Mar]} ON COLUMNS FROM [Plan] "
        "WHERE ([Version].[Budget],[City].[Bern])";
    const auto view = Read(defn);
    ASSERT_EQ(RowsOf(*view), Texts{"||"});
    // Index 2 is March; the other two cells stay empty and must still be so afterwards. City and
    // Version are on no axis, so their members have to come from the WHERE clause.
    view->RowSet->StructuredRows[0].Columns.at(2).SetValue(text("8.25"));
    view->WriteView(nullptr);
    EXPECT_EQ(RowsOf(*Read(defn)), Texts{"||8.25"});
    EXPECT_EQ(server.Cube("Plan").Get({"Bern", "Budget", "Mar"}), Value(8.25));
}

TEST_F(ViewWrite, ViewWithoutColumnDimensionsOrRowsSendsValidJson) {
    const auto view = BuildView();
    view->WriteView(nullptr);
    EXPECT_EQ(server.Last().body, R"j({"Updates":[]})j");

    // With Month moved to the titles, a row and the titles address exactly one cell, so the row
    // has a single value.
    view->ColumnDimensions.clear();
    view->TitleDimensions.push_back(
        std::make_shared<Objects::ViewTitleDimension>(Objects::ViewTitleDimension{{"Month"}, member("Feb")}));
    AddRow(*view, "Oslo", {text("5")});
    view->WriteView(nullptr);
    EXPECT_EQ(server.Last("POST Cubes('Plan')/tm1.UpdateCells").body,
              R"j({"Updates":[{ "Tuple@odata.bind" : ["Dimensions('City')/Hierarchies('City')/Elements('Oslo')",)j"
              R"j("Dimensions('Version')/Hierarchies('Version')/Elements('Actual')",)j"
              R"j("Dimensions('Month')/Hierarchies('Month')/Elements('Feb')"],"Value" : "5" }]})j");
    EXPECT_EQ(server.Cube("Plan").Get({"Oslo", "Actual", "Feb"}), Value(5.0));
}

TEST_F(ViewWrite, NothingIsSentWhenACellCannotBeAddressed) {
    // Each entry breaks one thing in a valid view. Three values do not fit two columns, one row
    // dimension needs exactly one named member, and a title needs its member. Without column
    // dimensions, or with City or Year in place of Month, the cube's Month has no member.
    const std::vector<std::pair<std::function<void(View&)>, std::string>> cases{
        {[](View& v) {
             AddRow(v, "Bern", {text("1"), text("2"), text("3")});
         },
         "ERR_VIEW_INCONSISTENT"},
        {[](View& v) { AddRow(v, "Bern", {text("1")}).RowData.clear(); }, "ERR_VIEW_INCONSISTENT"},
        {[](View& v) { AddRow(v, "Bern", {text("1")}).RowData.push_back(member("x")); }, "ERR_VIEW_INCONSISTENT"},
        {[](View& v) { AddRow(v, "", {text("1")}); }, "ERR_VIEW_INCONSISTENT"},
        {[](View& v) { v.TitleDimensions[0]->Member = nullptr; }, "ERR_VIEW_INCONSISTENT"},
        {[](View& v) { v.ColumnDimensions.clear(); }, "ERR_VIEW_INCONSISTENT"},
        {[](View& v) { v.ColumnDimensions[0]->DimName = "City"; }, "ERR_VIEW_INCONSISTENT"},
        {[](View& v) { v.ColumnDimensions[0]->DimName = "Year"; }, "ERR_VIEW_INCONSISTENT"},
        {[](View& v) { v.Abort(); }, "ERR_ABORT"},
        {[](View& v) { v.SetAPI(nullptr); }, "ERR_CUBE_UPDATEFAILED"},
    };
    for (const auto& [spoil, code] : cases) {
        const auto view = BuildView();
        // This valid row stands before the broken one in the cases that add a row, so a writer
        // that sent rows as it went would already have changed Oslo.
        AddRow(*view, "Oslo", {text("1"), text("2")});
        spoil(*view);
        EXPECT_RAISES(code, view->WriteView(nullptr));
    }
    // Counted over all the cases together, so not even the valid row may have been sent in one of
    // them.
    EXPECT_EQ(server.Count("UpdateCells"), 0);
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
