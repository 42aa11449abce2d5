/*
 * Turns the parser's events for the items of a cell array into stored values or whole cells,
 * without building a tree. The scalar events go through member(), and objects and arrays through
 * open() and end(); start() clears the state of the current item and add_item() stores it. Key()
 * decides which field the next value belongs to, so events must arrive in document order. Once
 * parsing is done, Reorder may move the items to their places, and it must do so before Take gives
 * back any room.
 */
#include "objects/reply_cells.h"

#include <limits>
#include <utility>

namespace Vantrel::Qor::Objects {
namespace {

// Marks an ordinal that is a number but negative or given as a Double. Such an item does not count
// as lacking its ordinal.
constexpr std::uint64_t kNotWhole = std::numeric_limits<std::uint64_t>::max();

/// A string value as a Document's string node gives it to a Variant: up to its first NUL.
Utils::Variant text_value(std::string_view text) {
    // Without a NUL, find returns npos and substr takes the whole text.
    return Utils::Variant(std::string(text.substr(0, text.find('\0'))));
}

}  // namespace

template <class Item>
template <class Made>
void ReplyCells::Runs<Item>::Add(Made&& made) {
    // A long first run grows as it needs, so that a small reply takes little room; the others are made whole at once.
    if (_runs.empty() || _runs.back().size() == _run) {
        _runs.emplace_back();
        // Runs narrower than kRun are reserved from the first one on, since their length is the
        // known row width.
        if (_runs.size() > 1 || _run < kRun) _runs.back().reserve(_run);
    }
    _runs.back().emplace_back(std::forward<Made>(made));
    ++_size;
}

template <class Item>
void ReplyCells::Runs<Item>::ReleaseBefore(std::size_t index) {
    // Swapping with an empty vector frees the memory, which clear() would not have to do. With
    // runs of 100, index 250 frees runs 0 and 1 and leaves run 2. The freed items must not be read
    // again, though Size() still counts them.
    for (; _released < index / _run; ++_released) std::vector<Item>().swap(_runs[_released]);
}

template <class Item>
void ReplyCells::Runs<Item>::Reorder(const std::vector<std::size_t>& places) {
    // Add can only append, so the permutation is inverted to visit the items in their new order.
    // Places {2, 0, 1} give sources {1, 2, 0}, and a, b, c become b, c, a.
    std::vector<std::size_t> sources(_size);
    for (std::size_t index = 0; index < _size; ++index) sources[places[index]] = index;
    Runs moved(_run);
    for (const std::size_t source : sources) moved.Add(std::move((*this)[source]));
    *this = std::move(moved);
}

void ReplyCells::Reorder(const std::vector<std::size_t>& places) {
    if (places.size() != _size) return;
    if (_valuesOnly) {
        _values.Reorder(places);
    } else {
        _cells.Reorder(places);
    }
    // Ordinals that were only implied by _base must be written out before they can be permuted.
    // Afterwards InOrder() is false for any reply that has items.
    if (_ordinals.empty()) {
        for (std::size_t index = 0; index < _size; ++index) _ordinals.push_back(_base + index);
    }
    std::vector<std::uint64_t> ordinals(_size);
    for (std::size_t index = 0; index < _size; ++index) ordinals[places[index]] = _ordinals[index];
    _ordinals = std::move(ordinals);
}

// Needs a ReplyCells that keeps cells, not only values. The run of the taken cell stays until a
// cell of a later run is taken.
ViewColumnData ReplyCells::Take(std::size_t index) {
    ViewColumnData cell = std::move(_cells[index]);
    _cells.ReleaseBefore(index);
    return cell;
}

// An item starts with its first event at the array's own level (0); the members of a cell object are at level 1.

template <class Assign>
bool ReplyCells::member(Assign assign) {
    if (_level == 0) {
        // An item that is neither an object nor an array: it has no members.
        start();
        add_item();
    } else if (_level == 1 && _isObject) {
        // Scalars deeper down, or inside an item that is an array, reach neither branch and are
        // dropped.
        assign();
        _field = Field::Other;
    }
    return true;
}

bool ReplyCells::Null() {
    return member([&] {
        if (_field == Field::Ordinal) _itemLack = Lack::NumericOrdinal;
        if (_field == Field::Value) _hasValue = true, _cell.Value = Utils::Variant::Null();
    });
}

bool ReplyCells::Bool(bool value) {
    return member([&] {
        if (_field == Field::Ordinal) _itemLack = Lack::NumericOrdinal;
        // The value is kept, but marked as odd so that FirstOddValue can report it.
        if (_field == Field::Value) _hasValue = _oddValue = true, _cell.Value = value;
    });
}

bool ReplyCells::Int64(std::int64_t value) {
    return member([&] {
        if (_field == Field::Ordinal) set_ordinal(value < 0 ? kNotWhole : static_cast<std::uint64_t>(value));
        if (_field != Field::Value) return;
        _hasValue = true;
        const bool small =
            value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
        // 2147483647 is kept as 32 bits, 2147483648 as 64.
        _cell.Value = small ? Utils::Variant(static_cast<std::int32_t>(value)) : Utils::Variant(value);
    });
}

bool ReplyCells::Uint64(std::uint64_t value) {
    return member([&] {
        if (_field == Field::Ordinal) set_ordinal(value);
        if (_field == Field::Value) _hasValue = true, _cell.Value = value;
    });
}

bool ReplyCells::Double(double value) {
    return member([&] {
        // Holds even for a Double without a fraction, such as 3.0.
        if (_field == Field::Ordinal) set_ordinal(kNotWhole);
        if (_field == Field::Value) _hasValue = true, _cell.Value = value;
    });
}

bool ReplyCells::String(std::string_view text) {
    return member([&] {
        if (_field == Field::Ordinal) _itemLack = Lack::NumericOrdinal;
        if (_field == Field::Value) _hasValue = true, _cell.Value = text_value(text);
        if (_field == Field::FormattedValue && !_valuesOnly) _cell.FormattedValue.assign(text);
    });
}

bool ReplyCells::Key(std::string_view name) {
    if (_level != 1 || !_isObject) return true;
    // The flag is set only when the name matches, so {"Value": 1, "Value": 2} keeps 1: the second
    // key falls through to Other and its value is ignored.
    const auto first = [&](std::string_view field, bool& seen) { return name == field && !std::exchange(seen, true); };
    if (first("Ordinal", _seenOrdinal)) {
        _field = Field::Ordinal;
    } else if (first("Value", _seenValue)) {
        _field = Field::Value;
    } else if (first("FormattedValue", _seenFormatted)) {
        _field = Field::FormattedValue;
    } else {
        _field = Field::Other;
    }
    return true;
}

bool ReplyCells::StartObject() {
    return open(true);
}

bool ReplyCells::StartArray() {
    // An array item, or a member's array: neither has anything that the cell takes.
    return open(false);
}

bool ReplyCells::EndObject() {
    return end();
}

bool ReplyCells::EndArray() {
    return end();
}

bool ReplyCells::open(bool object) {
    if (_level == 0) {
        start();
        // Must follow start(), which clears the flag.
        _isObject = object;
    } else if (_level == 1 && _isObject) {
        // A member's object or array: no ordinal, and a value that is none of the scalars.
        if (_field == Field::Ordinal) _itemLack = Lack::NumericOrdinal;
        // _cell.Value keeps the Unknown type from start(), and _hasValue stops add_item from
        // storing null in its place.
        if (_field == Field::Value) _hasValue = _oddValue = true;
    }
    ++_level;
    return true;
}

void ReplyCells::start() {
    _isObject = false;
    _field = Field::Other;
    _seenOrdinal = _seenValue = _seenFormatted = _hasValue = _oddValue = false;
    // Assumed until an ordinal arrives, so an item without members is reported as lacking one.
    _itemLack = Lack::Ordinal;
    _ordinal = 0;
    // Whatever a cell was moved out of, it starts empty.
    _cell.Value.type = Utils::ValueType::Unknown;
    _cell.Value.text.clear();
    _cell.FormattedValue.clear();
}

bool ReplyCells::end() {
    // Each call must pair with an open(), as _level is unsigned and would wrap below 0.
    if (--_level == 0) add_item();
    _field = Field::Other;
    return true;
}

void ReplyCells::set_ordinal(std::uint64_t ordinal) {
    _itemLack = Lack::Nothing;
    _ordinal = ordinal;
}

void ReplyCells::add_item() {
    const std::size_t index = _size++;
    if (_itemLack != Lack::Nothing && _lack == Lack::Nothing) {
        _firstLacking = index;
        _lack = _itemLack;
    }
    if (_oddValue && _firstOddValue > index) _firstOddValue = index;
    const std::uint64_t ordinal = _itemLack == Lack::Nothing ? _ordinal : kNotWhole;
    if (index == 0 && _itemLack == Lack::Nothing) {
        _base = ordinal;
    } else if (!_ordinals.empty() || _itemLack != Lack::Nothing || ordinal != _base + index) {
        // Ordinals are written out only from the first irregular item on. For 5, 6, 8 the base is
        // 5 and 6 fits; 8 is not 7, so 5 and 6 are filled in before 8 is added. After that every
        // item adds its own.
        for (std::size_t earlier = _ordinals.size(); earlier < index; ++earlier) _ordinals.push_back(_base + earlier);
        _ordinals.push_back(ordinal);
    }

    if (_valuesOnly) {
        _values.Add(_hasValue ? std::move(_cell.Value) : Utils::Variant::Null());
    } else {
        // The type must be read before the cell is moved into the run.
        _cell.DataType = DataTypeOf(_cell.Value);
        _cells.Add(std::move(_cell));
    }
}

}  // namespace Vantrel::Qor::Objects
