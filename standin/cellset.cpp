/*
 * Evaluates a cube query into a cellset and removes empty tuples from a set. A set keeps its
 * tuples end to end in one list, with one member per hierarchy, so Tuple(i + 1) is also the end of
 * tuple i. Execute reads the full grid row by row, decides from the values which rows and columns
 * stay, and only then builds cells and axes. DropEmptyTuples starts from the cube's stored cells
 * instead, so it needs no grid.
 */
#include "standin/cellset.h"

#include <algorithm>
#include <unordered_set>

namespace standin {
namespace {

constexpr double kMaxSize = 5e7;

void check_size(std::size_t count, std::size_t times) {
    // Multiplied as doubles, because a product of two sizes could wrap around and pass. Exactly
    // 5e7, such as 10000 by 5000, is still allowed.
    if (static_cast<double>(count) * static_cast<double>(times) > kMaxSize) {
        throw Refusal(500, "Maximum memory for action exceeded.");
    }
}

// Entry i belongs to hierarchy i of the set. Two hierarchies of one dimension give the same
// position twice.
std::vector<std::size_t> positions_of(const Set& set, const Cube& cube) {
    std::vector<std::size_t> positions;
    positions.reserve(set.hierarchies.size());
    for (const Hierarchy* hierarchy : set.hierarchies) positions.push_back(cube.PositionOf(*hierarchy->dimension));
    return positions;
}

// With no positions the tuple is not touched, so a set without hierarchies can be placed too.
void place(Coordinates& cell, const std::vector<std::size_t>& positions, Member* const* tuple) {
    for (std::size_t i = 0; i < positions.size(); ++i) cell[positions[i]] = tuple[i]->element;
}

// The slicer's elements and the default ones; the positions of the axes are left open.
Coordinates fixed_coordinates(const CubeQuery& query) {
    const Cube& cube = *query.cube;
    std::vector<bool> named(cube.dimensions.size());
    const auto name = [&](const Set& set) {
        for (const std::size_t position : positions_of(set, cube)) {
            // A dimension has one place in a cell's address, so a second use on an axis or in the
            // slicer would overwrite the first.
            if (named[position]) BadRequest("Dimension '" + cube.dimensions[position]->name + "' is used twice.");
            named[position] = true;
        }
    };
    for (const AxisQuery& axis : query.axes) name(axis.set);
    name(query.slicer);

    Coordinates cell(named.size());
    // Only the first tuple of the slicer counts; a slicer that has hierarchies must have one.
    place(cell, positions_of(query.slicer, cube), query.slicer.Tuple(0));
    for (std::size_t position = 0; position < named.size(); ++position) {
        if (named[position]) continue;
        const auto& elements = cube.dimensions[position]->DefaultHierarchy().elements.All();
        if (elements.empty()) BadRequest("Dimension '" + cube.dimensions[position]->name + "' has no elements.");
        // The default is the element that was created first in the default hierarchy.
        cell[position] = elements.front();
    }
    return cell;
}

std::vector<Value> read_grid(const CubeQuery& query, std::size_t height, const User& user) {
    const Set none;
    const Set& columns = query.axes[0].set;
    const Set& rows = query.axes.size() > 1 ? query.axes[1].set : none;
    const std::vector<std::size_t> column_positions = positions_of(columns, *query.cube);
    const std::vector<std::size_t> row_positions = positions_of(rows, *query.cube);
    const std::size_t width = columns.Size();
    check_size(width, height);

    // One address is reused for the whole grid. Rows and columns write to different positions,
    // which fixed_coordinates has checked, so the inner loop leaves the row's elements alone.
    Coordinates cell = fixed_coordinates(query);
    CellReader reader(*query.cube, &user);
    std::vector<Value> values;
    values.reserve(width * height);
    for (std::size_t row = 0; row < height; ++row) {
        place(cell, row_positions, rows.Tuple(row));
        for (std::size_t column = 0; column < width; ++column) {
            place(cell, column_positions, columns.Tuple(column));
            // Row by row: the value at (row, column) has the index row * width + column, which
            // Execute relies on.
            values.push_back(reader.Read(cell));
        }
    }
    return values;
}

// By position in the cube: the ids of the text elements of the dimension.
std::vector<std::unordered_set<char32_t>> string_ids(const Cube& cube) {
    std::vector<std::unordered_set<char32_t>> ids;
    for (const Dimension* dimension : cube.dimensions) {
        std::unordered_set<char32_t>& texts = ids.emplace_back();
        // All hierarchies are searched, since a text element need not be in the default one.
        for (const Hierarchy* hierarchy : dimension->hierarchies.All()) {
            for (const Element* element : hierarchy->elements.All()) {
                if (element->type == ElementType::String) texts.insert(element->id);
            }
        }
    }
    return ids;
}

Coordinates elements_of(const Set& set, std::size_t index) {
    Coordinates elements;
    for (std::size_t i = 0; i < set.hierarchies.size(); ++i) elements.push_back(set.Tuple(index)[i]->element);
    return elements;
}

}  // namespace

void Set::Append(const Set& other) {
    if (other.hierarchies.empty()) return;
    // A set without hierarchies takes over those of the other. Otherwise they must agree in order
    // as well, because the flat list is cut by them.
    if (hierarchies.empty()) hierarchies = other.hierarchies;
    if (hierarchies != other.hierarchies) BadRequest("The tuples of a set must have the same hierarchies.");
    members.insert(members.end(), other.members.begin(), other.members.end());
}

// Expects one flag per tuple. The order stays, and so do the hierarchies, even when no tuple is
// left.
void Set::Keep(const std::vector<bool>& flags) {
    std::vector<Member*> kept;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i]) kept.insert(kept.end(), Tuple(i), Tuple(i + 1));
    }
    members = std::move(kept);
}

Set CrossJoin(const Set& left, const Set& right) {
    check_size(left.Size(), right.Size());
    Set result{left.hierarchies, {}};
    result.hierarchies.insert(result.hierarchies.end(), right.hierarchies.begin(), right.hierarchies.end());
    // The right side changes fastest: {A, B} with {1, 2} gives A1, A2, B1, B2.
    for (std::size_t l = 0; l < left.Size(); ++l) {
        for (std::size_t r = 0; r < right.Size(); ++r) {
            result.members.insert(result.members.end(), left.Tuple(l), left.Tuple(l + 1));
            result.members.insert(result.members.end(), right.Tuple(r), right.Tuple(r + 1));
        }
    }
    return result;
}

std::unique_ptr<Cellset> Execute(CubeQuery query, const User& user) {
    const bool has_rows = query.axes.size() > 1;
    const std::size_t width = query.axes[0].set.Size();
    const std::size_t height = has_rows ? query.axes[1].set.Size() : 1;
    std::vector<Value> values = read_grid(query, height, user);

    // Everything starts as kept unless its axis asks for non-empty tuples; then one filled cell
    // keeps both its row and its column.
    std::vector<bool> keep_column(width, !query.axes[0].non_empty);
    std::vector<bool> keep_row(height, !has_rows || !query.axes[1].non_empty);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // With a width of 3, value 4 lies in column 1 of row 1. A width of 0 yields no values, so
        // there is no division by zero.
        if (!IsEmpty(values[i])) keep_column[i % width] = keep_row[i / width] = true;
    }
    query.axes[0].set.Keep(keep_column);
    if (has_rows) query.axes[1].set.Keep(keep_row);

    auto cellset = std::make_unique<Cellset>();
    cellset->cube = query.cube;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!keep_column[i % width] || !keep_row[i / width]) continue;
        // Cells are numbered after the removal, so the ordinals have no gaps.
        cellset->cells.push_back({cellset->cells.size(), std::move(values[i])});
    }
    // Added after the filtering, the slicer becomes the last axis.
    if (!query.slicer.hierarchies.empty()) query.axes.push_back({std::move(query.slicer)});
    for (AxisQuery& axis : query.axes) cellset->axes.push_back({cellset->axes.size(), std::move(axis.set)});
    // A separate loop, because the tuples point to the set inside their axis, and adding a further
    // axis could move it.
    for (Axis& axis : cellset->axes) {
        for (std::size_t i = 0; i < axis.set.Size(); ++i) axis.tuples.push_back({i, &axis.set});
    }
    return cellset;
}

void DropEmptyTuples(Set& set, const Cube& cube, const Set& slicer, const User& user) {
    CellReader reader(cube, &user);
    const std::vector<std::size_t> positions = positions_of(set, cube);
    const std::vector<std::size_t> slicer_positions = positions_of(slicer, cube);
    const Coordinates slicer_elements = elements_of(slicer, 0);
    const std::vector<const Leaves*> slice = reader.LeavesOf(slicer_elements);
    const std::vector<std::unordered_set<char32_t>> texts = string_ids(cube);
    // Open are the dimensions that neither the set nor the slicer names.
    std::vector<bool> open(cube.dimensions.size(), true);
    for (const std::size_t position : positions) open[position] = false;
    for (const std::size_t position : slicer_positions) open[position] = false;

    // The filled cells within the slicer, by their ids in the dimensions of the set: each with the rest of its address
    // and its value as the slicer weighs it. A text does not add up, so it counts only where its own elements stand.
    StoredCells filled;
    std::unordered_map<Address, std::vector<std::pair<Address, Value>>> parts;
    std::unordered_set<Address> filled_texts;
    for (const auto& cell : cube.cells) {
        if (IsEmpty(cell.second.value) || reader.IsHidden(cell.first)) continue;
        bool text = false;
        for (std::size_t position = 0; !text && position < texts.size(); ++position) {
            text = texts[position].contains(cell.first[position]);
        }
        double weight = 1;
        bool within = true;
        for (std::size_t i = 0; within && i < slice.size(); ++i) {
            const char32_t id = cell.first[slicer_positions[i]];
            const auto leaf = slice[i]->find(id);
            // A number counts if it lies anywhere below the slicer's element, a text only if it
            // stands at that very element.
            within = text ? id == slicer_elements[i]->id : leaf != slice[i]->end();
            // For a value of 10 below a slicer element with weight -1, -10 is stored in `parts`.
            if (within && !text) weight *= leaf->second;
        }
        if (!within) continue;
        Address address;
        for (const std::size_t position : positions) address.push_back(cell.first[position]);
        if (text) {
            filled_texts.insert(address);
            continue;
        }
        Address rest;
        for (std::size_t position = 0; position < open.size(); ++position) {
            if (open[position]) rest.push_back(cell.first[position]);
        }
        const auto* number = std::get_if<double>(&cell.second.value);
        // `filled` only tells VisitCells which addresses exist; the values are in `parts`, which
        // gets an entry for the same address, so parts.at finds it below.
        filled.try_emplace(address);
        parts[address].emplace_back(rest, number != nullptr ? Value(*number * weight) : cell.second.value);
    }

    // A tuple is empty where the values below it add up to zero everywhere.
    std::vector<bool> keep(set.Size());
    for (std::size_t i = 0; i < keep.size(); ++i) {
        const Coordinates elements = elements_of(set, i);
        Address own;
        for (const Element* element : elements) own.push_back(element->id);
        bool kept = filled_texts.contains(own);
        std::unordered_map<Address, double> sums;
        VisitCells(filled, reader.LeavesOf(elements), [&](const auto& entry, double weight) {
            for (const auto& part : parts.at(entry.first)) {
                const auto* number = std::get_if<double>(&part.second);
                if (number == nullptr) kept = true;
                // Sums are kept apart by the rest of the address. 5 and -5 under one rest cancel
                // out, but 5 in one element of an open dimension and -5 in another keep the tuple.
                if (number != nullptr) sums[part.first] += *number * weight;
            }
        });
        keep[i] = kept || std::any_of(sums.begin(), sums.end(), [](const auto& sum) { return sum.second != 0; });
    }
    set.Keep(keep);
}

}  // namespace standin
