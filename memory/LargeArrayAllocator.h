#pragma once

#include <cstddef>
#include <new>

namespace pasdeps {

// Raw memory for the result tree's large arrays. Blocks of 2 MiB and more
// come straight from the system, aligned to 2 MiB and marked for huge pages,
// so that filling a tree of millions of nodes touches a few dozen pages
// instead of tens of thousands (on a virtual machine each first touch of a
// small page is a costly trap). Smaller blocks come from the ordinary heap
// (figures in bench/README.md).
namespace large_array {

void* Allocate(std::size_t bytes);
void Deallocate(void* block, std::size_t bytes) noexcept;

// Bytes currently held in system blocks; the ordinary heap's share is not
// counted here.
std::size_t MappedBytes() noexcept;

}  // namespace large_array

template <class T>
class LargeArrayAllocator {
public:
    using value_type = T;

    LargeArrayAllocator() noexcept = default;
    template <class U>
    LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(large_array::Allocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        large_array::Deallocate(block, count * sizeof(T));
    }

    template <class U>
    bool operator==(const LargeArrayAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace pasdeps
