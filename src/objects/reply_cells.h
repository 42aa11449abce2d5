#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "foundation/json.h"
#include "foundation/variant.h"
#include "objects/view_data.h"

namespace Vantrel::Qor::Objects {

/// The items of a cellset reply's "Cells", read while the reply is parsed, in the reply's order: a large reply's cells
/// never take room as a tree. An item reads as a cell object would read from a Document: the first member of each
/// name counts, and an item that is not an object has no members.
class ReplyCells final : public Json::ItemEvents {
public:
    /// What an item lacks for its place.
    enum class Lack : std::uint8_t { Nothing, Ordinal, NumericOrdinal };

    /// A view with a writer needs only each cell's value; one that keeps its rows keeps each cell as a row takes it,
    /// in runs of `rowWidth` cells when that is known and not too wide, which rows can then take whole.
    explicit ReplyCells(bool valuesOnly, std::size_t rowWidth = 0)
        : _valuesOnly(valuesOnly), _cells(rowWidth > 0 && rowWidth <= kRun ? rowWidth : kRun) {}

    bool ValuesOnly() const { return _valuesOnly; }
    /// The number of items, cells or not.
    std::size_t Size() const { return _size; }

    /// The first item whose "Ordinal" is missing or not a number, and which of the two; the largest index when there
    /// is none.
    std::size_t FirstLacking() const { return _firstLacking; }
    Lack Lacking() const { return _lack; }
    /// An item's ordinal: the largest number for one that is not a whole number of 64 bits; meaningless for an item
    /// that lacks it.
    std::uint64_t Ordinal(std::size_t index) const { return _ordinals.empty() ? _base + index : _ordinals[index]; }
    /// True when every item has an ordinal, and each is the first one's plus the item's index.
    bool InOrder() const { return _ordinals.empty(); }
    /// The first item whose value is none of a number, a text and null, which no cell holds; the largest index when
    /// there is none.
    std::size_t FirstOddValue() const { return _firstOddValue; }

    /// Moves item i to place `places[i]`; `places` must be a permutation of the indices.
    void Reorder(const std::vector<std::size_t>& places);

    /// For a writer: the value of cell `index`, null beyond the last. Null for a cell without a value, Unknown for one
    /// whose value is an object or an array (see FirstOddValue).
    const Utils::Variant* Value(std::size_t index) const { return index < _values.Size() ? &_values[index] : nullptr; }
    /// For rows: takes cell `index`. Cells are taken in order; the room of all cells before it is given back.
    ViewColumnData Take(std::size_t index);
    /// For rows: whether the cells from `first` to `end` are one run, which TakeRow then takes whole.
    bool IsRun(std::size_t first, std::size_t end) const { return !_valuesOnly && _cells.IsRun(first, end); }
    std::vector<ViewColumnData> TakeRun(std::size_t first) { return _cells.TakeRun(first); }

    bool Null() override;
    bool Bool(bool value) override;
    bool Int64(std::int64_t value) override;
    bool Uint64(std::uint64_t value) override;
    bool Double(double value) override;
    bool String(std::string_view text) override;
    bool Key(std::string_view name) override;
    bool StartObject() override;
    bool EndObject() override;
    bool StartArray() override;
    bool EndArray() override;

private:
    static constexpr std::size_t kRun = std::size_t{1} << 14;

    /// Items in runs of a fixed size, so that neither growth nor taking moves the others.
    template <class Item>
    class Runs {
    public:
        explicit Runs(std::size_t run) : _run(run) {}

        std::size_t Size() const { return _size; }
        Item& operator[](std::size_t index) { return _runs[index / _run][index % _run]; }
        const Item& operator[](std::size_t index) const { return _runs[index / _run][index % _run]; }
        template <class Made>
        void Add(Made&& made);
        /// Gives back the room of the runs that lie wholly before `index`.
        void ReleaseBefore(std::size_t index);
        void Reorder(const std::vector<std::size_t>& places);
        bool IsRun(std::size_t first, std::size_t end) const {
            return first % _run == 0 && end - first == _run && first / _run < _runs.size() &&
                   _runs[first / _run].size() == _run;
        }
        std::vector<Item> TakeRun(std::size_t first) { return std::move(_runs[first / _run]); }

    private:
        std::size_t _run;
        std::vector<std::vector<Item>> _runs;
        std::size_t _size = 0;
        std::size_t _released = 0;
    };

    enum class Field : std::uint8_t { Other, Ordinal, Value, FormattedValue };

    /// A scalar: an item of its own at the array's level, else `assign` takes it when it is a member of a cell.
    template <class Assign>
    bool member(Assign assign);
    /// An object or an array, at any level.
    bool open(bool object);
    /// Begins an item.
    void start();
    /// Closes an object or an array, and the item with it at the array's level.
    bool end();
    void add_item();
    /// A numeric ordinal: the largest number for one that is not a whole number of 64 bits.
    void set_ordinal(std::uint64_t ordinal);

    const bool _valuesOnly;
    Runs<ViewColumnData> _cells;
    Runs<Utils::Variant> _values{kRun};
    std::size_t _size = 0;

    std::uint64_t _base = 0;
    /// Empty while every ordinal so far is the first one's plus the item's index.
    std::vector<std::uint64_t> _ordinals;
    std::size_t _firstLacking = std::numeric_limits<std::size_t>::max();
    Lack _lack = Lack::Nothing;
    std::size_t _firstOddValue = std::numeric_limits<std::size_t>::max();

    // The item being read.
    std::size_t _level = 0;
    bool _isObject = false;
    Field _field = Field::Other;
    bool _seenOrdinal = false, _seenValue = false, _seenFormatted = false;
    bool _hasValue = false;
    bool _oddValue = false;
    Lack _itemLack = Lack::Ordinal;
    std::uint64_t _ordinal = 0;
    ViewDataValue _cell;
};

/// A cellset reply: all but its cells as a document, where "Cells" stays as an empty array, and the cells apart.
struct CellsetReply {
    CellsetReply(bool valuesOnly, std::size_t rowWidth) : Cells(valuesOnly, rowWidth) {}

    Json::Document Document;
    ReplyCells Cells;
};

}  // namespace Vantrel::Qor::Objects
