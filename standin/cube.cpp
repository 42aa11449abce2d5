/*
 * Stores a cube's cells sparsely by address and sums consolidated cells from them at the moment
 * they are read. CellReader turns each element of a cell into its weighted leaves, and VisitCells
 * matches those against the stored cells, for summing and for clearing alike. Write and both forms
 * of Clear end by moving the cube's data time on. Write checks nothing itself, so a caller that
 * must respect rules and value types calls CheckWrite first.
 */
#include "standin/cube.h"

#include <algorithm>

namespace standin {
namespace {

using Visitor = std::function<void(const StoredCells::value_type&, double)>;

Address address_of(const Coordinates& cell) {
    Address address;
    address.reserve(cell.size());
    for (const Element* element : cell) address.push_back(element->id);
    return address;
}

bool has_type(const Coordinates& cell, ElementType type) {
    for (const Element* element : cell) {
        if (element->type == type) return true;
    }
    return false;
}

// Walks the product of the leaf sets depth first. The length of `address` is the position to fill
// next, so the first call needs it empty, and it is back to its old length on return.
void probe(const StoredCells& cells, const std::vector<const Leaves*>& leaves, Address& address, double weight,
           const Visitor& visit) {
    if (address.size() == leaves.size()) {
        if (const auto found = cells.find(address); found != cells.end()) visit(*found, weight);
        return;
    }
    for (const auto& leaf : *leaves[address.size()]) {
        address.push_back(leaf.first);
        probe(cells, leaves, address, weight * leaf.second, visit);
        address.pop_back();
    }
}

void scan(const StoredCells& cells, const std::vector<const Leaves*>& leaves, const Visitor& visit) {
    for (const auto& cell : cells) {
        double weight = 1;
        std::size_t position = 0;
        for (; position < leaves.size(); ++position) {
            const auto leaf = leaves[position]->find(cell.first[position]);
            if (leaf == leaves[position]->end()) break;
            weight *= leaf->second;
        }
        if (position == leaves.size()) visit(cell, weight);
    }
}

void touch(Cube& cube) {
    ++cube.data_updated;
    if (cube.holds_attributes) cube.dimensions[0]->aliases.reset();
}

}  // namespace

std::size_t Cube::PositionOf(const Dimension& dimension) const {
    const auto found = std::find(dimensions.begin(), dimensions.end(), &dimension);
    if (found == dimensions.end()) BadRequest("Dimension '" + dimension.name + "' is not part of cube '" + name + "'.");
    return found - dimensions.begin();
}

bool Cube::AddsUp(const Coordinates& cell) const {
    return !holds_attributes && has_type(cell, ElementType::Consolidated) && !IsStringCell(cell);
}

void Cube::CheckWrite(const Coordinates& cell, const Value& value) const {
    if (AddsUp(cell)) BadRequest("CubeCellWriteStatusElementIsConsolidated");
    const auto stored = cells.find(address_of(cell));
    if (stored != cells.end() && stored->second.calculated) BadRequest("CubeCellWriteStatusRuleApplies");
    if (!std::holds_alternative<std::monostate>(value) &&
        std::holds_alternative<std::string>(value) != IsStringCell(cell)) {
        BadRequest("The value does not have the type of the cell.");
    }
}

void Cube::Write(const Coordinates& cell, const Value& value, bool calculated) {
    // An empty calculated value stays stored, so that Read returns it in place of a sum and
    // CheckWrite still refuses the cell.
    if (IsEmpty(value) && !calculated) {
        cells.erase(address_of(cell));
    } else {
        cells[address_of(cell)] = {value, calculated};
    }
    touch(*this);
}

void Cube::Clear(const Coordinates& cell) {
    if (AddsUp(cell)) {
        // The temporary reader owns the leaves that the pointers refer to. It lives until the end
        // of this statement, and so throughout the inner Clear.
        Clear(CellReader(*this, nullptr).LeavesOf(cell));
    } else {
        Write(cell, {});
    }
}

void Cube::Clear(const std::vector<const Leaves*>& leaves) {
    // Addresses are gathered first because erasing the visited cell would invalidate the iterator
    // that scan is still on.
    std::vector<Address> addresses;
    VisitCells(cells, leaves, [&](const auto& cell, double) {
        if (!cell.second.calculated) addresses.push_back(cell.first);
    });
    for (const Address& address : addresses) cells.erase(address);
    touch(*this);
}

bool IsStringCell(const Coordinates& cell) {
    return has_type(cell, ElementType::String);
}

bool IsEmpty(const Value& value) {
    if (const auto* number = std::get_if<double>(&value)) return *number == 0;
    const auto* text = std::get_if<std::string>(&value);
    return text == nullptr || text->empty();
}

void CollectLeaves(const Element& element, Leaves& leaves, double weight) {
    // Weights add up where an element is reached by several paths: a leaf under two children, each
    // with weight 1 throughout, ends at 2. The recursion needs components without cycles.
    if (element.type != ElementType::Consolidated) leaves[element.id] += weight;
    for (const Member& component : element.components) {
        if (component.element->type == ElementType::String) continue;
        CollectLeaves(*component.element, leaves, weight * component.weight);
    }
}

void VisitCells(const StoredCells& cells, const std::vector<const Leaves*>& leaves, const Visitor& visit) {
    // The smaller amount of work decides: three leaves by four are 12 combinations, so with 10
    // stored cells it scans them, and with 12 or more it probes. A double holds products that
    // would overflow an integer.
    double combinations = 1;
    for (const Leaves* some : leaves) combinations *= static_cast<double>(some->size());
    if (combinations > static_cast<double>(cells.size())) {
        scan(cells, leaves, visit);
    } else {
        Address address;
        probe(cells, leaves, address, 1, visit);
    }
}

Value CellReader::Read(const Coordinates& cell) {
    const Address address = address_of(cell);
    const auto stored = _cube.cells.find(address);
    const bool found = stored != _cube.cells.end() && !IsHidden(address);
    // A calculated value wins over the sum, even at a consolidation.
    if (found && stored->second.calculated) return stored->second.value;
    if (_cube.AddsUp(cell)) return consolidate(cell);
    if (found) return stored->second.value;
    return IsStringCell(cell) ? Value("") : Value();
}

bool CellReader::IsHidden(const Address& address) const {
    if (_cube.hidden.empty()) return false;
    const auto range = _cube.hidden.equal_range(_user);
    return std::any_of(range.first, range.second,
                       [&](const auto& rule) { return address[rule.second.first] == rule.second.second; });
}

std::vector<const Leaves*> CellReader::LeavesOf(const Coordinates& cell) {
    std::vector<const Leaves*> result;
    for (const Element* element : cell) {
        // Pointers to values of an unordered_map stay valid as further elements are added, so the
        // result lasts as long as the reader.
        const auto known = _leaves.try_emplace(element);
        if (known.second) CollectLeaves(*element, known.first->second);
        result.push_back(&known.first->second);
    }
    return result;
}

Value CellReader::consolidate(const Coordinates& cell) {
    double sum = 0;
    bool any = false;
    Value error;
    VisitCells(_cube.cells, LeavesOf(cell), [&](const auto& leaf, double weight) {
        if (IsHidden(leaf.first) || IsEmpty(leaf.second.value)) return;
        any = true;
        if (const auto* number = std::get_if<double>(&leaf.second.value)) {
            sum += *number * weight;
        } else {
            error = leaf.second.value;
        }
    });
    // Leaves of 5 and -5 give 0, whereas no visible, non-empty leaf gives an empty value. A
    // non-empty text among the leaves replaces the sum.
    return any && IsEmpty(error) ? Value(sum) : error;
}

}  // namespace standin
