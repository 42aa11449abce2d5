#pragma once

#include <memory>
#include <vector>

#include "qor/base.h"
#include "qor/errors.h"

/// Deep copies of host objects. A copy shares nothing with its original and has the same run-time type. An object that
/// the original reaches twice is copied once, so cycles are kept. Null gives null.
class QOR_API Extensions {
public:
    Extensions() = delete;

    /// An object of a class that the host derived itself is copied as its nearest base among the library's types.
    static std::shared_ptr<QorObjects::QorBase> Clone(const std::shared_ptr<QorObjects::QorBase>& obj);

#ifndef SWIG
    /// Throws `InvalidCastError` when `T` is a class that the host derived itself.
    template <class T>
    static std::shared_ptr<T> Clone(const std::shared_ptr<T>& obj) {
        return cast<T>(Clone(std::shared_ptr<QorObjects::QorBase>(obj)));
    }

    template <class T>
    static std::shared_ptr<std::vector<std::shared_ptr<T>>> Clone(
        const std::shared_ptr<std::vector<std::shared_ptr<T>>>& list) {
        if (!list) return nullptr;
        auto copy = std::make_shared<std::vector<std::shared_ptr<T>>>();
        for (const auto& item : clone_all({list->begin(), list->end()})) copy->push_back(cast<T>(item));
        return copy;
    }

private:
    static std::vector<std::shared_ptr<QorObjects::QorBase>> clone_all(
        const std::vector<std::shared_ptr<QorObjects::QorBase>>& objects);

    template <class T>
    static std::shared_ptr<T> cast(const std::shared_ptr<QorObjects::QorBase>& copy) {
        auto typed = std::dynamic_pointer_cast<T>(copy);
        if (copy && !typed) throw QorObjects::InvalidCastError("Only the library's own types can be cloned.");
        return typed;
    }
#endif
};
