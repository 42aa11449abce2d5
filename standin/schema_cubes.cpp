/*
 * Describes cubes, views and cellsets as entity types, and reads the bodies that create or change
 * cubes and views. CreateCube and update_cells read the whole body before they touch the model, so
 * a refused binding leaves nothing half done. Executing a view turns it into a query, and
 * OpenCellset keeps the result for the session, to be read through the types for axes, tuples and
 * cells. The entity types are built on first use and name one another as functions, because a cube
 * leads to its views and a view back to its cube.
 */
#include <array>

#include "standin/mdx.h"
#include "standin/schema.h"

namespace standin {
namespace {

// Formats in UTC, as the final "Z" says. The count that strftime returns becomes the length of the
// string, so time 0 gives the 20 characters "1970-01-01T00:00:00Z".
std::string time_text(std::time_t time) {
    std::tm parts{};
    gmtime_r(&time, &parts);
    std::array<char, 32> text{};
    return {text.data(), std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts)};
}

// A value that is neither a number nor a string gives an empty text.
std::string value_text(const Value& value) {
    if (const auto* number = std::get_if<double>(&value)) return NumberText(*number);
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr ? *text : "";
}

// The key in the body is ignored.
void patch_cube(Cube& cube, const Json& body) {
    Admit(body, "Cube", {"Name", "Rules"});
    // A null removes the rules, while a body without "Rules" leaves them alone.
    if (const Json* rules = body.Find("Rules")) cube.rules = rules->IsNull() ? "" : rules->Text();
    // Moves the time on by one instead of reading the clock, so it differs after every patch, even
    // two within the same second.
    ++cube.schema_updated;
}

// One change that has been checked but not yet written. update_cells collects these before it
// writes the first.
struct Update {
    Coordinates cell;
    Value value;
    bool clear = false;
};

Coordinates read_tuple(Context& context, const Cube& cube, const Json::Array& bindings) {
    // The loop below uses the position of a binding as an index into the dimensions, so the counts
    // must agree first.
    if (bindings.size() != cube.dimensions.size())
        BadRequest("A tuple needs one element of each dimension of the cube.");
    // The elements stand in the order of the cube's dimensions.
    Coordinates cell;
    for (const Json& binding : bindings) {
        auto& element = Bound<Element>(context, binding, ElementEntity);
        // One element is added in each round, so the size of the cell so far is the position of
        // the dimension that comes next.
        const Dimension& expected = *cube.dimensions[cell.size()];
        // Compares dimensions and not hierarchies, so an element from any hierarchy of the right
        // dimension is accepted.
        if (element.hierarchy->dimension != &expected) {
            BadRequest("'" + element.name + "' is not an element of dimension '" + expected.name + "'.");
        }
        cell.push_back(&element);
    }
    return cell;
}

Update read_update(Context& context, const Cube& cube, const Json& body) {
    Admit(body, "CubeUpdate", {"Tuple@odata.bind", "Value"});
    Update update{read_tuple(context, cube, body.At("Tuple@odata.bind").Items()), body.At("Value").Scalar()};
    // Everything is judged as text, so the number 5 and the string " 5 " both write 5 to a numeric
    // cell.
    const std::string text = value_text(update.value);
    // Must be exactly "C", without spaces and in upper case. It is tested before the kind of the
    // cell, so a string cell is cleared by it too and does not store the letter.
    update.clear = text == "C";
    if (update.clear) {
        update.value = {};
    } else if (IsStringCell(update.cell)) {
        // A string cell takes the text untrimmed, and a number sent to it is stored as text.
        update.value = text;
    } else if (const std::optional<double> number = ParseNumber(Trim(text))) {
        update.value = *number;
    } else {
        BadRequest("'" + text + "' is neither a number nor a spreading command.");
    }
    // Clear spreads down from a consolidation; nothing else does.
    if (!update.clear || !cube.AddsUp(update.cell)) cube.CheckWrite(update.cell, update.value);
    return update;
}

// All of the updates or none.
Entity update_cells(Context& context, Cube& cube, const Json& body) {
    AdmitParameters(body, "Cube", "tm1.UpdateCells", {"Updates"});
    std::vector<Update> updates;
    for (const Json& update : body.At("Updates").Items()) updates.push_back(read_update(context, cube, update));
    // Reached only when each update has been read and checked. They are applied in the order of
    // the body, so the last one wins if two name the same cell.
    for (const Update& update : updates) {
        if (update.clear) {
            cube.Clear(update.cell);
        } else {
            cube.Write(update.cell, update.value);
        }
    }
    return {};
}

// Reads one entry of the columns, rows or titles. A title differs in that it must also bind the
// element selected in its subset's hierarchy.
ViewAxis read_axis(Context& context, const Json& body, bool title) {
    Admit(body, title ? "ViewTitle" : "ViewAxisSelection", {"Subset", "Subset@odata.bind", "Selected@odata.bind"});
    ViewAxis axis;
    if (const Json* binding = body.Find("Subset@odata.bind")) {
        // A bound subset stays where it is, and the axis only points to it. One described in the
        // body belongs to the axis through own_subset. Code that reads a view uses the plain
        // pointer in both cases, and that pointer stays right when the axis moves, as the subset
        // itself does not.
        axis.subset = &Bound<Subset>(context, *binding, SubsetEntity);
    } else {
        axis.own_subset = MakeViewSubset(context, body.At("Subset"));
        axis.subset = axis.own_subset.get();
    }
    if (title) {
        const auto& selected = Bound<Element>(context, body.At("Selected@odata.bind"), ElementEntity);
        if (selected.hierarchy != axis.subset->hierarchy)
            BadRequest("The selected element belongs to another hierarchy.");
        // Kept by name, and looked up in the hierarchy again whenever the title is read.
        axis.selected = selected.name;
    }
    return axis;
}

void read_native_view(Context& context, View& view, const Json& body) {
    Admit(body, "NativeView",
          {"Name", "Columns", "Rows", "Titles", "SuppressEmptyColumns", "SuppressEmptyRows", "FormatString"});
    view.format_string = body.At("FormatString").Text();
    view.suppress_empty_columns = body.FlagAt("SuppressEmptyColumns");
    view.suppress_empty_rows = body.FlagAt("SuppressEmptyRows");
    // One flag for each dimension of the cube, shared by the three calls below. A dimension in the
    // rows is therefore refused when the titles name it again.
    std::vector<bool> used(view.cube->dimensions.size());
    const auto read = [&](const char* name, std::vector<ViewAxis>& entries) {
        for (const Json& entry : body.ItemsAt(name)) {
            // The same lambda reads all three lists and knows the titles by the address of the
            // list it fills.
            entries.push_back(read_axis(context, entry, &entries == &view.titles));
            const Dimension& dimension = *entries.back().subset->hierarchy->dimension;
            const std::size_t position = view.cube->PositionOf(dimension);
            if (used[position]) BadRequest("Dimension '" + dimension.name + "' is used twice.");
            used[position] = true;
        }
    };
    read("Columns", view.columns);
    read("Rows", view.rows);
    read("Titles", view.titles);
}

std::unique_ptr<View> make_view(Context& context, Cube& cube, const Json& body) {
    auto view = std::make_unique<View>(View{body.Name(), &cube});
    const std::string subtype = SubtypeIn(body);
    if (subtype == "NativeView") {
        read_native_view(context, *view, body);
    } else if (subtype == "MDXView") {
        Admit(body, "MDXView", {"Name", "MDX"});
        view->mdx = body.At("MDX").Text();
        // An empty MDX text is what marks a native view in execute_view and in the subtype of
        // ViewEntity, so an MDX view must never have one.
        if (Trim(view->mdx).empty()) BadRequest("The MDX of a view must not be empty.");
    } else {
        BadRequest("'" + subtype + "' is not a type of view.");
    }
    return view;
}

Entity execute_view(Context& context, View& view, const Json& body) {
    AdmitParameters(body, view.mdx.empty() ? "NativeView" : "MDXView", "tm1.Execute", {});
    return OpenCellset(context, QueryOf(context, view));
}

// The null key holds the public views. The private ones are kept under the address of their user.
Catalog<View>& public_views(Cube& cube) {
    return cube.views[nullptr];
}

Catalog<View>& private_views(Context& context, Cube& cube) {
    return cube.views[&context.user];
}

Items members_of(Tuple& tuple) {
    // A tuple has one member for each hierarchy of its set, and they lie in a row from where Tuple
    // points. The pointer is copied but the members are not, so the set must outlive the items.
    return {tuple.set->hierarchies.size(),
            [first = tuple.set->Tuple(tuple.ordinal)](std::size_t i) { return first[i]; }};
}

const EntityType& view_axis_entity() {
    static const EntityType type =
        Schema<ViewAxis>("ViewAxisSelection").One("Subset", SubsetEntity, &ViewAxis::subset).Done();
    return type;
}

// Shows the same struct as view_axis_entity, with the selected element besides the subset.
const EntityType& view_title_entity() {
    static const EntityType type =
        Schema<ViewAxis>("ViewTitle")
            .One("Subset", SubsetEntity, &ViewAxis::subset)
            .One("Selected", ElementEntity,
                 [](ViewAxis& title) { return title.subset->hierarchy->Find(title.selected); })
            .Done();
    return type;
}

const EntityType& tuple_entity() {
    static const EntityType type = Schema<Tuple>("CellsetAxisTuple")
                                       .Property("Ordinal", &Tuple::ordinal)
                                       .Many("Members", MemberEntity, members_of)
                                       .Done();
    return type;
}

// The cardinality is the number of tuples: three regions crossed with two years count as six.
const EntityType& axis_entity() {
    static const EntityType type =
        Schema<Axis>("CellsetAxis")
            .Property("Ordinal", &Axis::ordinal)
            .Property("Cardinality", [](Axis& axis) { return axis.tuples.size(); })
            .Many("Hierarchies", HierarchyEntity, [](Axis& axis) { return ItemsOf(axis.set.hierarchies); })
            .Many("Tuples", tuple_entity, [](Axis& axis) { return ItemsIn(axis.tuples); })
            .Done();
    return type;
}

// Value keeps its JSON type, while FormattedValue is text for numbers too.
const EntityType& cell_entity() {
    static const EntityType type = Schema<Cell>("CellsetCell")
                                       .Property("Ordinal", &Cell::ordinal)
                                       .Property("Value", [](Cell& cell) { return Json::Of(cell.value); })
                                       .Property("FormattedValue", [](Cell& cell) { return value_text(cell.value); })
                                       .Done();
    return type;
}

}  // namespace

Cube& CreateCube(Context& context, Model& model, const Json& body) {
    Admit(body, "Cube", {"Name", "Dimensions@odata.bind", "Rules"});
    std::vector<Dimension*> dimensions;
    for (const Json& binding : body.At("Dimensions@odata.bind").Items()) {
        dimensions.push_back(&Bound<Dimension>(context, binding, DimensionEntity));
    }
    // The rules are read before AddCube, like the dimensions above, so rules of the wrong type are
    // refused while there is still no cube. Missing and null rules both mean none.
    const Json* rules = body.Find("Rules");
    const std::string text = rules != nullptr && !rules->IsNull() ? rules->Text() : "";
    Cube& cube = model.AddCube(body.Name(), dimensions);
    cube.rules = text;
    return cube;
}

// The query runs with the rights and private objects of the calling user, and the reply points to
// the kept cellset.
Entity OpenCellset(Context& context, CubeQuery query) {
    return {&CellsetEntity(), &context.model.Keep(Execute(std::move(query), context.user), context.session)};
}

const EntityType& CubeEntity() {
    static const EntityType type =
        Schema<Cube>("Cube")
            .Property("Name", &Cube::name)
            .Property("Rules", [](Cube& cube) { return cube.rules.empty() ? Json() : Json(cube.rules); })
            .Property("LastSchemaUpdate", [](Cube& cube) { return time_text(cube.schema_updated); })
            .Property("LastDataUpdate", [](Cube& cube) { return time_text(cube.data_updated); })
            .Many("Dimensions", DimensionEntity, [](Cube& cube) { return ItemsOf(cube.dimensions); })
            .Holds<View>("Views", ViewEntity, public_views, make_view)
            .Holds<View>("PrivateViews", ViewEntity, private_views, make_view)
            .Patch(patch_cube)
            .Action("tm1.UpdateCells", update_cells)
            .Done();
    return type;
}

const EntityType& ViewEntity() {
    constexpr auto kNested = Field::Kind::Nested;
    static const EntityType type =
        Schema<View>("View")
            .Subtype([](View& view) { return view.mdx.empty() ? "NativeView" : "MDXView"; })
            .Property("Name", &View::name)
            .Property("MDX", &View::mdx)
            .Only({"MDXView"})
            .Many(
                "Columns", view_axis_entity, [](View& view) { return ItemsIn(view.columns); }, kNested)
            .Only({"NativeView"})
            .Many(
                "Rows", view_axis_entity, [](View& view) { return ItemsIn(view.rows); }, kNested)
            .Only({"NativeView"})
            .Many(
                "Titles", view_title_entity, [](View& view) { return ItemsIn(view.titles); }, kNested)
            .Only({"NativeView"})
            .Property("SuppressEmptyColumns", &View::suppress_empty_columns)
            .Only({"NativeView"})
            .Property("SuppressEmptyRows", &View::suppress_empty_rows)
            .Only({"NativeView"})
            .Property("FormatString", &View::format_string)
            .Only({"NativeView"})
            .One("Cube", CubeEntity, &View::cube)
            .Action("tm1.Execute", execute_view)
            .Done();
    return type;
}

const EntityType& CellsetEntity() {
    static const EntityType type = Schema<Cellset>("Cellset")
                                       .Property("ID", &Cellset::id)
                                       .One("Cube", CubeEntity, &Cellset::cube)
                                       .Many("Axes", axis_entity, [](Cellset& c) { return ItemsIn(c.axes); })
                                       .Many("Cells", cell_entity, [](Cellset& c) { return ItemsIn(c.cells); })
                                       .Done();
    return type;
}

}  // namespace standin
