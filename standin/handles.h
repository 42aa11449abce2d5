#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace standin {

class Service;

using Names = std::vector<std::string>;

/// What a cell or an attribute holds: nothing, a number or a text. Compare as in `EXPECT_EQ(cell, Value(5.0))`.
using Value = std::variant<std::monostate, double, std::string>;

enum class ElementType { Numeric, String, Consolidated };
enum class AttributeType { String, Numeric, Alias };

/// A child of a consolidation: `"Sales"`, or `{"Costs", -1}`.
struct Component {
    Component(const char* element) : name(element) {}
    Component(std::string element, double factor = 1) : name(std::move(element)), weight(factor) {}

    std::string name;
    double weight = 1;
};

/// Builds and inspects one hierarchy. Handles are cheap to copy, may be used from any thread while their server lives,
/// and throw std::runtime_error for whatever the server would refuse. An `owner` makes a subset private to that user.
class HierarchyHandle {
public:
    HierarchyHandle(Service& service, std::string dimension, std::string hierarchy);

    HierarchyHandle Add(const Names& elements, ElementType type = ElementType::Numeric) const;
    /// Creates the parent, and as numeric leaves the components, as far as they do not exist.
    HierarchyHandle Consolidate(const std::string& parent, const std::vector<Component>& components) const;
    /// Defines the attribute for the whole dimension, unless it exists, and sets its values by element.
    HierarchyHandle Attribute(const std::string& name, AttributeType type,
                              const std::map<std::string, Value>& values = {}) const;
    HierarchyHandle Subset(const std::string& name, const Names& elements, const std::string& owner = "") const;
    HierarchyHandle MdxSubset(const std::string& name, const std::string& mdx, const std::string& owner = "") const;
    /// Adds another hierarchy to the same dimension and returns it. Leaves of one name are the same cells in both.
    HierarchyHandle Alternate(const std::string& name) const;

    Names Elements() const;
    /// The children of a consolidation, with their weights.
    std::map<std::string, double> Components(const std::string& parent) const;
    Value AttributeValue(const std::string& element, const std::string& attribute) const;
    Names SubsetElements(const std::string& subset, const std::string& owner = "") const;

private:
    Service* _service;
    std::string _dimension;
    std::string _hierarchy;
};

/// One dimension on an axis of a native view: a public subset, else the elements listed, else all members.
/// A title selects the first of them.
struct AxisSpec {
    std::string dimension;
    Names elements;
    std::string subset;
};

struct ViewSpec {
    std::vector<AxisSpec> rows;
    std::vector<AxisSpec> columns;
    std::vector<AxisSpec> titles;
    bool suppress_empty_rows = false;
    bool suppress_empty_columns = false;
};

/// Builds and inspects one cube, as HierarchyHandle does a hierarchy. A `cell` is one element name per dimension, in
/// the cube's order, of any hierarchy.
class CubeHandle {
public:
    CubeHandle(Service& service, std::string cube);

    CubeHandle Set(const Names& cell, const Value& value) const;
    /// Makes a rule-calculated cell: it refuses writes and may hold a text such as "#N/A". Rules are not evaluated.
    CubeHandle Calculate(const Names& cell, const Value& value) const;
    /// Security: the cells of this leaf are empty for this user, and count in no consolidation.
    CubeHandle HideFrom(const std::string& user, const std::string& dimension, const std::string& leaf) const;
    CubeHandle View(const std::string& name, const ViewSpec& view, const std::string& owner = "") const;
    CubeHandle MdxView(const std::string& name, const std::string& mdx, const std::string& owner = "") const;

    /// Consolidations add up by weight. A stored zero is an empty cell, and an empty string cell is "".
    Value Get(const Names& cell) const;

private:
    Service* _service;
    std::string _cube;
};

}  // namespace standin
