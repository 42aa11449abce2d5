/*
 * Describes dimensions, hierarchies, elements, members, subsets and attributes as entity types,
 * and holds what creates and changes them. A body that could fail half-way is first filled into a
 * scratch dimension or applied to a copy, and the real object is changed after that. An edge
 * between a parent and a component is a Member, which is shown both as an edge and as a place in
 * the hierarchy. Code that empties or removes a hierarchy must tell the dimension afterwards
 * through ForgetRemovedElements. The entity types refer to one another as functions, since a
 * dimension leads to its hierarchies and each of them back to it.
 */
#include <algorithm>
#include <array>

#include "standin/mdx.h"
#include "standin/schema.h"

namespace standin {
namespace {

// In the order of their enumerations.
constexpr std::array<const char*, 3> kElementTypes = {"Numeric", "String", "Consolidated"};
// The position is the value of the enumeration, here and in the table above, and the two differ:
// "Numeric" is 1 here but 0 there.
constexpr std::array<const char*, 3> kAttributeTypes = {"String", "Numeric", "Alias"};

// Turns a name into its position in the table and that into the enumeration. The name must match
// exactly, so "numeric" is refused.
template <class Enum>
Enum parse_type(const Json& name, const std::array<const char*, 3>& names) {
    const auto found = std::find(names.begin(), names.end(), name.Text());
    if (found == names.end()) BadRequest("'" + name.Text() + "' is not a valid type.");
    return static_cast<Enum>(found - names.begin());
}

// An edge without a weight counts once.
double weight_in(const Json& body) {
    const Json* weight = body.Find("Weight");
    return weight != nullptr ? weight->Number() : 1;
}

// A unique name in a body must be the one the server makes of the name, each "]" in it doubled, or else `plain`.
void check_unique_name(const Json& body, const std::string& expected, const std::string& plain = {}) {
    // The unique name is optional, so a body without one passes.
    const Json* given = body.Find("UniqueName");
    if (given != nullptr && given->Text() != expected && (plain.empty() || given->Text() != plain)) {
        BadRequest("'" + given->Text() + "' is not the unique name " + expected + ".");
    }
}

// Creates the element and, by calling itself, those of its components that are not there yet. The
// type is numeric unless the body gives another.
Element& create_element(Hierarchy& hierarchy, const Json& body) {
    Admit(body, "Element", {"Name", "UniqueName", "Type", "Components"});
    const Json* type = body.Find("Type");
    Element& element = hierarchy.Add(
        body.Name(), type != nullptr ? parse_type<ElementType>(*type, kElementTypes) : ElementType::Numeric);
    for (const Json& component : body.ItemsAt("Components")) {
        // A component that already exists is only linked, and the type and components its body
        // gives are not read. A new one is created with everything below it before it is linked.
        // The weight is 1 in both cases.
        Element* known = hierarchy.elements.Find(component.Name());
        hierarchy.Link(element, known != nullptr ? *known : create_element(hierarchy, component), 1);
    }
    return element;
}

// An element that is posted on its own.
Element& add_element(Hierarchy& hierarchy, const Json& body) {
    // Checked before anything is created, so a wrong unique name adds no element.
    check_unique_name(body, hierarchy.UniqueName() + "." + Bracketed(body.Name()));
    return create_element(hierarchy, body);
}

// Adds the component to the parent, or changes its weight there.
Member& create_edge(Hierarchy& hierarchy, const Json& body) {
    Admit(body, "Edge", {"ParentName", "ComponentName", "Weight"});
    Element& parent = hierarchy.Get(body.At("ParentName").Text());
    Element& component = hierarchy.Get(body.At("ComponentName").Text());
    hierarchy.Link(parent, component, weight_in(body));
    // The edge is looked up among the component's parents, to return the one that is stored there.
    // The search can not fail, because Link has just made or changed that edge.
    return **std::find_if(component.parents.begin(), component.parents.end(),
                          [&](const Member* edge) { return edge->parent == &parent; });
}

void fill(Hierarchy& hierarchy, const Json& body) {
    Admit(body, "Hierarchy", {"Name", "UniqueName", "Elements", "Edges"});
    // All elements come before the first edge, so an edge may name any element of the body,
    // wherever it stands in the list.
    for (const Json& element : body.ItemsAt("Elements")) create_element(hierarchy, element);
    for (const Json& edge : body.ItemsAt("Edges")) {
        Admit(edge, "Edge", {"ParentName", "ComponentName", "Weight"});
        hierarchy.Link(hierarchy.elements.Get(edge.At("ParentName").Text()),
                       hierarchy.elements.Get(edge.At("ComponentName").Text()), weight_in(edge));
    }
}

// Refuses a body that `fill` would give up on half-way.
void rehearse(const Json& body) {
    // The body is filled into a hierarchy that is thrown away on return. An edge to an unknown
    // element is thus refused here, while the real hierarchy still has its old content. The
    // scratch one starts empty, so the body must hold every element that its edges name.
    Dimension scratch;
    fill(scratch.AddHierarchy(""), body);
}

// Callers fill the hierarchy again and then call ForgetRemovedElements on its dimension, since the
// old elements are gone.
void empty(Hierarchy& hierarchy) {
    hierarchy.elements.Clear();
    hierarchy.top_level = 0;
}

Hierarchy& create_hierarchy(Dimension& dimension, const Json& body) {
    // Without this, a body refused by fill would leave a hierarchy with part of its elements
    // behind.
    rehearse(body);
    Hierarchy& hierarchy = dimension.AddHierarchy(body.Name());
    fill(hierarchy, body);
    return hierarchy;
}

// The elements and edges take the place of the old ones.
void patch_hierarchy(Hierarchy& hierarchy, const Json& body) {
    rehearse(body);
    // A body without elements has been checked above but changes nothing.
    if (body.Find("Elements") == nullptr) return;
    empty(hierarchy);
    fill(hierarchy, body);
    // Comes after the refill, because between the two calls above the hierarchy has no elements at
    // all.
    hierarchy.dimension->ForgetRemovedElements();
}

void remove_hierarchy(Dimension& dimension, Hierarchy& hierarchy) {
    // Compares addresses, so it holds however the request spelled the name.
    if (&hierarchy == &dimension.DefaultHierarchy())
        BadRequest("The hierarchy named like its dimension can not be deleted.");
    dimension.hierarchies.Remove(hierarchy);
    dimension.ForgetRemovedElements();
}

Entity save_hierarchy_as(Hierarchy& source, const Json& body) {
    AdmitParameters(body, "Hierarchy", "tm1.SaveAs", {"Name", "Overwrite", "KeepExistingAttributes"});
    // An existing hierarchy is looked for only if it may be overwritten. If there is none of that
    // name, a new one is added just as without the flag.
    Hierarchy* target = body.FlagAt("Overwrite") ? source.dimension->hierarchies.Find(body.Name()) : nullptr;
    // Emptying the target below would otherwise destroy the source before it is copied.
    if (target == &source) BadRequest("A hierarchy can not be saved over itself.");
    if (target == nullptr) target = &source.dimension->AddHierarchy(body.Name());
    empty(*target);
    // Elements first and edges in a second pass, as an edge needs both of its ends in the target.
    for (const Element* element : source.elements.All()) target->Add(element->name, element->type);
    for (const Element* element : source.elements.All()) {
        for (const Member& edge : element->components) {
            // Both ends are looked up by name in the target, because the edge itself points to
            // elements of the source.
            target->Link(target->Get(element->name), target->Get(edge.element->name), edge.weight);
        }
    }
    source.dimension->ForgetRemovedElements();
    return {&HierarchyEntity(), target};
}

Entity set_component(Context& context, Element& parent, const Json& body) {
    AdmitParameters(body, "Element", "tm1.SetComponent", {"Element@odata.bind", "Weight"});
    auto& component = Bound<Element>(context, body.At("Element@odata.bind"), ElementEntity);
    // An edge joins two elements of one hierarchy, so an element of the same name from another
    // hierarchy is refused too.
    if (component.hierarchy != parent.hierarchy) BadRequest("The component belongs to another hierarchy.");
    parent.hierarchy->Link(parent, component, weight_in(body));
    return {};
}

// The attribute is posted to a hierarchy but belongs to the whole dimension, so its other
// hierarchies list it as well.
Element& create_attribute(Context& context, Hierarchy& hierarchy, const Json& body) {
    Admit(body, "AttributeDefinition", {"Name", "Type"});
    return context.model.AddAttribute(*hierarchy.dimension, body.Name(),
                                      parse_type<AttributeType>(body.At("Type"), kAttributeTypes));
}

void remove_attribute(Hierarchy& hierarchy, Element& attribute) {
    attribute.hierarchy->elements.Remove(attribute);
    attribute.hierarchy->dimension->ForgetRemovedElements();
    // The removed attribute may have been an alias, so the aliases held for the dimension are
    // dropped.
    hierarchy.dimension->aliases.reset();
}

// The caption comes first and is the element's name, unless an attribute called "Caption" has a
// value for it. That value then replaces the first entry, so there is never a second "Caption".
// Other attributes are listed even when they are empty.
Json attributes_of(Element& element) {
    const Dimension& dimension = *element.hierarchy->dimension;
    Json::Object values;
    values.emplace_back("Caption", element.name);
    for (Element* attribute : dimension.Attributes()) {
        const Value value = dimension.AttributeValue(element, *attribute);
        if (attribute->name != "Caption") {
            values.emplace_back(attribute->name, Json::Of(value));
        } else if (!IsEmpty(value)) {
            values.front().second = Json::Of(value);
        }
    }
    return values;
}

// A "]" in the name is doubled, so the element "Lock [Pro]" ends in ".[Lock [Pro]]]".
std::string unique_name(const Element& element) {
    return element.hierarchy->UniqueName() + "." + Bracketed(element.name);
}

// The pointers lead into the element's own list of components, so they hold only until that list
// changes.
std::vector<Member*> children_of(Element& element) {
    std::vector<Member*> children;
    for (Member& component : element.components) children.push_back(&component);
    return children;
}

// Takes one end of each edge and keeps their order. The default is the component, and
// &Member::parent gives the other end.
Items elements_of(const std::vector<Member*>& members, Element* Member::*end = &Member::element) {
    std::vector<Element*> elements;
    elements.reserve(members.size());
    for (const Member* member : members) elements.push_back(member->*end);
    return ItemsOf(std::move(elements));
}

Items all_elements(Hierarchy& hierarchy) {
    Items items = ItemsOf(hierarchy.elements);
    // A key in a request is looked up by the hierarchy itself and not by the plain catalog of its
    // elements.
    items.find = [&hierarchy](const std::string& key) { return hierarchy.Find(key); };
    return items;
}

Items edges_of(Hierarchy& hierarchy) {
    std::vector<Member*> edges;
    // Goes through the components of each element and not through the parents as well, so an edge
    // is listed once.
    for (Element* element : hierarchy.elements.All()) {
        for (Member& edge : element->components) edges.push_back(&edge);
    }
    return ItemsOf(std::move(edges));
}

Level* level_of(Member& member) {
    std::size_t depth = 0;
    // Counts the steps to the top, going on from each parent through its first member. France
    // below Europe below World takes two steps and so has the level at index 2, and a member
    // without a parent has the one at index 0.
    for (Element* above = member.parent; above != nullptr; above = above->FirstMember().parent) ++depth;
    return member.element->hierarchy->Levels().at(depth);
}

// An expression takes the place of what the subset held, even an empty one; bound elements are appended.
void patch_subset(Context& context, Subset& subset, const Json& body) {
    Admit(body, "Subset", {"Name", "Alias", "Expression", "Elements@odata.bind", "Hierarchy@odata.bind"});
    // All changes go to a copy, so a refused expression or binding leaves the subset as it was.
    Subset changed = subset;
    if (const Json* alias = body.Find("Alias")) changed.alias = alias->Text();
    if (const Json* expression = body.Find("Expression")) {
        changed.expression = expression->IsNull() ? "" : expression->Text();
        changed.elements.clear();
        // Called for its refusal only: a wrong expression fails now and not when the subset is
        // next read.
        MembersOf(context, changed);
    }
    if (const Json* bindings = body.Find("Elements@odata.bind")) {
        // Bound elements make the subset static. Binding Kenya to a subset of Japan and France
        // gives Japan, France, Kenya. If the body has an expression too, that has already emptied
        // the list, and only the bound elements remain.
        changed.expression.clear();
        for (const Json& binding : bindings->Items()) {
            const auto& element = Bound<Element>(context, binding, ElementEntity);
            if (element.hierarchy != subset.hierarchy)
                BadRequest("'" + element.name + "' belongs to another hierarchy.");
            // Kept by name, so the subset holds no pointer to an element that may be removed
            // later.
            changed.elements.push_back(element.name);
        }
    }
    subset = std::move(changed);
}

// The copy goes to the public subsets, even when the source is private.
Entity save_subset_as(Subset& source, const Json& body) {
    AdmitParameters(body, "Subset", "tm1.SaveAs", {"Name"});
    auto copy = std::make_unique<Subset>(source);
    copy->name = body.Name();
    return {&SubsetEntity(), &source.hierarchy->subsets[nullptr].Add(std::move(copy))};
}

// As with views, the null key holds the public subsets and the address of a user the private ones.
Catalog<Subset>& public_subsets(Hierarchy& hierarchy) {
    return hierarchy.subsets[nullptr];
}

Catalog<Subset>& private_subsets(Context& context, Hierarchy& hierarchy) {
    return hierarchy.subsets[&context.user];
}

std::string level_name(const Level& level) {
    // Pads to three digits, so 7 becomes "level007". The limit of 3 keeps the unsigned subtraction
    // from wrapping for longer numbers: 1234 becomes "level1234".
    const std::string number = std::to_string(level.number);
    return "level" + std::string(3 - std::min<std::size_t>(number.size(), 3), '0') + number;
}

const EntityType& level_entity() {
    static const EntityType type =
        Schema<Level>("Level").Property("Number", &Level::number).Property("Name", level_name).Done();
    return type;
}

// The parent is read without a check, so this type is only for edges taken from an element's
// components or parents. A member at the top has no parent and must not be shown through it.
const EntityType& edge_entity() {
    static const EntityType type = Schema<Member>("Edge")
                                       .Property("ParentName", [](Member& edge) { return edge.parent->name; })
                                       .Property("ComponentName", [](Member& edge) { return edge.element->name; })
                                       .Property("Weight", &Member::weight)
                                       .Done();
    return type;
}

const EntityType& attribute_entity() {
    static const EntityType type =
        Schema<Element>("AttributeDefinition")
            .Property("Name", &Element::name)
            .Property("Type", [](Element& e) { return kAttributeTypes.at(static_cast<std::size_t>(e.attribute_type)); })
            .Done();
    return type;
}

}  // namespace

Dimension& CreateDimension(Model& model, const Json& body) {
    Admit(body, "Dimension", {"Name", "UniqueName", "Hierarchies"});
    // The schema takes any text as a dimension's unique name, its bare name too.
    check_unique_name(body, Bracketed(body.Name()), body.Name());
    // The hierarchies are all tried on a scratch dimension first, so a bad one is refused before
    // the model has the new dimension.
    Dimension scratch;
    for (const Json& hierarchy : body.ItemsAt("Hierarchies")) fill(scratch.AddHierarchy(hierarchy.Name()), hierarchy);

    Dimension& dimension = model.AddDimension(body.Name());
    for (const Json& hierarchy : body.ItemsAt("Hierarchies")) {
        // A hierarchy may already be there, such as the one named like the dimension, and is then
        // filled and not added again.
        Hierarchy* known = dimension.hierarchies.Find(hierarchy.Name());
        fill(known != nullptr ? *known : dimension.AddHierarchy(hierarchy.Name()), hierarchy);
    }
    return dimension;
}

std::unique_ptr<Subset> MakeSubset(Context& context, Hierarchy& hierarchy, const Json& body) {
    auto subset = std::make_unique<Subset>(Subset{body.Name(), &hierarchy});
    // Creating uses the same code as patching, so both follow the same rules. A refusal drops the
    // new subset before any catalog holds it.
    patch_subset(context, *subset, body);
    return subset;
}

std::unique_ptr<Subset> MakeViewSubset(Context& context, const Json& body) {
    // No hierarchy is given by the path here, so the body must bind one.
    auto& hierarchy = Bound<Hierarchy>(context, body.At("Hierarchy@odata.bind"), HierarchyEntity);
    auto subset = std::make_unique<Subset>(Subset{"", &hierarchy});
    patch_subset(context, *subset, body);
    return subset;
}

const EntityType& DimensionEntity() {
    static const EntityType type =
        Schema<Dimension>("Dimension")
            .Property("Name", &Dimension::name)
            .Property("UniqueName", [](Dimension& d) { return Bracketed(d.name); })
            .Many("Hierarchies", HierarchyEntity, [](Dimension& d) { return ItemsOf(d.hierarchies); })
            .Creates(create_hierarchy)
            .Removes<Hierarchy>(remove_hierarchy)
            .Done();
    return type;
}

const EntityType& HierarchyEntity() {
    static const EntityType type = Schema<Hierarchy>("Hierarchy")
                                       .Property("Name", &Hierarchy::name)
                                       .Property("UniqueName", &Hierarchy::UniqueName)
                                       .Property("Cardinality", [](Hierarchy& h) { return h.elements.All().size(); })
                                       .One("Dimension", DimensionEntity, &Hierarchy::dimension)
                                       .Many("Elements", ElementEntity, all_elements)
                                       .Creates(add_element)
                                       .Many("Edges", edge_entity, edges_of)
                                       .Creates(create_edge)
                                       .Many("Members", MemberEntity, [](Hierarchy& h) { return ItemsOf(h.Members()); })
                                       .Many("Levels", level_entity, [](Hierarchy& h) { return ItemsOf(h.Levels()); })
                                       .Holds<Subset>("Subsets", SubsetEntity, public_subsets, MakeSubset)
                                       .Holds<Subset>("PrivateSubsets", SubsetEntity, private_subsets, MakeSubset)
                                       .Many("ElementAttributes", attribute_entity,
                                             [](Hierarchy& h) { return ItemsOf(h.dimension->Attributes()); })
                                       .Creates(create_attribute)
                                       .Removes<Element>(remove_attribute)
                                       .Patch(patch_hierarchy)
                                       .Action("tm1.SaveAs", save_hierarchy_as)
                                       .Done();
    return type;
}

// Parents and Components are both read from edges, the first from the parent end and the second
// from the component end.
const EntityType& ElementEntity() {
    static const EntityType type =
        Schema<Element>("Element")
            .Property("Name", &Element::name)
            .Property("UniqueName", unique_name)
            .Property("Type", [](Element& e) { return kElementTypes.at(static_cast<std::size_t>(e.type)); })
            .Property("Level", &Element::level)
            .Property("Index", &Element::index)
            .Property("Attributes", attributes_of)
            .Many("Parents", ElementEntity, [](Element& e) { return elements_of(e.parents, &Member::parent); })
            .Many("Components", ElementEntity, [](Element& e) { return elements_of(children_of(e)); })
            .One("Hierarchy", HierarchyEntity, &Element::hierarchy)
            .Action("tm1.SetComponent", set_component)
            .Done();
    return type;
}

// A member is an element in one place, so an element below two parents has two members with the
// same name and ordinal but maybe different weights. Parent leads to the first member of the
// parent element, or to nothing at the top.
const EntityType& MemberEntity() {
    static const EntityType type =
        Schema<Member>("Member")
            .Property("Name", [](Member& m) { return m.element->name; })
            .Property("UniqueName", [](Member& m) { return unique_name(*m.element); })
            .Property("Type", [](Member&) { return "Regular"; })
            .Property("Ordinal", [](Member& m) { return m.element->index - 1; })
            .Property("Weight", &Member::weight)
            .Property("Attributes", [](Member& m) { return attributes_of(*m.element); })
            .One("Parent", MemberEntity,
                 [](Member& m) { return m.parent != nullptr ? &m.parent->FirstMember() : nullptr; })
            .Many("Children", MemberEntity, [](Member& m) { return ItemsOf(children_of(*m.element)); })
            .One("Element", ElementEntity, &Member::element)
            .One("Level", level_entity, level_of)
            .One("Hierarchy", HierarchyEntity, [](Member& m) { return m.element->hierarchy; })
            .Done();
    return type;
}

// The elements are worked out by MembersOf on each read, so a subset with an expression follows
// changes in the hierarchy. A static one shows its expression as null.
const EntityType& SubsetEntity() {
    static const EntityType type =
        Schema<Subset>("Subset")
            .Property("Name", &Subset::name)
            .Property("UniqueName", [](Subset& s) { return s.hierarchy->UniqueName() + "." + Bracketed(s.name); })
            .Property("Alias", &Subset::alias, Field::Kind::Extra)
            .Property("Expression", [](Subset& s) { return s.expression.empty() ? Json() : Json(s.expression); })
            .One("Hierarchy", HierarchyEntity, &Subset::hierarchy)
            .Many("Elements", ElementEntity,
                  [](Context& context, Subset& s) { return elements_of(MembersOf(context, s)); })
            .Unlinks([](Subset& s) {
                // Emptying the list is not enough, since an expression left here would go on
                // supplying members.
                s.expression.clear();
                s.elements.clear();
            })
            .Patch(patch_subset)
            .Action("tm1.SaveAs", save_subset_as)
            .Done();
    return type;
}

}  // namespace standin
