#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "standin/dimension.h"

namespace standin {

/// One element for each dimension of a cube, in the cube's order.
using Coordinates = std::vector<Element*>;
/// The ids of such elements.
using Address = std::u32string;

struct StoredCell {
    Value value;
    bool calculated = false;
};
using StoredCells = std::unordered_map<Address, StoredCell>;

/// The weight of each leaf below an element, by the leaf's id.
using Leaves = std::unordered_map<char32_t, double>;

struct ViewAxis {
    Subset* subset = nullptr;
    /// Owns a subset that is part of the view.
    std::unique_ptr<Subset> own_subset;
    /// The element of a title.
    std::string selected;
};

struct View {
    static constexpr const char* kKind = "View";

    std::string name;
    Cube* cube = nullptr;
    /// Empty in a native view.
    std::string mdx;
    std::vector<ViewAxis> columns;
    std::vector<ViewAxis> rows;
    std::vector<ViewAxis> titles;
    bool suppress_empty_columns = false;
    bool suppress_empty_rows = false;
    std::string format_string;
};

struct Cube {
    static constexpr const char* kKind = "Cube";

    /// Where the dimension stands in the cube; refuses one that is not there.
    std::size_t PositionOf(const Dimension& dimension) const;
    /// Whether the cell is the sum of others.
    bool AddsUp(const Coordinates& cell) const;
    /// Refuses what a client may not write: a text to a numeric cell, anything to a consolidated or calculated one.
    void CheckWrite(const Coordinates& cell, const Value& value) const;
    /// Zero and the empty text empty the cell.
    void Write(const Coordinates& cell, const Value& value, bool calculated = false);
    /// Empties the cell and all below it, except calculated ones.
    void Clear(const Coordinates& cell);
    /// Empties each cell whose leaves are all among the given ones, except calculated ones.
    void Clear(const std::vector<const Leaves*>& leaves);

    std::string name;
    std::vector<Dimension*> dimensions;
    std::string rules;
    /// The public ones have no owner.
    std::map<const User*, Catalog<View>> views;
    StoredCells cells;
    /// A cube of attributes stores its values at consolidations too, and adds nothing up.
    bool holds_attributes = false;
    /// By user: position of the dimension and id of the leaf.
    std::multimap<const User*, std::pair<std::size_t, char32_t>> hidden;
    /// These tick once for each change, so that tests need not wait to see them move.
    std::time_t schema_updated = 1609459200;
    std::time_t data_updated = 1609459200;
};

bool IsStringCell(const Coordinates& cell);
/// Whether zero suppression drops the value.
bool IsEmpty(const Value& value);
/// Adds the leaves below an element, or the element itself, to `leaves`.
void CollectLeaves(const Element& element, Leaves& leaves, double weight = 1);
/// Visits the stored cells whose every id is among the leaves of its position, each with the product of their weights.
void VisitCells(const StoredCells& cells, const std::vector<const Leaves*>& leaves,
                const std::function<void(const StoredCells::value_type&, double)>& visit);

/// Reads cells as one user sees them. It remembers the leaves of elements, so it must not outlast a change.
class CellReader {
public:
    CellReader(const Cube& cube, const User* user) : _cube(cube), _user(user) {}

    Value Read(const Coordinates& cell);
    bool IsHidden(const Address& address) const;
    std::vector<const Leaves*> LeavesOf(const Coordinates& cell);

private:
    Value consolidate(const Coordinates& cell);

    const Cube& _cube;
    const User* _user;
    std::unordered_map<const Element*, Leaves> _leaves;
};

}  // namespace standin
