#pragma once

#include "platform/Errors.h"

#include <memory>
#include <vector>

namespace pasdeps {

// An owning list of objects: an item is destroyed when the list is cleared or
// destroyed. Items are reached by index, 0 .. Count() - 1.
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
        items_.push_back(std::move(item));
        return static_cast<int>(items_.size()) - 1;
    }

    int Count() const noexcept { return static_cast<int>(items_.size()); }

    // Raises EListError for an index outside 0 .. Count() - 1.
    T* Items(int index) const {
        if (index < 0 || index >= Count()) throw EListError(index);
        return items_[static_cast<std::size_t>(index)].get();
    }

    void Clear() noexcept { items_.clear(); }

    void Reserve(std::size_t capacity) { items_.reserve(capacity); }

    // Read-only walks in index order; the list keeps ownership.
    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace pasdeps
