#pragma once

#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "standin/catalog.h"
#include "standin/handles.h"

namespace standin {

struct Cube;
struct Dimension;
struct Element;
struct Hierarchy;
struct User;

/// An element under one of its parents, or at the top: what MDX calls a member, and OData also an edge.
struct Member {
    Element* parent = nullptr;
    Element* element = nullptr;
    double weight = 1;
};

struct Element {
    static constexpr const char* kKind = "Element";

    /// The element under its first parent.
    Member& FirstMember() { return parents.empty() ? at_top : *parents.front(); }

    std::string name;
    ElementType type = ElementType::Numeric;
    /// Set in the dimension that lists another one's attributes.
    AttributeType attribute_type = AttributeType::String;
    Hierarchy* hierarchy = nullptr;
    /// Its part of a cell's address, which elements of one name share across the hierarchies of a dimension.
    char32_t id = 0;
    /// Counted from 1.
    std::size_t index = 0;
    /// 0 for a leaf.
    std::size_t level = 0;
    std::list<Member> components;
    std::vector<Member*> parents;
    Member at_top;
};

struct Subset {
    static constexpr const char* kKind = "Subset";

    std::string name;
    Hierarchy* hierarchy = nullptr;
    std::string alias;
    /// Empty when the subset is static.
    std::string expression;
    Names elements;
};

struct Level {
    std::size_t number = 0;
};

struct Hierarchy {
    static constexpr const char* kKind = "Hierarchy";

    /// By name or by alias.
    Element* Find(const std::string& element) const;
    Element& Get(const std::string& element) const;
    Element& Add(const std::string& element, ElementType type);
    /// Makes `parent` a consolidation, and adds the component or changes its weight.
    void Link(Element& parent, Element& component, double weight);
    /// From the top down, each parent before its components; an element appears once under each parent.
    std::vector<Member*> Members() const;
    /// Each element once, in index order.
    std::vector<Member*> Elements() const;
    /// From the top down.
    std::vector<Level*> Levels();
    std::string UniqueName() const;

    std::string name;
    Dimension* dimension = nullptr;
    Catalog<Element> elements;
    /// The public ones have no owner.
    std::map<const User*, Catalog<Subset>> subsets;
    std::map<std::size_t, Level> levels;
    std::size_t top_level = 0;
};

struct Dimension {
    static constexpr const char* kKind = "Dimension";

    Hierarchy& AddHierarchy(const std::string& hierarchy);
    Hierarchy& DefaultHierarchy() const { return hierarchies.Get(name); }
    /// Of whichever hierarchy has it.
    Element& GetElement(const std::string& element) const;
    /// Lets go of the cells of elements that no hierarchy has any more.
    void ForgetRemovedElements();
    /// The elements of the control dimension that lists this one's attributes.
    const std::vector<Element*>& Attributes() const;
    /// An alias that is not set reads as the element's name.
    Value AttributeValue(Element& element, Element& attribute) const;

    std::string name;
    Catalog<Hierarchy> hierarchies;
    std::unordered_map<std::string, char32_t> ids;
    char32_t next_id = 0;
    /// The control cube of the attribute values, from the first attribute on.
    Cube* attribute_cube = nullptr;
    /// Element names by the key of an alias; made when it is needed, dropped when an attribute changes.
    std::optional<std::unordered_map<std::string, std::string>> aliases;
};

}  // namespace standin
