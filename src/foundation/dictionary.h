#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace Vantrel::Qor::Utils {

/// A hash map from texts, compared byte for byte, to values. It takes no lock.
template <class T>
class Dictionary {
public:
    /// An existing key keeps its value; false then.
    bool add(std::string key, T value) { return _entries.try_emplace(std::move(key), std::move(value)).second; }

    /// An existing key gets the new value.
    void set(std::string key, T value) { _entries.insert_or_assign(std::move(key), std::move(value)); }

    /// The stored value itself, or null.
    T* lookup(const std::string& key) { return const_cast<T*>(std::as_const(*this).lookup(key)); }
    const T* lookup(const std::string& key) const {
        const auto entry = _entries.find(key);
        return entry == _entries.end() ? nullptr : &entry->second;
    }

    /// A copy of the value, or an empty pointer.
    std::shared_ptr<T> find(const std::string& key) const {
        const T* value = lookup(key);
        return value ? std::make_shared<T>(*value) : nullptr;
    }

    /// Throws std::exception for an absent key.
    T get(const std::string& key) const {
        if (const T* value = lookup(key)) return *value;
        throw std::exception();
    }

    /// Throws std::out_of_range for an absent key.
    T& at(const std::string& key) { return const_cast<T&>(std::as_const(*this).at(key)); }
    const T& at(const std::string& key) const {
        if (const T* value = lookup(key)) return *value;
        throw std::out_of_range("invalid unordered_map<K, T> key");
    }

    bool exists(const std::string& key) const { return _entries.contains(key); }
    void remove(const std::string& key) { _entries.erase(key); }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }

    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::unordered_map<std::string, T> _entries;
};

}  // namespace Vantrel::Qor::Utils
