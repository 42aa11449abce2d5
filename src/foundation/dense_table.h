#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Qor::Utils {

/// Values by key, for a table that is filled once and searched often, and may grow to a hundred thousand entries: the
/// entries lie side by side in the order in which they came, and a small array of their positions, with some bits of
/// each hash, finds them. A table of nodes takes an allocation for each entry and a walk through memory for each
/// search. `Hash` must spread its values over all bits. A reference to a value is good only until the next entry is
/// added.
template <class Key, class Value, class Hash>
class DenseTable {
public:
    explicit DenseTable(std::size_t expected = 0) { Reserve(expected); }

    void Reserve(std::size_t count) {
        _entries.reserve(count);
        if (count > capacity()) rehash(std::bit_ceil(2 * count));
    }

    /// The value of `key`; a new entry gets `Value()`.
    Value& operator[](const Key& key) {
        if (_entries.size() + 1 > capacity()) rehash(std::max<std::size_t>(16, 2 * _slots.size()));
        const std::size_t hash = Hash()(key);
        std::size_t i = hash & mask();
        for (;; i = (i + 1) & mask()) {
            const Slot slot = _slots[i];
            if (slot.position == kEmpty) break;
            if (slot.tag == tag_of(hash) && _entries[slot.position].key == key) return _entries[slot.position].value;
        }
        if (_entries.size() >= kEmpty) throw std::length_error("A table holds too many entries.");
        _slots[i] = {static_cast<std::uint32_t>(_entries.size()), tag_of(hash)};
        return _entries.push_back({key, Value(), hash}), _entries.back().value;
    }

    /// Keeps the value of a key that is there already, and returns false then.
    bool Add(const Key& key, Value value) {
        const std::size_t size = _entries.size();
        Value& kept = (*this)[key];
        if (_entries.size() == size) return false;
        kept = std::move(value);
        return true;
    }

    /// Null when there is none. `Hash` must take `Other` too, and give what it gives for an equal key.
    template <class Other = Key>
    const Value* Find(const Other& key) const {
        if (_slots.empty()) return nullptr;
        const std::size_t hash = Hash()(key);
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot slot = _slots[i];
            if (slot.position == kEmpty) return nullptr;
            if (slot.tag == tag_of(hash) && _entries[slot.position].key == key) return &_entries[slot.position].value;
        }
    }

    std::size_t Size() const { return _entries.size(); }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    struct Slot {
        std::uint32_t position = kEmpty;
        /// High bits of the hash, so that most slots of other keys are passed without a look at their entries.
        std::uint32_t tag = 0;
    };
    struct Entry {
        Key key;
        Value value;
        std::size_t hash;
    };

    static std::uint32_t tag_of(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
    std::size_t mask() const { return _slots.size() - 1; }
    /// At most half of the slots are taken, so that a search ends soon.
    std::size_t capacity() const { return _slots.size() / 2; }

    void rehash(std::size_t slots) {
        _slots.assign(slots, Slot());
        for (std::size_t position = 0; position < _entries.size(); ++position) {
            std::size_t i = _entries[position].hash & mask();
            while (_slots[i].position != kEmpty) i = (i + 1) & mask();
            _slots[i] = {static_cast<std::uint32_t>(position), tag_of(_entries[position].hash)};
        }
    }

    std::vector<Slot> _slots;
    std::vector<Entry> _entries;
};

/// Hashes a text as std::hash does, whether it is held as a string or viewed.
struct TextHash {
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

/// Hashes the address of an object.
struct AddressHash {
    std::size_t operator()(const void* object) const {
        // The low bits of an address are the same for most objects: they are mixed with the others.
        auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
        bits = (bits ^ (bits >> 33)) * 0xFF51AFD7ED558CCDU;
        return static_cast<std::size_t>(bits ^ (bits >> 33));
    }
};

/// A set of texts, which can be searched with a view of one.
class TextSet {
public:
    /// False for a text that it holds already.
    bool Insert(const std::string& text) { return _texts.Add(text, {}); }
    bool Contains(std::string_view text) const { return _texts.Find(text) != nullptr; }

private:
    DenseTable<std::string, bool, TextHash> _texts;
};

}  // namespace Vantrel::Qor::Utils
