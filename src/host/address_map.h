#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vantrel::Qor::Managed {

/// Values by the address of an object, in one array with open addressing: the copy of a large result looks up every
/// object that it copies, and a table of nodes makes that the larger part of the copy once it outgrows the caches.
/// Adding may move the values, so a reference to one is good only until the next `Set`.
template <class Key, class Value>
class AddressMap {
public:
    /// Null when there is none.
    const Value* Find(const Key* key) const {
        if (_slots.empty()) return nullptr;
        for (std::size_t i = slot_of(key);; i = (i + 1) & (_slots.size() - 1)) {
            if (_slots[i].key == key) return &_slots[i].value;
            if (!_slots[i].key) return nullptr;
        }
    }

    void Set(const Key* key, Value value) {
        // At most half full, so that a search ends soon.
        if (2 * (_size + 1) > _slots.size()) grow();
        Slot& slot = _slots[place_of(key)];
        if (!slot.key) ++_size;
        slot.key = key;
        slot.value = std::move(value);
    }

private:
    struct Slot {
        const Key* key = nullptr;
        Value value{};
    };

    std::size_t slot_of(const Key* key) const {
        const auto address = reinterpret_cast<std::uintptr_t>(key);
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15U) >> _shift);
    }

    /// The key's slot, or the empty one where it belongs.
    std::size_t place_of(const Key* key) const {
        std::size_t i = slot_of(key);
        while (_slots[i].key && _slots[i].key != key) i = (i + 1) & (_slots.size() - 1);
        return i;
    }

    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(64, 2 * _slots.size()));
        old.swap(_slots);
        _shift = 64 - std::countr_zero(_slots.size());
        for (Slot& slot : old) {
            if (slot.key) _slots[place_of(slot.key)] = std::move(slot);
        }
    }

    std::vector<Slot> _slots;
    std::size_t _size = 0;
    int _shift = 64;
};

}  // namespace Vantrel::Qor::Managed
