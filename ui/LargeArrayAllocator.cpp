#include "ui/LargeArrayAllocator.h"

#include <cstdint>

#include <sys/mman.h>

namespace pasdeps::large_array {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t mappedBytes = 0;  // the tree lives on the user-interface thread only

std::size_t RoundUp(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* Allocate(std::size_t bytes) {
    if (bytes < kHugePage) return ::operator new(bytes);
    const std::size_t size = RoundUp(bytes);
    if (size < bytes) throw std::bad_alloc();
    // Map one huge page more than needed and cut away the unaligned ends.
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::size_t tail = start + size + kHugePage - (aligned + size);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    // Only a hint: without huge pages the block works the same.
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    mappedBytes += size;
    return reinterpret_cast<void*>(aligned);
}

void Deallocate(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes < kHugePage) {
        ::operator delete(block);
        return;
    }
    ::munmap(block, RoundUp(bytes));
    mappedBytes -= RoundUp(bytes);
}

std::size_t MappedBytes() noexcept { return mappedBytes; }

}  // namespace pasdeps::large_array
