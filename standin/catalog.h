#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "standin/text.h"

namespace standin {

/// Objects in the order of their creation, found by name whatever its blanks and case. An object that is removed lives
/// on until the server ends, so that no pointer inside the model, or from a cellset into it, can dangle.
template <class T>
class Catalog {
public:
    const std::vector<T*>& All() const { return _items; }

    T* Find(std::string_view name) const {
        const auto found = _index.find(Key(name));
        return found == _index.end() ? nullptr : found->second;
    }

    T& Get(std::string_view name) const {
        T* item = Find(name);
        if (item == nullptr) NotFound(name, T::kKind);
        return *item;
    }

    T& Add(std::unique_ptr<T> item) {
        if (!_index.emplace(Key(item->name), item.get()).second) {
            BadRequest(std::string(T::kKind) + " '" + item->name + "' already exists.");
        }
        _items.push_back(item.get());
        return *_owned.emplace_back(std::move(item));
    }

    T& Add(const std::string& name) {
        auto item = std::make_unique<T>();
        item->name = name;
        return Add(std::move(item));
    }

    void Remove(const T& item) {
        _index.erase(Key(item.name));
        std::erase(_items, &item);
    }

    void Clear() {
        _index.clear();
        _items.clear();
    }

private:
    std::vector<T*> _items;
    std::unordered_map<std::string, T*> _index;
    std::vector<std::unique_ptr<T>> _owned;
};

}  // namespace standin
