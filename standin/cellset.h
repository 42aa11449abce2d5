#pragma once

#include <memory>
#include <string>
#include <vector>

#include "standin/cube.h"

namespace standin {

/// Tuples that each have one member of every hierarchy. The set "{}" has no hierarchies.
struct Set {
    static Set Of(Hierarchy& hierarchy, std::vector<Member*> members) { return {{&hierarchy}, std::move(members)}; }

    std::size_t Size() const { return hierarchies.empty() ? 0 : members.size() / hierarchies.size(); }
    Member* const* Tuple(std::size_t index) const { return members.data() + index * hierarchies.size(); }
    /// Adds the tuples of a set over the same hierarchies.
    void Append(const Set& other);
    /// Keeps the tuples whose flag is set.
    void Keep(const std::vector<bool>& flags);

    std::vector<Hierarchy*> hierarchies;
    /// Tuple after tuple.
    std::vector<Member*> members;
};

/// The right set varies fastest.
Set CrossJoin(const Set& left, const Set& right);

struct AxisQuery {
    Set set;
    bool non_empty = false;
};

/// What MDX or a native view asks of a cube. A dimension that it does not name stands at its first element.
struct CubeQuery {
    Cube* cube = nullptr;
    /// Columns, and then rows if there are any.
    std::vector<AxisQuery> axes;
    /// One tuple, or no hierarchies.
    Set slicer;
};

struct Tuple {
    std::size_t ordinal = 0;
    const Set* set = nullptr;
};

struct Axis {
    std::size_t ordinal = 0;
    Set set;
    std::vector<Tuple> tuples;
};

struct Cell {
    std::size_t ordinal = 0;
    Value value;
};

/// A snapshot: later writes do not show in it.
struct Cellset {
    std::string id;
    Cube* cube = nullptr;
    std::vector<Axis> axes;
    std::vector<Cell> cells;
};

std::unique_ptr<Cellset> Execute(CubeQuery query, const User& user);

/// Keeps the tuples whose cells within the slicer are neither empty nor zero somewhere in the dimensions that neither
/// of them names. Texts do not add up: a text counts only for the tuple and slicer of its own elements.
void DropEmptyTuples(Set& set, const Cube& cube, const Set& slicer, const User& user);

}  // namespace standin
