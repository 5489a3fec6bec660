#pragma once

#include <memory>
#include <vector>

#include "platform/Errors.h"

namespace pasdeps {

// Nothing kept beside a list's items.
struct NoListHeader {};

// An owning list of objects: an item is destroyed when the list is cleared or
// destroyed. Items are reached by index, 0 .. Count() - 1.
//
// An empty list holds no storage and costs one pointer: every entry of a uses
// clause is itself a unit with three lists that stay empty, and an analysis
// makes millions of those. What a kind of list keeps beside its items (the
// `Header`) lives in the same storage, so it costs nothing while the list is
// bare.
template <class T, class Header = NoListHeader>
class TObjectList {
public:
    TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;
    TObjectList(TObjectList&&) noexcept = default;
    TObjectList& operator=(TObjectList&&) noexcept = default;

    // Appends the item, takes ownership and returns its index.
    int Add(std::unique_ptr<T> item) {
        ItemsToFill().push_back(std::move(item));
        return static_cast<int>(storage_->items.size()) - 1;
    }

    int Count() const noexcept { return storage_ ? static_cast<int>(storage_->items.size()) : 0; }

    // The item at `index`; raises EListError outside 0 .. Count() - 1.
    T* Items(int index) const {
        if (index < 0 || index >= Count()) throw EListError(index);
        return storage_->items[static_cast<std::size_t>(index)].get();
    }

    // Destroys every item; the header stays.
    void Clear() noexcept {
        if (storage_) ItemVector().swap(storage_->items);
    }

    // Makes room for `capacity` items without moving them again.
    void Reserve(std::size_t capacity) { ItemsToFill().reserve(capacity); }

    // Read-only walks in index order; the list keeps ownership.
    auto begin() const noexcept { return storage_ ? storage_->items.cbegin() : Empty().cbegin(); }
    auto end() const noexcept { return storage_ ? storage_->items.cend() : Empty().cend(); }

protected:
    // The header, or nothing while the list has never held anything.
    const Header* HeaderIfAny() const noexcept { return storage_.get(); }
    Header& MakeHeader() { return EnsureStorage(); }

private:
    using ItemVector = std::vector<std::unique_ptr<T>>;
    struct Storage : Header {
        ItemVector items;
    };

    Storage& EnsureStorage() {
        if (!storage_) storage_ = std::make_unique<Storage>();
        return *storage_;
    }
    ItemVector& ItemsToFill() { return EnsureStorage().items; }

    static const ItemVector& Empty() noexcept {
        static const ItemVector empty;
        return empty;
    }

    std::unique_ptr<Storage> storage_;
};

}  // namespace pasdeps
