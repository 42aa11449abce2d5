/*
 * Finds, adds and links the elements of a dimension's hierarchies, and reads their attributes from
 * a control cube. The hierarchies share two tables on the dimension: ids by element name, and an
 * alias map that the first lookup to miss by name builds. Links form a graph without circles in
 * which a parent's level is above its components', and the walks up and down rely on that. After
 * elements are removed, both tables still name them until ForgetRemovedElements runs.
 */
#include "standin/dimension.h"

#include <algorithm>

#include "standin/cube.h"

namespace standin {
namespace {

// An unset alias reads as the element's name, so that name maps to itself. The first entry for a
// key stays: of two elements with one alias, the earlier one wins.
std::unordered_map<std::string, std::string> index_aliases(const Dimension& dimension) {
    std::unordered_map<std::string, std::string> aliases;
    for (Element* attribute : dimension.Attributes()) {
        if (attribute->attribute_type != AttributeType::Alias) continue;
        for (const Hierarchy* hierarchy : dimension.hierarchies.All()) {
            for (Element* element : hierarchy->elements.All()) {
                const Value alias = dimension.AttributeValue(*element, *attribute);
                aliases.emplace(Key(std::get<std::string>(alias)), element->name);
            }
        }
    }
    return aliases;
}

// Climbs from the element through its parents. An ancestor has the higher level, so at an element
// of level 2 a search for one of level 1 ends without a look at the parents.
bool contains(const Element& ancestor, const Element& element) {
    if (&ancestor == &element) return true;
    return ancestor.level > element.level &&
           std::any_of(element.parents.begin(), element.parents.end(),
                       [&](const Member* member) { return contains(ancestor, *member->parent); });
}

// Stops at an element that is high enough, since its parents are higher still. If P at level 0,
// under Q at level 1, takes a component of level 2, P rises to 3 and Q to 4.
void lift(Element& element, std::size_t level) {
    if (element.level >= level) return;
    element.level = level;
    element.hierarchy->top_level = std::max(element.hierarchy->top_level, level);
    for (const Member* member : element.parents) lift(*member->parent, level + 1);
}

void list_members(Member& member, std::vector<Member*>& members) {
    members.push_back(&member);
    for (Member& component : member.element->components) list_members(component, members);
}

}  // namespace

Element* Hierarchy::Find(const std::string& element) const {
    if (Element* found = elements.Find(element)) return found;
    // The map covers the whole dimension, so an alias may lead to a name that this hierarchy
    // lacks; the lookup below then gives null.
    if (!dimension->aliases) dimension->aliases = index_aliases(*dimension);
    const auto alias = dimension->aliases->find(Key(element));
    return alias == dimension->aliases->end() ? nullptr : elements.Find(alias->second);
}

Element& Hierarchy::Get(const std::string& element) const {
    Element* found = Find(element);
    if (found == nullptr) NotFound(element, Element::kKind);
    return *found;
}

Element& Hierarchy::Add(const std::string& element, ElementType type) {
    Element& added = elements.Add(element);
    added.type = type;
    added.hierarchy = this;
    // A name known from another hierarchy keeps its id, yet next_id moves on: A added to two
    // hierarchies gets 0 in both, and B after it gets 2.
    added.id = dimension->ids.emplace(Key(element), dimension->next_id++).first->second;
    added.index = elements.All().size();
    added.at_top.element = &added;
    return added;
}

void Hierarchy::Link(Element& parent, Element& component, double weight) {
    if (parent.type == ElementType::String) BadRequest("String element '" + parent.name + "' can not have components.");
    // Checked before any change, so a refused link leaves both elements as they were. An element
    // contains itself, so it can not be its own component.
    if (contains(component, parent)) {
        BadRequest("Circular reference: '" + component.name + "' contains '" + parent.name + "' in " + UniqueName());
    }
    for (Member* member : component.parents) {
        if (member->parent != &parent) continue;
        member->weight = weight;
        return;
    }
    parent.type = ElementType::Consolidated;
    // The component keeps a pointer to this entry, which a list never moves as it grows; a vector
    // would.
    parent.components.push_back({&parent, &component, weight});
    component.parents.push_back(&parent.components.back());
    lift(parent, component.level + 1);
}

std::vector<Member*> Hierarchy::Members() const {
    std::vector<Member*> members;
    for (Element* element : elements.All()) {
        if (element->parents.empty()) list_members(element->at_top, members);
    }
    return members;
}

std::vector<Member*> Hierarchy::Elements() const {
    std::vector<Member*> members;
    members.reserve(elements.All().size());
    for (Element* element : elements.All()) members.push_back(&element->FirstMember());
    return members;
}

std::vector<Level*> Hierarchy::Levels() {
    std::vector<Level*> result;
    for (std::size_t number = 0; number <= top_level && !elements.All().empty(); ++number) {
        result.push_back(&levels.emplace(number, Level{number}).first->second);
    }
    return result;
}

std::string Hierarchy::UniqueName() const {
    return Bracketed(dimension->name) + "." + Bracketed(name);
}

Hierarchy& Dimension::AddHierarchy(const std::string& hierarchy) {
    Hierarchy& added = hierarchies.Add(hierarchy);
    added.dimension = this;
    return added;
}

Element& Dimension::GetElement(const std::string& element) const {
    for (const Hierarchy* hierarchy : hierarchies.All()) {
        if (Element* found = hierarchy->Find(element)) return *found;
    }
    NotFound(element, Element::kKind);
}

void Dimension::ForgetRemovedElements() {
    // Names alone count here, not aliases. As next_id is not wound back, a name that returns later
    // gets a new id.
    std::erase_if(ids, [this](const auto& id) {
        return std::none_of(hierarchies.All().begin(), hierarchies.All().end(),
                            [&](const Hierarchy* hierarchy) { return hierarchy->elements.Find(id.first) != nullptr; });
    });
    aliases.reset();
}

const std::vector<Element*>& Dimension::Attributes() const {
    static const std::vector<Element*> kNone;
    return attribute_cube != nullptr ? attribute_cube->dimensions[1]->DefaultHierarchy().elements.All() : kNone;
}

Value Dimension::AttributeValue(Element& element, Element& attribute) const {
    // Needs the attribute cube, which is set whenever Attributes() lists anything. The element
    // comes before the attribute, as the attributes are the cube's second dimension.
    Value value = CellReader(*attribute_cube, nullptr).Read({&element, &attribute});
    if (attribute.attribute_type == AttributeType::Alias && value == Value("")) return element.name;
    return value;
}

}  // namespace standin
