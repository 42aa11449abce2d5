#include "foundation/json.h"
#include "view_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using ViewRead = ViewFixture;

TEST_F(ViewRead, GeneratedViewFillsTheModel) {
    const auto defn = Plan();
    // Version moves from the titles to the columns, as a dimension can stand on one axis only.
    defn->Titles.clear();
    defn->Columns = {Definitions::ViewColumnDefn(Axis("Month", {"Jan", "Note"})),
                     Definitions::ViewColumnDefn(Axis("Version"))};
    defn->Columns[0].Caption = "Long";
    defn->Columns[1].MemberLimit = 1;

    std::vector<QueryOptions> notices;
    const auto listener = std::make_shared<Objects::ViewEventListener>();
    // The options are copied, so they can be looked at after the read is over.
    listener->Callback = [&](const auto&, const QueryOptions& options) { notices.push_back(options); };
    const auto context = std::make_shared<Objects::ViewRequestContext>(defn, listener, nullptr);
    // The batch size of 2 is smaller than the six rows, yet a single notice is expected below.
    SetBatchSize(2);
    const auto view = Read(context);

    Texts columns;
    for (const auto& column : view->Columns) {
        columns.push_back(Utils::format("%s/%s/%s", column->ID, column->Name, NameOf(DataTypeNames, column->DataType)));
    }
    // The ID is made of member names and the Name of captions. Note has no long caption, so its
    // own name stands in. The row dimension comes first, and Version changes faster than Month.
    EXPECT_THAT(columns, ElementsAre("City/City/Numeric", "Jan_Actual/January Actual/Numeric",
                                     "Jan_Budget/January Budget/Numeric", "Note_Actual/Note Actual/String",
                                     "Note_Budget/Note Budget/String"));
    // The member limit of 1 does not cut a column axis: both versions are there.
    EXPECT_EQ(view->ColumnDimensions.at(1)->Members.size(), 2);
    EXPECT_EQ(RowsOf(*view).at(0), "Oslo|1|100|cold|");
    EXPECT_EQ(view->CubeName + view->ViewName, "PlanV");
    // tm_year counts from 1900, so more than 100 means a date after the year 2000 and not an empty
    // one.
    EXPECT_GT(view->LastDataUpdate.tm_year, 100);
    EXPECT_EQ(view->RowSet->RowCount, 6);
    EXPECT_EQ(context->RowCount, 6);
    EXPECT_EQ(context->CellsetId, view->CellsetId());
    // The one notice covers the whole result and is marked as the last.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].IsLastBatch && !notices[0].FilterByBatch);
}

// The requests are compared character by character, so a change in spacing, order or escaping
// fails here first.
TEST_F(ViewRead, RequestsHaveTheirExactForm) {
    const std::string cube = "Cube($select=Name,LastSchemaUpdate,LastDataUpdate)";
    auto defn = Plan();
    defn->Titles.clear();
    defn->Rows.emplace_back(Axis("Version"));
    // Rows are paged through their cells. With three months as columns, four rows are 12 cells and
    // two skipped rows are 6. The axes are still fetched whole.
    Read(defn, {.Top = 4, .Skip = 2});
    EXPECT_EQ(server.Last("ExecuteMDX").path,
              "ExecuteMDX?$expand=Axes($expand=Hierarchies($expand=Levels,Dimension($select=Name)),"
              "Tuples($expand=Members($select=Name))),Cells($top=12;$skip=6)," +
                  cube);
    EXPECT_EQ(
        server.Last("ExecuteMDX").body,
        R"j({ "MDX": "select\n\tnon empty { TM1SubsetToSet( [City].[City], 'Leaves' ) }*)j"
        R"j({ [Version].[Version].Members } on rows,\n\t)j"
        R"j({{[Month].[Month].[Jan],[Month].[Month].[Feb],[Month].[Month].[Mar]}} on columns\nfrom [Plan]\n" })j");

    defn = Plan();
    defn->SuppressZerosOnColumns = true;
    // Caption, path and parent together ask for attributes, the chain of parents and the parents
    // of the elements, none of which the plain request above contains.
    defn->Rows[0].Caption = "Code";
    defn->Rows[0].IncludeHierarchy = defn->Rows[0].DisplayParentID = true;
    // A read for metadata fetches the number of the cells in place of the cells.
    EXPECT_EQ(Read(defn, {.MetadataOnly = true})->CellCount, 12);
    EXPECT_EQ(server.Last("ExecuteMDX").path,
              "ExecuteMDX?$expand=Axes($expand=Hierarchies($expand=Levels,Elements($expand=Parents($select=Name)),"
              "Dimension($select=Name)),Tuples($expand=Members($select=Name,Attributes;$expand=Parent($select=Name,"
              "Attributes))))," +
                  cube + ",Cells/$count");
    // The title goes into the where clause, and the columns are now non empty as well.
    EXPECT_THAT(server.Last("ExecuteMDX").body,
                HasSubstr(R"j([Mar]})} on columns\nfrom [Plan]\n where ([Version].[Version].[Actual])" })j"));
}

TEST_F(ViewRead, AReadWithACellsetIdGoesOnInThatCellsetWhoeverOpenedIt) {
    const std::string mdx =
        "SELECT {[Month].[Jan],[Month].[Feb],[Month].[Mar]} ON 0, NON EMPTY "
        "{TM1SubsetToSet([City].[City],'Leaves')} ON 1 FROM [Plan] WHERE ([Version].[Actual])";
    // The cellset is opened directly through the client, so the view that reads it later is not
    // its owner.
    const std::string id = Json::Document(*api->post("ExecuteMDX", R"({"MDX": ")" + mdx + R"("})"))["ID"].String();
    // The change comes after the cellset was opened. Should the read run the query again, Bern
    // would show 99 instead of its old value.
    server.Cube("Plan").Set({"Bern", "Actual", "Jan"}, 99.0);
    const auto read = [&](const std::string& cellset) {
        const auto context = std::make_shared<Objects::ViewRequestContext>(Plan(), nullptr, nullptr);
        // One row is skipped and two are taken, which with three columns makes $skip=3 and $top=6
        // in the request.
        context->Options = {.Top = 2, .Skip = 1};
        context->CellsetId = cellset;
        return Read(context);
    };

    server.ClearLog();
    EXPECT_EQ(RowsOf(*read(id)), Texts(kPlanRows.begin() + 1, kPlanRows.begin() + 3));
    EXPECT_EQ(server.Last().Line(), "GET Cellsets('" + id +
                                        "')?$expand=Axes($expand=Hierarchies($expand=Levels,Dimension($select=Name)),"
                                        "Tuples($expand=Members($select=Name))),Cells($top=6;$skip=3),"
                                        "Cube($select=Name,LastSchemaUpdate,LastDataUpdate)");
    // No new query may run, as its rows could differ from those of the pages read before.
    EXPECT_EQ(server.Count("ExecuteMDX"), 0);
    EXPECT_EQ(server.OpenCellsets(), 1U) << "the cellset is its opener's to free";

    for (const auto& [cellset, why] :
         std::vector<std::pair<std::string, const char*>>{{"cs0", "unknown"}, {id, "in another session"}}) {
        // The known id is used again after its session has ended. This case comes last because the
        // expiry would spoil the session for the others.
        if (cellset == id) server.ExpireSessions();
        server.ClearLog();
        // The error must name the cellset and must not be covered up by silently running the query
        // anew.
        const Utils::Error error = ErrorOf([&] { read(cellset); });
        EXPECT_EQ(error.code, "ERR_VIEW_CELLSETUNKNOWN") << why;
        EXPECT_THAT(error.message, HasSubstr("[" + cellset + "]")) << why;
        EXPECT_EQ(server.Count("ExecuteMDX"), 0) << why;
    }
}

TEST_F(ViewRead, EveryReadFreesItsCellsetButOneWhoseIdItGivesOut) {
    auto stored = Plan();
    // The view is created before its type changes, since a stored view is executed by its name.
    NewView()->CreateView(stored);
    stored->ViewType = ViewType::ServerView;
    auto mdx = Define("Plan", {}, {});
    mdx->ViewType = ViewType::MDX;
    mdx->MDX = "SELECT {[Month].[Jan]} ON 0 FROM [Plan]";
    const auto failing = std::make_shared<Objects::ViewEventListener>();
    // The listener is called in the middle of the read, when the cellset is already open, so its
    // failure tests that the cellset is freed on the way out.
    failing->Callback = [](const auto&, const auto&) { throw std::runtime_error("the host failed"); };

    // Both are kept outside the lambda so that the ids can be checked after a read, even one that
    // threw.
    std::shared_ptr<Objects::ViewRequestContext> context;
    std::shared_ptr<Objects::View> view;
    const auto read = [&](const std::shared_ptr<Definitions::ViewDefn>& defn, const QueryOptions& options = {},
                          const std::shared_ptr<Objects::ViewEventListener>& listener = nullptr) {
        context = std::make_shared<Objects::ViewRequestContext>(defn, listener, nullptr);
        context->Options = options;
        view = NewView();
        // GetView is called directly, which leaves the view at hand for the checks when the
        // listener fails.
        view->GetView(context);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> reads{
        {"whole", [&] { read(Plan()); }},
        {"paged", [&] { read(Plan(), {.Top = 2, .Skip = 1}); }},
        {"stored", [&] { read(stored); }},
        {"mdx", [&] { read(mdx); }},
        {"failed", [&] { EXPECT_ANY_THROW(read(Plan(), {}, failing)); }},
    };
    for (const auto& [name, run] : reads) {
        server.ClearLog();
        run();
        // The deletion has to be the last request, after everything has been fetched, and there
        // must be just one.
        EXPECT_THAT(server.Last().Line(), testing::MatchesRegex("DELETE Cellsets\\('cs[0-9]+AAAA'\\)")) << name;
        EXPECT_EQ(server.Count("DELETE Cellsets"), 1) << name;
        EXPECT_EQ(server.OpenCellsets(), 0U) << name;
        // An id of a freed cellset would send the next page to an error.
        EXPECT_EQ(context->CellsetId + view->CellsetId(), "") << name;
    }
    // The first page gives out no id, so the second runs the query again. Skipping three rows, it
    // goes on where the first page ended.
    read(Plan(), {.Top = 2, .Skip = 1});
    const auto next = std::make_shared<Objects::ViewRequestContext>(Plan(), nullptr, nullptr);
    next->Options = {.Top = 2, .Skip = 3};
    next->CellsetId = context->CellsetId;
    EXPECT_EQ(RowsOf(*Read(next)), Texts(kPlanRows.begin() + 3, kPlanRows.begin() + 5));

    server.ClearLog();
    // A read for metadata is the exception: its cellset stays open and the id is given out, so
    // that the data can follow from the same cellset.
    read(Plan(), {.MetadataOnly = true});
    EXPECT_EQ(context->CellsetId, view->CellsetId());
    // A second view takes the id and reads all the rows. It neither deletes the cellset nor
    // changes the id, because a cellset is not freed by a reader that was given it.
    const auto again = std::make_shared<Objects::ViewRequestContext>(Plan(), nullptr, nullptr);
    again->CellsetId = view->CellsetId();
    EXPECT_EQ(RowsOf(*Read(again)), kPlanRows);
    EXPECT_EQ(again->CellsetId, context->CellsetId);
    EXPECT_EQ(server.Count("DELETE Cellsets"), 0);
    // The one open cellset is that of the metadata read.
    EXPECT_EQ(server.OpenCellsets(), 1U);
}

TEST_F(ViewRead, StoredAndMdxViewsAreExecutedWithoutTellingTheListener) {
    const std::string cells = "))),Cells,Cube($select=Name,LastSchemaUpdate,LastDataUpdate)";
    const std::string axes = "Axes($expand=Hierarchies($expand=Levels,Dimension($select=Name)),Tuples($expand=";
    auto stored = Plan();
    // The apostrophe has to be doubled in the address, as the requests below show.
    stored->ViewName = "It's";
    NewView()->CreateView(stored);
    // A public and a private view of the same name are created, so only the address tells which
    // one is executed.
    stored->IsPrivate = true;
    NewView()->CreateView(stored);
    // The attribute is added after both creations and affects only what the read asks for.
    stored->Rows[0].Attributes.emplace_back("Code");

    const auto mdx = Define("Plan", {}, {});
    mdx->ViewType = ViewType::MDX;
    mdx->MDX = "SELECT {[Month].[Jan]} ON COLUMNS, {[City].[Oslo]} ON ROWS FROM [Plan] WHERE ([Version].[Actual])";
    // The order of the cases counts: the first needs the attribute, which the second clears from
    // the shared definition.
    const std::vector<std::tuple<bool, std::string, std::string>> cases{
        {false,
         "POST Cubes('Plan')/Views('It''s')/tm1.Execute?$expand=", axes + "Members($select=Name,Attributes" + cells},
        {true, "POST Cubes('Plan')/PrivateViews('It''s')/tm1.Execute?$expand=", axes + "Members($select=Name" + cells},
        {true, "POST ExecuteMDX?$expand=",
         "Axes($expand=Hierarchies($expand=Levels,Dimension($select=Name)),Tuples($expand=Members($select=Name" +
             cells},
    };
    for (const auto& [isPrivate, start, expansion] : cases) {
        const bool isMdx = start.find("MDX") != std::string::npos;
        const auto defn = isMdx ? mdx : stored;
        defn->ViewType = isMdx ? ViewType::MDX : ViewType::ServerView;
        defn->IsPrivate = isPrivate;
        // Without the attribute the request asks for names alone.
        if (!isMdx && isPrivate) defn->Rows[0].Attributes.clear();

        int notices = 0;
        const auto listener = std::make_shared<Objects::ViewEventListener>();
        listener->Callback = [&](const auto&, const auto&) { ++notices; };
        const auto view = Read(std::make_shared<Objects::ViewRequestContext>(defn, listener, nullptr));
        EXPECT_EQ(server.Last(isMdx ? "ExecuteMDX" : "tm1.Execute").Line(), start + expansion);
        EXPECT_EQ(RowsOf(*view).at(0), isMdx ? "Oslo|1" : kPlanRows[0]);
        // Stored and MDX views are read without calling the listener, unlike a generated view.
        EXPECT_EQ(notices, 0);
    }
    // The query text goes out unchanged, as it contains nothing that JSON needs escaped.
    EXPECT_EQ(server.Last("ExecuteMDX").body, Utils::format(R"({ "MDX": "%s" })", mdx->MDX));
}

// The server sends the slicer as the axis after the others. In a query without rows it is the
// second axis, at the place where the rows would be, and must be read as titles. The result is
// then a single row made of values alone.
TEST_F(ViewRead, SlicerBehindTheColumnsIsNotReadAsRows) {
    struct Case {
        std::string mdx;
        Texts rowDimensions;
        Texts titles;
        Texts rows;
    };
    // In the first case Oslo's budget is 100 for Jan and empty for Mar, hence "100|" with no
    // member in front. The second names no version, so City is the only title. The last has rows
    // but no slicer, and so no titles.
    const std::vector<Case> cases{
        {"SELECT {[Month].[Jan],[Month].[Mar]} ON COLUMNS FROM [Plan] WHERE ([Version].[Budget],[City].[Oslo])",
         {},
         {"Version=Budget", "City=Oslo"},
         {"100|"}},
        {"select {[Month].[Mar]} on 0 from [Plan] where ([City].[Bern])", {}, {"City=Bern"}, {"11.5"}},
        {"SELECT {[Month].[Jan]} ON 0, {[City].[Oslo]} ON 1 FROM [Plan] WHERE ([Version].[Budget])",
         {"City"},
         {"Version=Budget"},
         {"Oslo|100"}},
        {"SELECT {[Month].[Jan]} ON COLUMNS, {[Version].[Budget]} ON ROWS FROM [Plan]",
         {"Version"},
         {},
         {"Budget|100"}},
    };
    const auto check = [&](const Case& test, const std::shared_ptr<Definitions::ViewDefn>& defn) {
        const auto view = Read(defn);
        Texts rowDimensions;
        for (const auto& dimension : view->RowDimensions) rowDimensions.push_back(dimension->DimName);
        Texts titles;
        // Dimension and member are checked together, so a title under the wrong dimension would
        // fail.
        for (const auto& title : view->TitleDimensions) titles.push_back(title->DimName + "=" + title->Member->Name);
        EXPECT_EQ(rowDimensions, test.rowDimensions);
        EXPECT_EQ(titles, test.titles);
        EXPECT_EQ(RowsOf(*view), test.rows);
        EXPECT_EQ(view->RowCount, 1);
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].mdx);
        auto defn = Define("Plan", {}, {});
        defn->ViewType = ViewType::MDX;
        defn->MDX = cases[i].mdx;
        check(cases[i], defn);
        // Stored, the view is executed by its name alone, and the server is asked what it holds.
        defn->ViewName = "Q" + std::to_string(i);
        // Private and public views take turns, so the question to the server has to reach the
        // right collection.
        defn->IsPrivate = i % 2 == 1;
        NewView()->CreateView(defn);
        // The new definition has no MDX text from which the missing row axis could be told.
        defn = Define("Plan", {}, {});
        defn->ViewName = "Q" + std::to_string(i);
        defn->IsPrivate = i % 2 == 1;
        defn->ViewType = ViewType::ServerView;
        check(cases[i], defn);
    }

    // A native view can also lack rows. It has no query text, so the answer has to come from its
    // stored axes.
    auto native = Define("Plan", {}, {Axis("Month", {"Jan", "Mar"})}, {Axis("City", {"Rome"})});
    NewView()->CreateView(native);
    native->ViewType = ViewType::ServerView;
    // The columns and titles are cleared after the creation, which leaves just the name to read
    // by.
    native->Columns.clear();
    native->Titles.clear();
    check({"native", {}, {"City=Rome"}, {"6|15.5"}}, native);
}

TEST_F(ViewRead, TitleIsTheFirstMemberOfItsSet) {
    // The title may be a whole dimension, a list, a subset or an expression; in each case the
    // first member is selected. The lower-case "version" has to find the same dimension.
    const std::vector<std::pair<Definitions::ViewSubsetDefn, std::string>> cases{
        {Axis("Version"), "Actual"},
        {Axis("version", {"Budget", "Actual"}), "Budget"},
        {Axis("Version", SubsetType::ServerSubset, "It's"), "Budget"},
        {Axis("Version", SubsetType::MDX, "{[Version].[Budget]}"), "Budget"},
    };
    const auto defn = Plan();
    for (const auto& [title, selected] : cases) {
        defn->Titles[0] = Definitions::ViewTitleDefn(title);
        const auto view = Read(defn);
        EXPECT_EQ(view->TitleDimensions.at(0)->Member->Name, selected);
        // The values change along with the title: Oslo has 1 in Jan for Actual and 100 for Budget.
        EXPECT_EQ(RowsOf(*view).at(0), selected == "Actual" ? kPlanRows[0] : "Oslo|100||");
    }
    defn->Titles[0] = Definitions::ViewTitleDefn(Axis("Version", SubsetType::ServerSubset, "None"));
    EXPECT_RAISES("ERR_VIEW_INCONSISTENT", Read(defn));
    defn->Titles[0].Type = SubsetType::Library;
    EXPECT_RAISES("ERR_NOTIMPLEMENTED", Read(defn));
    // The title is removed so that the library subset among the rows is what fails now.
    defn->Titles.clear();
    defn->Rows[0].Type = SubsetType::Library;
    EXPECT_RAISES("ERR_NOTIMPLEMENTED", Read(defn));
}

TEST_F(ViewRead, MdxViewIsSentEscaped) {
    const auto defn = Define("Plan", {}, {});
    defn->ViewType = ViewType::MDX;
    // The line break, the tab and the double quotes cannot stand as they are in a JSON text, so
    // the query would not arrive if it were sent unescaped.
    defn->MDX =
        "SELECT {[Month].[Jan]} ON COLUMNS,\n\t{TM1SubsetToSet([City], \"Leaves\")} ON ROWS FROM [Plan] "
        "WHERE ([Version].[Actual])";
    // The limit cuts the result to three rows. Cusco is among them without a value, as the query
    // does not suppress empty rows.
    defn->RowLimit = 3;
    EXPECT_THAT(RowsOf(*Read(defn)), ElementsAre("Oslo|1", "Bern|2", "Cusco|"));
}

TEST_F(ViewRead, RowsShowElementFactsAndPaths) {
    // The dimension is written in lower case, and so is memberlevel below; the names have to match
    // in spite of it.
    auto cities = Axis("city", {"Oslo", "Europe"});
    cities.DisplayType = cities.DisplayLevel = cities.DisplayParentID = cities.IncludeHierarchy = true;
    for (const char* name : {"Code", "MemberType", "memberlevel", "ParentID"}) cities.Attributes.emplace_back(name);
    // Two cities by two versions make four rows, so each city appears twice.
    const auto defn = Define("Plan", {cities, Axis("Version")}, {Axis("Month", {"Jan"})});
    for (const bool flattened : {true, false}) {
        defn->IsFlattened = flattened;
        const auto view = Read(defn);

        Texts members;
        for (const auto& member : view->RowDimensions.at(0)->Members) {
            Texts facts;
            for (const auto& attribute : member->Attributes) facts.push_back(attribute->Value.GetString());
            // The slash sets the ancestors apart from the attributes and makes an empty ancestor
            // visible.
            for (const auto& ancestor : member->Hierarchy) facts.push_back("/" + ancestor->Name);
            members.push_back(Utils::Join(facts, " "));
        }
        // The values are code, type, level and parent. Europe lies one level higher than Oslo, so
        // its shorter path is filled up with an empty ancestor in front, and both paths have two
        // steps.
        EXPECT_THAT(members, ElementsAre("OSL N 0 Europe /World /Europe", "OSL N 0 Europe /World /Europe",
                                         "EU C 1 World / /World", "EU C 1 World / /World"));
        // When flattened, the row dimensions are not among the columns, which leaves Jan;
        // otherwise City and Version come before it.
        EXPECT_EQ(view->Columns.size(), flattened ? 1 : 3);
    }
}

// Typed by its last member, the column of a string measure beside a numeric element would take a text for a number.
TEST_F(ViewRead, AStringElementAnywhereInAColumnMakesItText) {
    // Note is the text measure and Actual, the last member of the column, is numeric.
    const auto view =
        Read(Define("Plan", {Axis("City", {"Oslo"})}, {Axis("Month", {"Note"}), Axis("Version", {"Actual"})}));
    ASSERT_EQ(view->Columns.size(), 2);
    EXPECT_EQ(view->Columns[1]->DataType, DataType::String);
    EXPECT_THAT(RowsOf(*view), ElementsAre("Oslo|cold"));
}

// An exception that is not the library's own is wrapped: its text becomes the details, and the
// code follows the kind of view, one for generated and another for MDX views.
TEST_F(ViewRead, ForeignFailuresGetTheCodeOfTheViewsKind) {
    const auto listener = std::make_shared<Objects::ViewEventListener>();
    listener->Callback = [](const auto&, const auto&) { throw std::runtime_error("no room"); };
    const auto error = ErrorOf([&] { Read(std::make_shared<Objects::ViewRequestContext>(Plan(), listener, nullptr)); });
    EXPECT_EQ(error.code + ": " + error.details, "ERR_VIEW_READFAILED: no room");
    EXPECT_EQ(error.method, "Vantrel::Qor::Objects::View::GetView");

    // A context without a definition fails the same way, as an error record and not as a crash.
    EXPECT_RAISES("ERR_VIEW_READFAILED", Read(std::make_shared<Objects::ViewRequestContext>()));
    const auto defn = Plan();
    defn->ViewType = ViewType::MDX;
    // This comes last, because nothing after it could reach the server.
    api.reset();
    EXPECT_RAISES("ERR_VIEW_MDXFAILED", Read(defn));
}

TEST_F(ViewRead, FailedReplyIsNotServedToTheNextRead) {
    for (const char* body : {"<html>", "{}", R"j({"Axes": [{}]})j"}) {
        // The bad reply is meant for the next query alone; the one after it reaches the model
        // again.
        server.Script(standin::Next("ExecuteMDX"), {201, body});
        EXPECT_NE(ErrorOf([&] { Read(Plan()); }).code, "") << body;
        // The same definition is read again at once. If the bad reply had been kept for that
        // query, this read would fail too.
        EXPECT_EQ(RowsOf(*Read(Plan())), kPlanRows);
    }
}

/// Tuples of one member each, named as listed and numbered in that order.
std::string tuples(const Texts& names) {
    Texts tuples;
    for (std::size_t ordinal = 0; ordinal < names.size(); ++ordinal) {
        tuples.push_back(Utils::format(R"j({"Ordinal": %u, "Members": [{"Name": "%s"}]})j", ordinal, names[ordinal]));
    }
    return Utils::Join(tuples, ", ");
}

/// Two columns, a and b, by the given row tuples.
std::string cellset(const std::string& rows, const std::string& cells) {
    // The rows and the cells come in as text, so a test can leave out, repeat or misnumber them.
    // With two columns a complete reply has two cells for each row.
    return R"j({"Axes": [{"Hierarchies": [{"Name": "M"}], "Tuples": [)j" + tuples({"a", "b"}) +
           R"j(]}, {"Hierarchies": [{"Name": "R"}], "Tuples": [)j" + rows + R"j(]}], "Cells": [)j" + cells + "]}";
}

std::shared_ptr<Objects::View> parse(const std::string& body) {
    // The plain tests have no fixture to set the language, and an error takes its text from it.
    g_Language.Set(English());
    Definitions::ViewDefn defn;
    auto view = std::make_shared<Objects::View>();
    // The definition is empty, so whatever the view holds afterwards comes from the reply.
    view->parse(defn, TM1API::Response(std::make_shared<const std::string>(body)), {});
    return view;
}

// A single row, which together with the two columns needs exactly the cells 0 and 1.
const std::string kRow = tuples({"r"});

/// The cells, each given its ordinal in the order of the list.
std::string numbered(const std::vector<std::string>& cells) {
    std::vector<std::string> numbered;
    for (std::size_t ordinal = 0; ordinal < cells.size(); ++ordinal) {
        // A piece is the rest of a cell after its ordinal and brings its own comma. As the first
        // of the list, , "Value": 1 gives {"Ordinal": 0, "Value": 1}, and an empty piece gives a
        // cell without a value.
        numbered.push_back(Utils::format(R"j({"Ordinal": %u%s})j", ordinal, cells[ordinal]));
    }
    return Utils::Join(numbered, ", ");
}

/// Cells numbered from 0 whose values are 1, 2 and so on.
std::string counting(std::size_t count) {
    std::vector<std::string> values;
    // The value is one more than the ordinal, so counting(2) gives cell 0 the value 1 and cell 1
    // the value 2.
    for (std::size_t value = 1; value <= count; ++value) values.push_back(Utils::format(R"j(, "Value": %u)j", value));
    return numbered(values);
}

TEST(ViewParse, CellsKeepTheirTypes) {
    // A null gives the type Null, but a cell with no value at all counts as numeric. The text
    // "#N/A" stays a text.
    const auto view =
        parse(cellset(tuples({"r", "r", "r"}),
                      numbered({R"j(, "Value": 0.1, "FormattedValue": "10%")j", R"j(, "Value": null)j",
                                R"j(, "Value": "#N/A")j", R"j(, "Value": 12345678901)j", "", R"j(, "Value": 7)j"})));
    std::vector<DataType> types;
    for (const auto& row : view->RowSet->StructuredRows) {
        for (const auto& cell : row.Columns) types.push_back(cell.Value().DataType);
    }
    EXPECT_THAT(types, ElementsAre(DataType::Numeric, DataType::Null, DataType::String, DataType::Numeric,
                                   DataType::Numeric, DataType::Numeric));

    Objects::ViewColumnData& cell = view->RowSet->StructuredRows[0].Columns[0];
    // Two changes in a row show that the initial value is saved at the first change only. Saved
    // again at the second, it would be the empty value of the first.
    cell.SetValue({});
    cell.SetValue({});
    EXPECT_EQ(cell.InitialValue().FormattedValue + cell.Value().FormattedValue, "10%");
}

// Named by their hierarchies, the dimensions of an alternate hierarchy would name dimensions that do not exist.
TEST(ViewParse, DimensionsAreNamedByTheirDimensionAndKeepTheirHierarchy) {
    // Three axes without ordinals are columns, rows and slicer, in this order.
    const auto view = parse(R"j({"Axes": [
        {"Hierarchies": [{"Name": "By Code", "Dimension": {"Name": "City"}}],
         "Tuples": [{"Ordinal": 0, "Members": [{"Name": "a"}]}]},
        {"Hierarchies": [{"Name": "R", "Dimension": {"Name": "R"}}], "Tuples": [{"Ordinal": 0, "Members": [{"Name": "r"}]}]},
        {"Hierarchies": [{"Name": "Plans", "Dimension": {"Name": "Version"}}],
         "Tuples": [{"Ordinal": 0, "Members": [{"Name": "Actual"}]}]}], "Cells": [{"Ordinal": 0, "Value": 1}]})j");
    ASSERT_EQ(view->TitleDimensions.size(), 1);
    EXPECT_EQ(view->TitleDimensions[0]->DimName + "/" + view->TitleDimensions[0]->HierarchyName, "Version/Plans");
    ASSERT_EQ(view->ColumnDimensions.size(), 1);
    EXPECT_EQ(view->ColumnDimensions[0]->DimName + "/" + view->ColumnDimensions[0]->HierarchyName, "City/By Code");
    // The columns of the view use the name of the dimension as well, not that of the hierarchy.
    EXPECT_EQ(view->Columns.back()->DimName, "City");
}

TEST(ViewParse, CellsGoWhereTheirOrdinalsSay) {
    // Out of order from the first cell, and after cells in order.
    for (const char* cells : {R"j({"Ordinal": 3, "Value": 4}, {"Ordinal": 0, "Value": 1},
                                  {"Ordinal": 2, "Value": 3}, {"Ordinal": 1, "Value": 2})j",
                              R"j({"Ordinal": 0, "Value": 1}, {"Ordinal": 3, "Value": 4},
                                  {"Ordinal": 2, "Value": 3}, {"Ordinal": 1, "Value": 2})j"}) {
        // An ordinal counts along the columns and then down the rows. With two columns, ordinal 2
        // is the first cell of the second row, so the value 3 belongs there wherever it stands in
        // the list.
        EXPECT_THAT(RowsOf(*parse(cellset(tuples({"r", "r"}), cells))), ElementsAre("r|1|2", "r|3|4")) << cells;
    }
}

TEST(ViewParse, AxisNumberedAsTheSlicerHoldsTheTitles) {
    std::string body = cellset(kRow, numbered({R"j(, "Value": 1)j", R"j(, "Value": 2)j"}));
    // The number goes in just behind the opening brace of the second axis. Numbered 2, the axis is
    // the slicer, although it stands where the rows usually do.
    body.insert(body.find(R"j({"Hierarchies": [{"Name": "R"}])j") + 1, R"j("Ordinal": 2, )j");
    const auto view = parse(body);
    EXPECT_TRUE(view->RowDimensions.empty());
    ASSERT_EQ(view->TitleDimensions.size(), 1);
    EXPECT_EQ(view->TitleDimensions[0]->Member->Name, "r");
    // Without a row axis there is one row, and both cells belong to it.
    EXPECT_THAT(RowsOf(*view), ElementsAre("1|2"));
}

TEST(ViewParse, BadRepliesGiveAClearError) {
    // A reply built with kRow needs the ordinals 0 and 1. Too few or too many cells, a repeated 1,
    // a gap as in 0 and 2, a negative or a broken number make it inconsistent. A missing ordinal
    // is a missing token, and an ordinal given as text has the wrong type. In a tuple, by
    // contrast, an ordinal given as text counts as inconsistent.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "ERR_TM1_NORESPONSE"},
        {R"j({"Axes": [)j", "ERR_TM1_INVALIDRESPONSE"},
        {"[]", "ERR_PARSE_TOKENNOTFOUND"},
        {"{}", "ERR_PARSE_TOKENNOTFOUND"},
        {R"j({"ID": 1, "Cube": [], "Axes": 3, "Cells": {}, "Cells@odata.count": "x"})j", "ERR_PARSE_TOKENNOTFOUND"},
        {R"j({"Axes": [{"Hierarchies": [{"Name": "M", "Levels": 1}], "Tuples": [4, {"Members": [null, 1]}]}]})j",
         "ERR_VIEW_INCONSISTENT"},
        {R"j({"Axes": [{"Hierarchies": [{"Name": "M"}], "Tuples": [{"Ordinal": 0, "Members": [{}]}]}], "Cells": []})j",
         "ERR_PARSE_TOKENNOTFOUND"},
        {R"j({"Axes": [null]})j", "ERR_PARSE_TOKENNOTFOUND"},
        {R"j({"Axes": [{"Hierarchies": []}, {"Hierarchies": [{"Name": 2}]}]})j", "ERR_PARSE_TOKENNOTFOUND"},
        {R"j({"Cells": [{"Value": 1}]})j", "ERR_PARSE_TOKENNOTFOUND"},
        {cellset(kRow, ""), "ERR_VIEW_INCONSISTENT"},
        {cellset(kRow, R"j({"Ordinal": 0})j"), "ERR_VIEW_INCONSISTENT"},
        {cellset(kRow, numbered({"", "", ""})), "ERR_VIEW_INCONSISTENT"},
        {cellset(kRow, R"j({"Ordinal": 1}, {"Ordinal": 1})j"), "ERR_VIEW_INCONSISTENT"},
        {cellset(kRow, R"j({"Ordinal": 0}, {"Ordinal": 2})j"), "ERR_VIEW_INCONSISTENT"},
        {cellset(kRow, R"j({"Ordinal": 0}, {"Ordinal": -1})j"), "ERR_VIEW_INCONSISTENT"},
        {cellset(kRow, R"j({"Ordinal": 0}, {"Ordinal": 1.5})j"), "ERR_VIEW_INCONSISTENT"},
        {cellset(kRow, R"j({"Ordinal": 0}, {"Value": 1})j"), "ERR_PARSE_TOKENNOTFOUND"},
        {cellset(kRow, R"j({"Ordinal": 0}, {"Ordinal": "1"})j"), "ERR_PARSE_UNEXPECTEDTOKENTYPE"},
        {cellset(kRow, R"j({"Ordinal": 0}, 7)j"), "ERR_PARSE_TOKENNOTFOUND"},
        {cellset(R"j({"Ordinal": 0, "Members": []}, {"Ordinal": 1, "Members": [{"Name": "r"}]})j",
                 numbered({"", "", "", ""})),
         "ERR_VIEW_INCONSISTENT"},
        // Rows or columns out of the order of their ordinals would take the cells of others.
        {cellset(R"j({"Ordinal": 1, "Members": [{"Name": "r"}]}, {"Ordinal": 0, "Members": [{"Name": "s"}]})j",
                 numbered({"", "", "", ""})),
         "ERR_VIEW_INCONSISTENT"},
        {R"j({"Axes": [{"Hierarchies": [{"Name": "M"}], "Tuples": [{"Ordinal": 0, "Members": [{"Name": "a"}]},
            {"Ordinal": "1", "Members": [{"Name": "b"}]}]}], "Cells": [{"Ordinal": 0}, {"Ordinal": 1}]})j",
         "ERR_VIEW_INCONSISTENT"},
    };
    // The body is printed with a failure, as the cases have no names.
    for (const auto& test : cases) EXPECT_RAISES(test.second, parse(test.first)) << test.first;
}

// The axes span the cells. A count of the reply's own, or cells cut to fit it, would make rows that the axes do not
// hold or lose rows that they do; a tuple without its number could stand in another's place.
TEST(ViewParse, TheAxesSayWhichCellsThereAreAndTheirTuplesWhereTheyStand) {
    // Three rows by two columns span six cells.
    const std::string rows = tuples({"r0", "r1", "r2"});
    const auto counted = [](std::size_t count, const std::string& body) {
        // substr(1) drops the opening brace of the body, since the new text brings its own and
        // puts the count in front of the axes and cells.
        return Utils::format(R"j({"Cells@odata.count": %u, )j", count) + body.substr(1);
    };
    const std::string unnumbered = R"j({"Members": [{"Name": "r1"}]}, {"Members": [{"Name": "r0"}]})j";
    // Four cells counted as four would make two complete rows, so nothing but the axes shows that
    // the third is gone. An empty code means that the parse must succeed, as ErrorOf returns an
    // empty record when nothing is thrown. The tuples must have an ordinal even where a single one
    // leaves no doubt about its place.
    const std::vector<std::tuple<const char*, std::string, std::string>> cases{
        {"counted as many as the axes span", counted(6, cellset(rows, counting(6))), ""},
        {"five cells counted as five", counted(5, cellset(rows, counting(5))), "ERR_VIEW_INCONSISTENT"},
        {"three cells counted as three", counted(3, cellset(rows, counting(3))), "ERR_VIEW_INCONSISTENT"},
        {"the last row gone, counted as four", counted(4, cellset(rows, counting(4))), "ERR_VIEW_INCONSISTENT"},
        {"six cells counted as seven", counted(7, cellset(rows, counting(6))), "ERR_VIEW_INCONSISTENT"},
        {"rows without ordinals", cellset(unnumbered, counting(4)), "ERR_PARSE_TOKENNOTFOUND"},
        {"one row without its ordinal",
         cellset(R"j({"Ordinal": 0, "Members": [{"Name": "r0"}]}, {"Members": [{"Name": "r1"}]})j", counting(4)),
         "ERR_PARSE_TOKENNOTFOUND"},
        {"a lone row without its ordinal", cellset(R"j({"Members": [{"Name": "r"}]})j", counting(2)),
         "ERR_PARSE_TOKENNOTFOUND"},
        {"columns without ordinals",
         R"j({"Axes": [{"Hierarchies": [{"Name": "M"}], "Tuples": [{"Members": [{"Name": "b"}]},
             {"Members": [{"Name": "a"}]}]}], "Cells": [{"Ordinal": 0, "Value": 1}, {"Ordinal": 1, "Value": 2}]})j",
         "ERR_PARSE_TOKENNOTFOUND"},
    };
    for (const auto& [name, body, code] : cases) EXPECT_RAISES(code, parse(body)) << name;
    // The good reply is parsed once more to see that its six cells land in the right rows.
    EXPECT_THAT(RowsOf(*parse(std::get<1>(cases[0]))), ElementsAre("r0|1|2", "r1|3|4", "r2|5|6"));
}

// A cell holds a number, a text or nothing; any other value is no cell of a cellset, and never a number or a text.
TEST(ViewParse, ACellValueOfAnotherKindIsRefused) {
    for (const char* value : {"{}", R"j({"Value": 1})j", "[]", "[1]", "true", "false"}) {
        // The bad value is in the second cell, after a good one.
        const std::string cells = numbered({R"j(, "Value": 1)j", Utils::format(R"j(, "Value": %s)j", value)});
        EXPECT_RAISES("ERR_VIEW_INCONSISTENT", parse(cellset(kRow, cells))) << value;
        // Here the bad cell has a second Value that is a proper number; this must not make up for
        // the first.
        const std::string later = numbered({Utils::format(R"j(, "Value": %s, "Value": 2)j", value), ""});
        EXPECT_RAISES("ERR_VIEW_INCONSISTENT", parse(cellset(kRow, later))) << value;
    }
    // The reverse holds too: the first Value counts, so the object that follows the 1 does no
    // harm. The second cell has no value and stays empty.
    EXPECT_THAT(RowsOf(*parse(cellset(kRow, numbered({R"j(, "Value": 1, "Value": {})j", ""})))), ElementsAre("r|1|"));
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
