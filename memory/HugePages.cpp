/*
 * Maps anonymous memory aligned to huge pages and unmaps it again, both sides deriving the real
 * length from the caller's byte count through the same rounding.
 */
#include "memory/HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace pasdeps {

std::size_t HugePagesSize(std::size_t bytes) noexcept {
    return (bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
}

void* MapHugePages(std::size_t bytes) {
    const std::size_t size = HugePagesSize(bytes);
    // The rounding wraps around for counts near the top of size_t and then yields a smaller
    // number.
    if (size < bytes) throw std::bad_alloc();
    // Map one huge page more than needed and cut away the unaligned ends.
    const std::size_t mapped = size + kHugePageSize;
    void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    // With raw at 3 MiB and a size of 2 MiB, 4 MiB are mapped: aligned becomes 4 MiB, and 1 MiB is
    // cut at each end.
    const std::uintptr_t aligned = (start + kHugePageSize - 1) & ~(kHugePageSize - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + size;
    if (start + mapped > tail) ::munmap(reinterpret_cast<void*>(tail), start + mapped - tail);
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void UnmapHugePages(void* block, std::size_t bytes) noexcept {
    if (block != nullptr) ::munmap(block, HugePagesSize(bytes));
}

}  // namespace pasdeps
