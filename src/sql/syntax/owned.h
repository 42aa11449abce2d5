#pragma once

#include <memory>
#include <utility>

namespace sql {

/// Owns one node of the syntax tree, or none. Copying the handle copies the node.
template <typename T>
class Owned {
public:
    Owned() = default;
    Owned(T&& node) : _node(std::make_unique<T>(std::move(node))) {}
    Owned(const Owned& other) : _node(other ? std::make_unique<T>(*other) : nullptr) {}
    Owned(Owned&&) noexcept = default;
    ~Owned() = default;

    Owned& operator=(Owned other) noexcept {
        _node.swap(other._node);
        return *this;
    }

    explicit operator bool() const { return _node != nullptr; }
    T* get() { return _node.get(); }
    const T* get() const { return _node.get(); }
    T& operator*() { return *_node; }
    const T& operator*() const { return *_node; }
    T* operator->() { return _node.get(); }
    const T* operator->() const { return _node.get(); }

private:
    std::unique_ptr<T> _node;
};

}  // namespace sql
