#pragma once

#include <memory>
#include <vector>

#include "platform/Errors.h"

namespace pasdeps {

// An owning list of objects: an item is destroyed when the list is cleared or
// destroyed. Items are reached by index, 0 .. Count() - 1.
//
// An empty list holds no storage and costs one pointer: every entry of a uses
// clause is itself a unit with three lists that stay empty, and an analysis
// makes millions of those.
template <class T>
class TObjectList {
public:
    TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;
    TObjectList(TObjectList&&) noexcept = default;
    TObjectList& operator=(TObjectList&&) noexcept = default;

    // Appends the item, takes ownership and returns its index.
    int Add(std::unique_ptr<T> item) {
        if (!items_) items_ = std::make_unique<Storage>();
        items_->push_back(std::move(item));
        return static_cast<int>(items_->size()) - 1;
    }

    int Count() const noexcept { return items_ ? static_cast<int>(items_->size()) : 0; }

    // Raises EListError for an index outside 0 .. Count() - 1.
    T* Items(int index) const {
        if (index < 0 || index >= Count()) throw EListError(index);
        return (*items_)[static_cast<std::size_t>(index)].get();
    }

    void Clear() noexcept { items_.reset(); }

    void Reserve(std::size_t capacity) {
        if (!items_) items_ = std::make_unique<Storage>();
        items_->reserve(capacity);
    }

    // Read-only walks in index order; the list keeps ownership.
    auto begin() const noexcept { return items_ ? items_->cbegin() : Empty().cbegin(); }
    auto end() const noexcept { return items_ ? items_->cend() : Empty().cend(); }

private:
    using Storage = std::vector<std::unique_ptr<T>>;
    static const Storage& Empty() noexcept {
        static const Storage empty;
        return empty;
    }

    std::unique_ptr<Storage> items_;
};

}  // namespace pasdeps
