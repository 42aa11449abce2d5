/*
 * Reads cube views into rows of cells, changes or builds such rows, writes them back and compares
 * the result with what the cube holds at the same coordinates. A cell's address is put together
 * from the title members, the row's members and the column's ID, whose parts follow the order of
 * the column dimensions. One helper describes a view for reading, two others build one by hand for
 * writing, and the last two look at a cell from the view's side and from the cube's side. The
 * tests share the fixture's Sales cube, so within a test the order of reads, direct changes and
 * writes matters.
 */
#include "lists.h"

namespace Vantrel::Qor::Testing {
namespace {

class Views : public HostFixture {
protected:
    /// Two regions by two years and the given measures, for one product.
    static std::shared_ptr<QorViewDefn> Defn(const StringList& measures = {"Units"}) {
        auto defn = New<QorViewDefn>();
        defn->CubeName = "Sales";
        defn->ViewName = "Bikes";
        AddAxis(defn->TitleDims, "Product", {"Road Bike"});
        AddAxis(defn->RowDims, "Region", {"France", "Côte d'Ivoire"});
        // The order of the column axes sets the order inside a column ID and the order of the
        // cells: Year comes first and Measure varies fastest. With one measure the cells are
        // 2019_Units and 2020_Units.
        AddAxis(defn->ColumnDims, "Year", {"2019", "2020"});
        AddAxis(defn->ColumnDims, "Measure", measures);
        return defn;
    }

    /// As a host builds one for writing: without rows, template or column attributes.
    static std::shared_ptr<QorView> BlankView() {
        auto view = New<QorView>();
        view->CubeName = "Sales";
        // A write needs this to know which dimension each part of a column ID belongs to:
        // 2019|Units is the year 2019 and the measure Units.
        view->RowSet->ColDims = "Year|Measure";
        QorDimension& title = Append(view->TitleDimensions);
        title.DimName = "Product";
        title.ID = "Road Bike";
        return view;
    }

    // Each key becomes the ID of one cell, in the order given, and an empty cell list gives a row
    // with its member but no columns. The row returned belongs to the view, so a test can go on to
    // change or damage it in place.
    static QorRow& AddRow(QorView& view, const std::string& region,
                          const std::vector<std::pair<std::string, BoxedValue>>& cells) {
        QorRow& row = Append(view.RowSet->Rows);
        QorRowDimension& member = Append(row.RowDimensions);
        member.DimName = "Region";
        member.ID = region;
        for (const auto& [key, value] : cells) {
            QorColumn& cell = Append(row.Columns);
            cell.ID = key;
            cell.Value = value;
        }
        return row;
    }

    // The cell comes back as a mutable reference into the view, so assigning to it prepares a
    // write. An index outside the view throws from at() instead of reading past the end.
    static QorColumn& Cell(const std::shared_ptr<QorView>& view, std::size_t row, std::size_t column) {
        return *view->RowSet->Rows->at(row)->Columns->at(column);
    }

    // The coordinates follow the cube's own order of region, product, year and measure, which is
    // not the order of the view's axes. A default Value stands for an empty cell in the
    // comparisons, which is different from a stored 0.
    Value Stored(const std::string& region, const std::string& year, const std::string& measure) {
        return sales.Get({region, "Road Bike", year, measure});
    }

    // The base class is built before this member, so the server is there to be asked. The cube
    // must exist by then too: one added later, in SetUp, would come too late.
    standin::CubeHandle sales = server.Cube("Sales");
};

TEST_F(Views, EachCellCarriesItsOwnColumnWhetherFlattenedOrNot) {
    for (const bool flattened : {false, true}) {
        const auto defn = Defn({"Comment", "Revenue"});
        defn->IsFlattened = flattened;
        const auto view = qor().GetView(defn);

        EXPECT_EQ(view->CubeName + "/" + view->ViewName, "Sales/Bikes");
        EXPECT_THAT(IdsOf(view->TitleDimensions), ElementsAre("Road Bike"));
        EXPECT_EQ(view->RowSet->ColDims, "Year|Measure");
        EXPECT_EQ(view->RowSet->TotalRowCount, 2);
        // Two years by two measures make 4 cell columns. Unflattened, the template has one more,
        // which labels the row's one dimension; the rows themselves keep 4 cells either way.
        EXPECT_EQ(view->RowTemplate->Columns->size(), flattened ? 4U : 5U);
        const QorRow& second = *view->RowSet->Rows->at(1);
        EXPECT_THAT(IdsOf(second.RowDimensions), ElementsAre("Côte d'Ivoire"));
        EXPECT_THAT(IdsOf(second.Columns), ElementsAre("2019_Comment", "2019_Revenue", "2020_Comment", "2020_Revenue"));

        EXPECT_EQ(Cell(view, 0, 0).Value, "Tour year");
        EXPECT_EQ(Cell(view, 0, 0).DataType, FormattedType::String);
        // Column 3 is the second year and the second measure, 1 * 2 + 1, so this is the 2020
        // revenue of the second region. The cube holds a double and the view a Decimal, hence the
        // conversion.
        EXPECT_EQ(Cell(view, 1, 3).Value, Decimal(std::get<double>(Stored("Côte d'Ivoire", "2020", "Revenue"))));
        EXPECT_EQ(Cell(view, 1, 3).SourceDataType, QorDataType::Numeric);
        EXPECT_EQ(Cell(view, 1, 3).Name, "2020 Revenue");
    }
}

TEST_F(Views, EachRowHasObjectsOfItsOwnThatOutliveTheView) {
    auto defn = New<QorViewDefn>();
    defn->CubeName = "Sales";
    AddAxis(defn->TitleDims, "Product", {"Road Bike"});
    AddAxis(defn->RowDims, "Region", {"France", "Côte d'Ivoire"});
    AddAxis(defn->RowDims, "Year", {"2019", "2020"});
    AddAxis(defn->ColumnDims, "Measure", {"Units"});
    auto view = qor().GetView(defn);
    ASSERT_EQ(view->RowSet->Rows->size(), 4U);
    // These pointers share ownership of the two rows, which keeps the rows usable after the view
    // is released below. The last row axis varies fastest: row 0 is France 2019, row 1 France 2020
    // and row 2 Côte d'Ivoire 2019.
    const std::shared_ptr<QorRow> first = view->RowSet->Rows->at(0), second = view->RowSet->Rows->at(1);

    // Both show France: a change to one row's member or cell leaves the other's alone.
    QorRowDimension& changed = *first->RowDimensions->at(0);
    changed.ID = "Spain";
    changed.Attributes->push_back(New<QorAttribute>());
    changed.Hierarchy->push_back(New<QorMember>());
    first->Columns->at(0)->Value = 5;
    const QorRowDimension& kept = *second->RowDimensions->at(0);
    EXPECT_EQ(kept.ID, "France");
    EXPECT_TRUE(kept.Attributes->empty() && kept.Hierarchy->empty());
    EXPECT_EQ(view->RowSet->Rows->at(2)->Columns->at(0)->Value,
              Decimal(std::get<double>(Stored("Côte d'Ivoire", "2019", "Units"))));

    // With the view gone, members and cells must still be reachable from a row alone, the earlier
    // change to the first row included.
    view.reset();
    EXPECT_THAT(IdsOf(second->RowDimensions), ElementsAre("France", "2020"));
    EXPECT_EQ(second->Columns->at(0)->Value, Decimal(std::get<double>(Stored("France", "2020", "Units"))));
    EXPECT_EQ(first->Columns->at(0)->Value, 5);
}

TEST_F(Views, EmptyTextualAndHugeCellsOfANumericColumn) {
    // One cell is emptied and its neighbour shows a text although the measure is numeric. The
    // empty one reads as null but keeps the numeric type, and the text comes through as it is.
    sales.Set({"France", "Road Bike", "2019", "Units"}, {}).Calculate({"France", "Road Bike", "2020", "Units"}, "#N/A");
    const auto view = qor().GetView(Defn());
    EXPECT_TRUE(Cell(view, 0, 0).Value.IsNull());
    EXPECT_EQ(Cell(view, 0, 0).DataType, FormattedType::Numeric);
    EXPECT_EQ(Cell(view, 0, 1).Value, "#N/A");

    // The value is too large for the Decimal that a numeric cell is read into, and the whole read
    // fails instead of giving a rounded or missing number.
    sales.Set({"France", "Road Bike", "2019", "Units"}, 1e30);
    EXPECT_THROW(qor().GetView(Defn()), OverflowError);
}

TEST_F(Views, RowMembersCarryAttributesAndAncestorsWithAndWithoutTheCache) {
    const auto defn = Defn();
    defn->IsFlattened = true;
    // The reference points into the definition, so what is set here applies to both reads below.
    QorRowDefn& regions = *defn->RowDims->front();
    regions.IncludeHierarchy = true;
    regions.Caption = "Code";
    for (const char* name : {"Currency", "ParentID"}) Append(regions.Attributes).Name = name;

    for (const bool cached : {false, true}) {
        config->CacheSettings->All = cached;
        const auto view = Start().corlen.GetView(defn);
        const QorRowDimension& france = *view->RowSet->Rows->at(0)->RowDimensions->at(0);
        EXPECT_EQ(france.ID + "/" + france.Caption, "France/FR");
        EXPECT_EQ(Named(france.Attributes, "Currency")->Value, "EUR");
        EXPECT_EQ(france.ParentID, "Europe");
        EXPECT_THAT(IdsOf(france.Hierarchy), ElementsAre("World", "Europe"));
        // The template lists the attributes in the order of the request, so a host can learn their
        // names without looking at a row.
        EXPECT_THAT(NamesOf(view->RowTemplate->RowDimensions->at(0)->Attributes), ElementsAre("Currency", "ParentID"));
    }
}

TEST_F(Views, TheCallbackSeesTheViewThenEachRowBeforeItIsAdded) {
    struct Recorder : ObjectCreatedCallback {
        void Invoke(const std::shared_ptr<QorBase>& obj) override {
            // The first object has to be the view: the size taken below goes through this pointer,
            // which would still be null if a row came first.
            if (!view) view = std::dynamic_pointer_cast<QorView>(obj);
            seen.push_back(obj);
            rowsSoFar.push_back(view->RowSet->Rows->size());
        }
        std::shared_ptr<QorView> view;
        std::vector<std::shared_ptr<QorBase>> seen;
        std::vector<std::size_t> rowsSoFar;
    } recorder;
    const auto view = qor().GetView(Defn(), &recorder);
    EXPECT_THAT(recorder.seen, ElementsAre(view, view->RowSet->Rows->at(0), view->RowSet->Rows->at(1)));
    // The view arrives with no rows, the first row while there are still none, and the second when
    // there is one: 0, 0, 1. A row is thus handed over before it joins the view.
    EXPECT_THAT(recorder.rowsSoFar, ElementsAre(0, 0, 1));

    EXPECT_EQ(qor().GetView(Defn(), nullptr)->RowSet->RowCount, 2);
    // What a callback throws reaches the caller with its own type, even an int, which a handler
    // for std::exception would not catch.
    EXPECT_THROW(qor().GetView(Defn(), [](const auto&) { throw std::domain_error("the host's"); }), std::domain_error);
    EXPECT_THROW(qor().GetView(Defn(), [](const auto&) { throw 42; }), int);
}

TEST_F(Views, StoredViewsAreReadByNameOrThroughTheirDefinition) {
    for (const auto& [name, isPrivate, rows] :
         {std::tuple("By Continent", false, 4), std::tuple("Units by Year", false, 2),
          std::tuple("My Bikes", true, 2)}) {
        // The same stored view is read in two ways, once by name and once by turning it into a
        // definition and running that. Row counts and a sample cell have to agree.
        const auto byName = qor().GetNativeView("Sales", name, isPrivate);
        const auto byDefn = qor().GetView(qor().GetViewDefn("Sales", name, 0, isPrivate));
        EXPECT_EQ(byName->RowSet->RowCount, rows) << name;
        ASSERT_EQ(byDefn->RowSet->RowCount, rows) << name;
        // A value above zero makes sure that the comparison below is not between two empty cells.
        EXPECT_GT(Cell(byName, 1, 0).Value.ToDouble(), 0);
        EXPECT_EQ(Cell(byName, 1, 0).Value.Type(), BoxedType::Decimal) << name;
        EXPECT_EQ(Cell(byName, 1, 0).Value, Cell(byDefn, 1, 0).Value);
    }
    EXPECT_THROW(qor().GetNativeView("Sales", "My Bikes", false), QorError);
    EXPECT_THAT(*qor().GetViewDefn("Sales", "My Bikes", 1, true)->RowDims->at(0)->Members, ElementsAre("Road Bike"));
}

TEST_F(Views, ACreatedViewReadsBackAndIsDeletedOnlyOnItsOwnSide) {
    const auto defn = Defn();
    defn->ViewName = kAwkwardName;
    defn->SuppressZerosOnColumns = true;
    // In a subset read a member list wins over a subset name, so the list is emptied before the
    // name is set.
    defn->ColumnDims->at(0)->Members->clear();
    defn->ColumnDims->at(0)->Subset = "Leaves";
    // The same definition is stored twice under one name, once public and once private, so a
    // delete that took the wrong one would show in the lists below.
    qor().CreateView(defn, false);
    qor().CreateView(defn, true);

    const auto stored = qor().GetViewDefn("Sales", kAwkwardName, 0, true);
    EXPECT_EQ(stored->ViewName, kAwkwardName);
    EXPECT_TRUE(stored->SuppressZerosOnColumns);
    EXPECT_EQ(stored->MDX, std::nullopt);
    // Title, row and column dimensions come in that order, each group in the order of its
    // definition.
    EXPECT_THAT(NamesOf(stored->CubeDimensions()), ElementsAre("Product", "Region", "Year", "Measure"));
    EXPECT_THAT(*stored->RowDims->at(0)->Members, ElementsAre("France", "Côte d'Ivoire"));
    EXPECT_EQ(stored->RowDims->at(0)->MemberCount, 2);
    EXPECT_EQ(stored->ColumnDims->at(0)->Subset, "Leaves");

    qor().DeleteView("Sales", kAwkwardName, true);
    EXPECT_THAT(server.List("Cubes('Sales')/PrivateViews"), ElementsAre("My Bikes"));
    // The public list still has 4 views after the private one is deleted; it drops to 3 when the
    // public one goes too.
    EXPECT_EQ(server.List("Cubes('Sales')/Views").size(), 4U);
    qor().DeleteView("Sales", kAwkwardName, false);
    EXPECT_EQ(server.List("Cubes('Sales')/Views").size(), 3U);
}

TEST_F(Views, ACreatedViewOfEveryKindOfAxisGivesTheCellsOfItsDefinition) {
    auto defn = New<QorViewDefn>();
    defn->CubeName = "Sales";
    defn->ViewName = "Mixed \"axes\" 100%";
    // Without this, a row whose cells are all zero or empty could drop out, and the row counts
    // compared below would depend on the data.
    defn->SuppressZerosOnRows = false;
    AddAxis(defn->TitleDims, "Product", {}).Subset = "Leaves";
    AddAxis(defn->TitleDims, "Year", {}).MDX = "{[Year].[2020], [Year].[2019]}";
    auto& region = AddAxis(defn->RowDims, "Region", {"French", "Canada"});
    region.HierarchyName = "Language";
    AddAxis(defn->ColumnDims, "Measure", {}).MDX = "{[Measure].[Revenue], [Measure].[Units]}";
    qor().CreateView(defn, false);

    const auto stored = qor().GetViewDefn("Sales", defn->ViewName, 0, false);
    // A title stands for one member, so of a set the first is kept: the MDX names 2020 before
    // 2019, and 2020 is what the stored view gives back.
    EXPECT_THAT(*stored->TitleDims->at(0)->Members, ElementsAre("Road Bike"));
    EXPECT_THAT(*stored->TitleDims->at(1)->Members, ElementsAre("2020"));
    EXPECT_EQ(stored->RowDims->at(0)->HierarchyName, "Language");
    EXPECT_THAT(*stored->RowDims->at(0)->Members, ElementsAre("French", "Canada"));
    EXPECT_EQ(stored->ColumnDims->at(0)->MDX, defn->ColumnDims->at(0)->MDX);
    EXPECT_FALSE(stored->SuppressZerosOnRows);

    const auto direct = qor().GetView(defn);
    ASSERT_EQ(direct->RowSet->RowCount, 2);
    // The stored view is read by name and through its definition, and each result is compared cell
    // by cell with the one from the unsaved definition. The size checks are assertions because the
    // loops index both views.
    for (const auto& view : {qor().GetNativeView("Sales", defn->ViewName, false), qor().GetView(stored)}) {
        ASSERT_EQ(view->RowSet->RowCount, direct->RowSet->RowCount);
        for (std::size_t row = 0; row < 2; ++row) {
            ASSERT_EQ(view->RowSet->Rows->at(row)->Columns->size(), direct->RowSet->Rows->at(row)->Columns->size());
            for (std::size_t cell = 0; cell < view->RowSet->Rows->at(row)->Columns->size(); ++cell) {
                EXPECT_EQ(Cell(view, row, cell).ID, Cell(direct, row, cell).ID);
                EXPECT_EQ(Cell(view, row, cell).Value, Cell(direct, row, cell).Value) << row << " " << cell;
            }
        }
    }
    // This ties the comparison to the cube itself: three results that agreed on a wrong cell would
    // pass the loop. Row 1 is Canada, and column 0 is Revenue because the MDX names it first.
    EXPECT_EQ(Value(Cell(direct, 1, 0).Value.ToDouble()), Stored("Canada", "2020", "Revenue"));
}

TEST_F(Views, AViewThatWasReadIsChangedAndWrittenBack) {
    // One neighbouring cell is empty and the other holds a number with no short decimal form.
    // Neither is changed by the test, so a write that put 0 or a rounded number there would fail
    // the exact comparisons below.
    sales.Set({"France", "Road Bike", "2020", "Units"}, {})
        .Set({"Côte d'Ivoire", "Road Bike", "2020", "Units"}, 1e-9 / 3);
    qor().CreateView(Defn(), false);
    for (const auto& view : {qor().GetView(Defn()), qor().GetNativeView("Sales", "Bikes", false)}) {
        // Both views were read before the first pass, and each pass changes these two cells on the
        // server. Setting them again makes sure that the second write has something to do.
        sales.Set({"France", "Road Bike", "2019", "Units"}, 1.0);
        sales.Set({"Côte d'Ivoire", "Road Bike", "2019", "Units"}, 1.0);
        // The sum is not exactly 0.3 as a double, so the stored value shows whether the number was
        // rounded on its way.
        Cell(view, 0, 0).Value = 0.1 + 0.2;
        Cell(view, 1, 0).Value = {};
        qor().WriteView(view, nullptr);
        EXPECT_EQ(Stored("Côte d'Ivoire", "2019", "Units"), Value());
        EXPECT_EQ(Stored("France", "2019", "Units"), Value(0.1 + 0.2));
        EXPECT_EQ(Stored("France", "2020", "Units"), Value());
        EXPECT_EQ(Stored("Côte d'Ivoire", "2020", "Units"), Value(1e-9 / 3));
    }
}

TEST_F(Views, EmptiedCellsAndEmptyTotalsWriteBackAsEmpty) {
    server.AddDimension("P", {"p1", "p2"}).Consolidate("Total", {"p1", "p2"});
    server.AddDimension("M", {"m"}).Add({"s"}, standin::ElementType::String);
    const auto cube = server.AddCube("Q", {"P", "M"});
    cube.Set({"p1", "s"}, "old");
    const auto defn = New<QorViewDefn>();
    defn->CubeName = "Q";
    // The numeric cells start out empty and so does most of the cube, but the row indexes below
    // need all three rows to be present.
    defn->SuppressZerosOnRows = false;
    AddAxis(defn->RowDims, "P", {"p1", "p2", "Total"});
    AddAxis(defn->ColumnDims, "M", {"m", "s"});

    const auto view = qor().GetView(defn);
    Cell(view, 0, 0).Value = 5;
    // An empty string and a null both end up as an empty text in a string cell. The Total row is
    // part of this write as well and does no harm, since its cells are empty.
    Cell(view, 0, 1).Value = std::string();
    Cell(view, 1, 1).Value = {};
    qor().WriteView(view, nullptr);
    EXPECT_EQ(cube.Get({"p1", "m"}), Value(5.0));
    EXPECT_EQ(cube.Get({"p1", "s"}), Value(""));
    EXPECT_EQ(cube.Get({"p2", "s"}), Value(""));

    // The server refuses a value for a consolidation, and with it the whole request.
    const auto again = qor().GetView(defn);
    // Total now reads as 5, the sum of 5 for p1 and nothing for p2, so this time the view carries
    // a number for it. The 7 must not be stored either.
    Cell(again, 1, 0).Value = 7;
    EXPECT_HOST_ERROR("ERR_TM1_ERROR", qor().WriteView(again, nullptr));
    EXPECT_EQ(cube.Get({"p2", "m"}), Value());
    EXPECT_EQ(cube.Get({"Total", "m"}), Value(5.0));

    // A view written back with one number changed leaves its texts as they were, the empty ones empty.
    cube.Set({"p1", "s"}, "old");
    // Dropping the last member takes Total out of the view, so that the next write can succeed.
    defn->RowDims->at(0)->Members->pop_back();
    const auto read = qor().GetView(defn);
    Cell(read, 0, 0).Value = 6;
    qor().WriteView(read, nullptr);
    EXPECT_EQ(cube.Get({"p1", "m"}), Value(6.0));
    EXPECT_EQ(cube.Get({"p1", "s"}), Value("old"));
    EXPECT_EQ(cube.Get({"p2", "s"}), Value(""));
}

TEST_F(Views, ARowMadeFromTheTemplateCanBeWritten) {
    const auto view = qor().GetView(Defn());
    const auto row = Extensions::Clone(view->RowTemplate);
    row->RowDimensions->at(0)->ID = "Kenya";
    // The template's columns are the row's label, then 2019 and 2020, so the last one is the cell
    // for 2020 Units. The view's list shares this row, and later changes made through the pointer
    // are part of the next write.
    row->Columns->back()->Value = 77;
    *view->RowSet->Rows = {row};
    qor().WriteView(view, Defn());
    EXPECT_EQ(Stored("Kenya", "2019", "Units"), Value());
    EXPECT_EQ(Stored("Kenya", "2020", "Units"), Value(77.0));

    // A grid shows the row's element in the column that labels it; that column takes no cell.
    row->Columns->front()->Value = "Kenya";
    row->Columns->back()->Value = 78;
    qor().WriteView(view, Defn());
    EXPECT_EQ(Stored("Kenya", "2020", "Units"), Value(78.0));
    // The label now names Japan while the row's member is still Kenya, and the contradiction stops
    // the write.
    row->Columns->front()->Value = "Japan";
    EXPECT_HOST_ERROR("ERR_VIEW_INCONSISTENT", qor().WriteView(view, Defn()));

    // A stored view's reply does not tell the columns' types: the cells left as they were are not written.
    const Value revenue = Stored("Kenya", "2019", "Revenue");
    const auto stored = qor().GetNativeView("Sales", "Sales", false);
    const auto made = Extensions::Clone(stored->RowTemplate);
    for (const auto& [k, name] : {std::pair(0, "Kenya"), std::pair(1, "Road Bike"), std::pair(2, "2019")}) {
        // This stored view has three row dimensions, and the template has a label column for each.
        // The first measure is therefore column 3, which the check below shows to be Units.
        made->RowDimensions->at(k)->ID = name;
    }
    // The Revenue cell is null in the view but may hold a number in the cube, so writing it out
    // would empty it.
    EXPECT_TRUE(made->Columns->back()->Value.IsNull());
    made->Columns->at(3)->Value = 5;
    *stored->RowSet->Rows = {made};
    qor().WriteView(stored, nullptr);
    EXPECT_EQ(Stored("Kenya", "2019", "Units"), Value(5.0));
    EXPECT_EQ(Stored("Kenya", "2019", "Revenue"), revenue);
}

TEST_F(Views, WritingBackKeepsHierarchiesAndNamesThatHoldSeparators) {
    server.AddDimension("A|1", {"a", "a_b"});
    server.AddDimension("B").Alternate("Other B").Add({"b_c", "c", "x|y"});
    server.AddDimension("R").Alternate("Other R").Add({kAwkwardName});
    server.AddDimension("T").Alternate("Other T").Add({"t"});
    const auto cube = server.AddCube("Odd", {"T", "R", "A|1", "B"});
    const auto defn = New<QorViewDefn>();
    defn->CubeName = "Odd";
    // The new cube has no values yet, and its one row is needed to hold the cells.
    defn->SuppressZerosOnRows = false;
    AddAxis(defn->TitleDims, "T").HierarchyName = "Other T";
    AddAxis(defn->RowDims, "R").HierarchyName = "Other R";
    AddAxis(defn->ColumnDims, "A|1");
    AddAxis(defn->ColumnDims, "B").HierarchyName = "Other B";

    const auto view = qor().GetView(defn);
    // Two members by three give 6 columns. Columns 0 and 4 have the same ID, a_b_c, once from a
    // and b_c and once from a_b and c, so their values 1 and 5 can reach the right cells only by
    // position.
    for (int k = 0; k < 6; ++k) Cell(view, 0, k).Value = k + 1;
    qor().WriteView(view, nullptr);
    double expected = 0;
    for (const char* a : {"a", "a_b"}) {
        for (const char* b : {"b_c", "c", "x|y"}) EXPECT_EQ(cube.Get({"t", kAwkwardName, a, b}), Value(++expected));
    }
    // The request has to name the hierarchies that differ from their dimensions.
    EXPECT_THAT(server.Last().body, HasSubstr("Hierarchies('Other T')"));
    EXPECT_THAT(server.Last().body, HasSubstr("Hierarchies('Other R')"));
    EXPECT_THAT(server.Last().body, HasSubstr("Hierarchies('Other B')"));

    // "a_b_c" stands for two columns, and only a whole row tells which.
    view->RowSet->Rows->at(0)->Columns->pop_back();
    EXPECT_HOST_ERROR("ERR_VIEW_INCONSISTENT", qor().WriteView(view, nullptr));
}

TEST_F(Views, EachWrittenCellGoesToItsOwnColumn) {
    const auto view = BlankView();
    AddRow(*view, "France", {{"2018|Units", 1}, {"2019|Comment", kAwkwardName}});
    // IDs may use either the bar or the underscore between their parts. The cell with the empty ID
    // takes its address from its Name, so the 3 goes to 2020 Units.
    AddRow(*view, "Japan", {{"2021_Cost", Decimal(2.5)}, {"", 3}, {"2018|Units", 4}}).Columns->at(1)->Name =
        "2020|Units";
    qor().WriteView(view, nullptr);
    EXPECT_THAT((std::vector{Stored("France", "2018", "Units"), Stored("France", "2019", "Comment"),
                             Stored("Japan", "2021", "Cost"), Stored("Japan", "2020", "Units"),
                             Stored("Japan", "2018", "Units")}),
                ElementsAre(Value(1.0), Value(kAwkwardName), Value(2.5), Value(3.0), Value(4.0)));
    // Both rows travel in one request.
    EXPECT_EQ(server.Count("UpdateCells"), 1U);
}

TEST_F(Views, AConfiguredSeparatorServesReadingAndWriting) {
    Start(std::make_shared<Managed::ConfigNet>(
        R"({"Configuration": {"Views": {"ColumnNameSeparator": "§§"}}, "Connections": {"Default": {
            "ConnectionType": "TM1OData", "AuthenticationType": "CAMPassport", "CAMPassport": "passport-of-admin",
            "TM1ODataUrl": ")" +
        server.Url() + R"("}}})"));
    EXPECT_EQ(Cell(qor().GetView(Defn()), 0, 0).ID, "2019§§Units");
    const auto view = BlankView();
    // One sign of the two-sign separator is enough to split an ID, as the first cell shows.
    AddRow(*view, "France", {{"2018§Units", 1}, {"2019§§Units", 2}});
    qor().WriteView(view, nullptr);
    EXPECT_EQ(Stored("France", "2018", "Units"), Value(1.0));
    EXPECT_EQ(Stored("France", "2019", "Units"), Value(2.0));

    // Reading the fixture's own configuration again brings back the underscore without another
    // Start.
    qor().ReadConfig(std::make_shared<Managed::ConfigNet>(config));
    EXPECT_EQ(Cell(qor().GetView(Defn()), 0, 0).ID, "2019_Units");
}

TEST_F(Views, ACellWithoutAClearAddressStopsTheWholeWrite) {
    // The first three leave a column ID with too few parts, an empty part or too many. The others
    // leave the row without a member, name a dimension that the columns already use, name a
    // hierarchy the row before does not, or give an empty member ID.
    const std::function<void(QorRow&)> faults[] = {
        [](QorRow& row) { row.Columns->at(0)->ID = "Units"; },
        [](QorRow& row) { row.Columns->at(0)->ID = "2019|"; },
        [](QorRow& row) { row.Columns->at(0)->ID = "2019_Units_Extra"; },
        [](QorRow& row) { row.RowDimensions->clear(); },
        [](QorRow& row) { row.RowDimensions->at(0)->DimName = "Year"; },
        [](QorRow& row) { row.RowDimensions->at(0)->HierarchyName = "Language"; },
        [](QorRow& row) { row.RowDimensions->at(0)->ID = ""; },
    };
    for (const auto& fault : faults) {
        const auto view = BlankView();
        // A good row comes before the faulty one. A write that sent rows as it went would already
        // have stored the 1 for France, and the count after the loop would not be 0.
        AddRow(*view, "France", {{"2019|Units", 1}});
        fault(AddRow(*view, "Germany", {{"2019|Units", 2}}));
        EXPECT_HOST_ERROR("ERR_VIEW_INCONSISTENT", qor().WriteView(view, nullptr));
    }
    EXPECT_EQ(server.Count("UpdateCells"), 0U);
}

TEST_F(Views, NullIsNeverDereferenced) {
    const std::function<void(QorView&)> holes[] = {
        [](QorView& view) { view.RowSet = nullptr; },
        [](QorView& view) { view.TitleDimensions = nullptr; },
        [](QorView& view) { view.RowSet->ColDims = std::nullopt; },
        [](QorView& view) { view.RowSet->Rows = nullptr; },
        [](QorView& view) { view.RowSet->Rows->push_back(nullptr); },
        [](QorView& view) { AddRow(view, "France", {}).Columns->push_back(nullptr); },
        [](QorView& view) { AddRow(view, "France", {}).RowDimensions = nullptr; },
    };
    for (const auto& hole : holes) {
        // Each hole damages the view it is given, so a fresh one is built every time.
        const auto view = BlankView();
        hole(*view);
        EXPECT_THROW(qor().WriteView(view, nullptr), NullReferenceError);
    }
    EXPECT_THROW(qor().WriteView(nullptr, nullptr), NullReferenceError);
    // The definition may be null when writing, as the tests above rely on, but not when clearing.
    EXPECT_THROW(qor().ClearView(BlankView(), nullptr), NullReferenceError);
    EXPECT_THROW(qor().GetView(nullptr), NullReferenceError);
    const auto defn = Defn();
    Append(defn->Mappings).DataType = std::nullopt;
    EXPECT_THROW(qor().GetView(defn), NullReferenceError);
}

TEST_F(Views, ClearingEmptiesTheViewsCellsOnly) {
    qor().ClearView(qor().GetView(Defn()), Defn());
    // The view shows Units and not Cost, so the Cost cell at the same region, product and year
    // must keep its value.
    EXPECT_EQ(Stored("Côte d'Ivoire", "2020", "Units"), Value());
    EXPECT_NE(Stored("Côte d'Ivoire", "2020", "Cost"), Value());
}

TEST_F(Views, ZeroingOutLeavesNoProcessAndSparesAPrivateViewsNamesake) {
    const auto defn = Defn();
    defn->ViewName = kAwkwardName;
    qor().CreateView(defn, false);
    // The list is taken before the calls and compared after the last one, so a process left behind
    // by the refused or the failed call would show as well.
    const Names processes = server.List("Processes");

    // The flag asks for a private view while a public one has the same name. The refusal is
    // checked first, while the public view's cells still hold values that could be lost.
    EXPECT_HOST_ERROR("ERR_NOTIMPLEMENTED", qor().ZeroOutView("Sales", kAwkwardName, true));
    EXPECT_NE(Stored("France", "2019", "Units"), Value());
    qor().ZeroOutView("Sales", kAwkwardName, false);
    EXPECT_EQ(Stored("France", "2019", "Units"), Value());
    EXPECT_THROW(qor().ZeroOutView("Sales", "Missing", false), QorError);
    EXPECT_EQ(server.List("Processes"), processes);
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
