/*
 * Carries out the handles' calls by looking up the named objects in the model anew each time,
 * inside Service::With. A handle keeps only the service and names, so it holds no pointer into the
 * model between calls, and results leave as copied names and values. Building methods return a
 * handle, which lets calls be chained. Subsets and views are kept per owner, with a null owner for
 * the public ones. Ordinary cell and attribute values go through `write`, which checks before it
 * stores.
 */
#include "standin/handles.h"

#include "standin/mdx.h"
#include "standin/service.h"

namespace standin {
namespace {

// An empty name maps to null, the key under which public subsets and views are filed.
const User* owner_named(Context& context, const std::string& owner) {
    return owner.empty() ? nullptr : &context.model.users.Get(owner);
}

// Resolves the names within With, so `work` gets a live hierarchy. The plain `auto` returns by
// value; a lambda should still not return a pointer into the model, as that would escape from
// With.
template <class F>
auto with_hierarchy(Service& service, const std::string& dimension, const std::string& hierarchy, F work) {
    return service.With([&](Context& context) {
        return work(context, context.model.dimensions.Get(dimension).hierarchies.Get(hierarchy));
    });
}

template <class F>
auto with_cube(Service& service, const std::string& cube, F work) {
    return service.With([&](Context& context) { return work(context, context.model.cubes.Get(cube)); });
}

// An element that exists keeps its type, so a consolidation can be a component of another one.
Element& find_or_add(Hierarchy& hierarchy, const std::string& name) {
    Element* known = hierarchy.elements.Find(name);
    return known != nullptr ? *known : hierarchy.Add(name, ElementType::Numeric);
}

// Compares by Key and not by the plain text, so names that share a key are the same attribute.
// Null means that there is none, and the callers decide whether to create it or to refuse.
Element* find_attribute(const Dimension& dimension, const std::string& name) {
    for (Element* attribute : dimension.Attributes()) {
        if (Key(attribute->name) == Key(name)) return attribute;
    }
    return nullptr;
}

// Copies the names in the members' order, repeats included, so that the result is usable after
// With has returned.
Names names_of(const std::vector<Member*>& members) {
    Names names;
    names.reserve(members.size());
    for (const Member* member : members) names.push_back(member->element->name);
    return names;
}

Subset static_subset(const std::string& name, Hierarchy& hierarchy, const Names& elements) {
    Subset subset{name, &hierarchy};
    // Stores the element's own spelling of its name, not the caller's.
    for (const std::string& element : elements) subset.elements.push_back(hierarchy.Get(element).name);
    return subset;
}

Coordinates coordinates_of(const Cube& cube, const Names& cell) {
    // Checked first because the loop uses the index of a name as the index of its dimension: a
    // cube of three dimensions takes exactly three names.
    if (cell.size() != cube.dimensions.size()) BadRequest("A cell of '" + cube.name + "' has one name per dimension.");
    Coordinates coordinates;
    coordinates.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) coordinates.push_back(&cube.dimensions[i]->GetElement(cell[i]));
    return coordinates;
}

void write(Cube& cube, const Coordinates& cell, const Value& value) {
    // Comes before the write so that a refused value leaves the cell as it was.
    cube.CheckWrite(cell, value);
    cube.Write(cell, value);
}

// Builds one axis per spec on the default hierarchy of its dimension. A named subset wins over
// listed elements, which are then not looked at.
std::vector<ViewAxis> view_axes(Context& context, const std::vector<AxisSpec>& specs) {
    std::vector<ViewAxis> axes;
    for (const AxisSpec& spec : specs) {
        Hierarchy& hierarchy = context.model.dimensions.Get(spec.dimension).DefaultHierarchy();
        ViewAxis& axis = axes.emplace_back();
        if (spec.subset.empty()) {
            axis.own_subset = std::make_unique<Subset>(static_subset("", hierarchy, spec.elements));
            // With neither a subset nor elements, the axis's own subset gets an MDX expression for
            // all members instead of staying empty.
            if (spec.elements.empty()) axis.own_subset->expression = hierarchy.UniqueName() + ".Members";
        }
        // `subset` points either into the axis's own subset or at a shared public one. The own one
        // sits behind a unique_ptr, so the pointer stays valid when the vector grows and moves its
        // axes.
        axis.subset = axis.own_subset ? axis.own_subset.get() : &hierarchy.subsets[nullptr].Get(spec.subset);
        const std::vector<Member*> members = MembersOf(context, *axis.subset);
        // The selection is a name fixed at this moment; an axis without members keeps the default.
        if (!members.empty()) axis.selected = members.front()->element->name;
    }
    return axes;
}

}  // namespace

// Does not look the names up; a wrong one shows at the first call that uses the handle.
HierarchyHandle::HierarchyHandle(Service& service, std::string dimension, std::string hierarchy)
    : _service(&service), _dimension(std::move(dimension)), _hierarchy(std::move(hierarchy)) {}

HierarchyHandle HierarchyHandle::Add(const Names& elements, ElementType type) const {
    with_hierarchy(*_service, _dimension, _hierarchy, [&](Context&, Hierarchy& hierarchy) {
        for (const std::string& element : elements) hierarchy.Add(element, type);
    });
    return *this;
}

HierarchyHandle HierarchyHandle::Consolidate(const std::string& parent,
                                             const std::vector<Component>& components) const {
    with_hierarchy(*_service, _dimension, _hierarchy, [&](Context&, Hierarchy& hierarchy) {
        // This reference is held while components are added below, so adding elements to a
        // hierarchy must not move the existing ones.
        Element& total = find_or_add(hierarchy, parent);
        // Only a numeric parent is converted. A parent that is already consolidated gets the new
        // components linked as well.
        if (total.type == ElementType::Numeric) total.type = ElementType::Consolidated;
        for (const Component& component : components) {
            // Components "Sales" and {"Costs", -1} are linked with the weights 1 and -1, and are
            // created first where they are unknown.
            hierarchy.Link(total, find_or_add(hierarchy, component.name), component.weight);
        }
    });
    return *this;
}

HierarchyHandle HierarchyHandle::Attribute(const std::string& name, AttributeType type,
                                           const std::map<std::string, Value>& values) const {
    with_hierarchy(*_service, _dimension, _hierarchy, [&](Context& context, Hierarchy& hierarchy) {
        Dimension& dimension = *hierarchy.dimension;
        Element* attribute = find_attribute(dimension, name);
        // An attribute that exists keeps its type, and `type` is ignored. This precedes the loop
        // because the attribute is the second coordinate of each value.
        if (attribute == nullptr) attribute = &context.model.AddAttribute(dimension, name, type);
        for (const auto& value : values) {
            write(*dimension.attribute_cube, {&hierarchy.Get(value.first), attribute}, value.second);
        }
    });
    return *this;
}

HierarchyHandle HierarchyHandle::Subset(const std::string& name, const Names& elements,
                                        const std::string& owner) const {
    with_hierarchy(*_service, _dimension, _hierarchy, [&](Context& context, Hierarchy& hierarchy) {
        // The type needs its namespace here, as plain `Subset` inside the class means this method.
        hierarchy.subsets[owner_named(context, owner)].Add(
            std::make_unique<standin::Subset>(static_subset(name, hierarchy, elements)));
    });
    return *this;
}

// Files the subset with its expression and no element list. The members are worked out by
// MembersOf, as when SubsetElements asks for them.
HierarchyHandle HierarchyHandle::MdxSubset(const std::string& name, const std::string& mdx,
                                           const std::string& owner) const {
    with_hierarchy(*_service, _dimension, _hierarchy, [&](Context& context, Hierarchy& hierarchy) {
        hierarchy.subsets[owner_named(context, owner)].Add(
            std::make_unique<standin::Subset>(standin::Subset{name, &hierarchy, "", mdx}));
    });
    return *this;
}

HierarchyHandle HierarchyHandle::Alternate(const std::string& name) const {
    _service->With([&](Context& context) { context.model.dimensions.Get(_dimension).AddHierarchy(name); });
    // The returned handle names the new hierarchy, so calls chained after this one work there and
    // no longer on the original.
    return {*_service, _dimension, name};
}

Names HierarchyHandle::Elements() const {
    return with_hierarchy(*_service, _dimension, _hierarchy,
                          [](Context&, Hierarchy& hierarchy) { return names_of(hierarchy.Elements()); });
}

std::map<std::string, double> HierarchyHandle::Components(const std::string& parent) const {
    return with_hierarchy(*_service, _dimension, _hierarchy, [&](Context&, Hierarchy& hierarchy) {
        std::map<std::string, double> weights;
        // The map is sorted by name, not in the order of the components, and an element without
        // components gives an empty map.
        for (const Member& member : hierarchy.Get(parent).components) weights[member.element->name] = member.weight;
        return weights;
    });
}

Value HierarchyHandle::AttributeValue(const std::string& element, const std::string& attribute) const {
    return with_hierarchy(*_service, _dimension, _hierarchy, [&](Context&, Hierarchy& hierarchy) {
        // The attribute is looked up before the element, so it is the one reported when both are
        // unknown.
        Element* found = find_attribute(*hierarchy.dimension, attribute);
        if (found == nullptr) NotFound(attribute, "AttributeDefinition");
        return hierarchy.dimension->AttributeValue(hierarchy.Get(element), *found);
    });
}

Names HierarchyHandle::SubsetElements(const std::string& subset, const std::string& owner) const {
    return with_hierarchy(*_service, _dimension, _hierarchy, [&](Context& context, Hierarchy& hierarchy) {
        // Looks only among the subsets of the given owner; a private name does not fall back to a
        // public subset.
        return names_of(MembersOf(context, hierarchy.subsets[owner_named(context, owner)].Get(subset)));
    });
}

CubeHandle::CubeHandle(Service& service, std::string cube) : _service(&service), _cube(std::move(cube)) {}

CubeHandle CubeHandle::Set(const Names& cell, const Value& value) const {
    with_cube(*_service, _cube, [&](Context&, Cube& cube) { write(cube, coordinates_of(cube, cell), value); });
    return *this;
}

CubeHandle CubeHandle::Calculate(const Names& cell, const Value& value) const {
    // Bypasses `write` and its check: that is how a text can enter a numeric cell, and how a
    // calculated cell, which refuses ordinary writes, can be given another value. The last
    // argument marks the cell as calculated.
    with_cube(*_service, _cube, [&](Context&, Cube& cube) { cube.Write(coordinates_of(cube, cell), value, true); });
    return *this;
}

CubeHandle CubeHandle::HideFrom(const std::string& user, const std::string& dimension, const std::string& leaf) const {
    with_cube(*_service, _cube, [&](Context& context, Cube& cube) {
        const Dimension& home = context.model.dimensions.Get(dimension);
        // Records, for the user, the dimension's position in this cube together with the leaf's
        // id, so the entry affects this cube alone.
        cube.hidden.emplace(&context.model.users.Get(user), std::pair(cube.PositionOf(home), home.GetElement(leaf).id));
    });
    return *this;
}

CubeHandle CubeHandle::View(const std::string& name, const ViewSpec& view, const std::string& owner) const {
    with_cube(*_service, _cube, [&](Context& context, Cube& cube) {
        // The fields of the view come in the order columns, rows, titles, while ViewSpec lists
        // rows first, and the two suppress flags follow the same order. Both pairs have matching
        // types, so swapping them would compile and transpose the view. The empty text is where
        // MdxView puts its MDX.
        cube.views[owner_named(context, owner)].Add(std::make_unique<standin::View>(
            standin::View{name, &cube, "", view_axes(context, view.columns), view_axes(context, view.rows),
                          view_axes(context, view.titles), view.suppress_empty_columns, view.suppress_empty_rows}));
    });
    return *this;
}

CubeHandle CubeHandle::MdxView(const std::string& name, const std::string& mdx, const std::string& owner) const {
    with_cube(*_service, _cube, [&](Context& context, Cube& cube) {
        // Leaves the axes and flags at their defaults, as the MDX text describes the view.
        cube.views[owner_named(context, owner)].Add(std::make_unique<standin::View>(standin::View{name, &cube, mdx}));
    });
    return *this;
}

Value CubeHandle::Get(const Names& cell) const {
    // Reads through CellReader and not from storage, so a consolidation is added up: Sales 10 with
    // weight 1 and Costs 4 with weight -1 give 6.
    return with_cube(*_service, _cube,
                     [&](Context&, Cube& cube) { return CellReader(cube, nullptr).Read(coordinates_of(cube, cell)); });
}

}  // namespace standin
