/*
 * Serves blocks below kHugePageSize from operator new and larger ones from mapped huge pages,
 * keeping a running total of the mapped bytes.
 */
#include "ui/LargeArrayAllocator.h"

#include "memory/HugePages.h"

namespace pasdeps::large_array {
namespace {

std::size_t mappedBytes = 0;  // the tree lives on the user-interface thread only

}  // namespace

void* Allocate(std::size_t bytes) {
    if (bytes < kHugePageSize) return ::operator new(bytes);
    void* block = MapHugePages(bytes);
    mappedBytes += HugePagesSize(bytes);
    return block;
}

// `bytes` must be the size given to Allocate, since it alone selects how the block is released.
void Deallocate(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes < kHugePageSize) {
        ::operator delete(block);
        return;
    }
    UnmapHugePages(block, bytes);
    mappedBytes -= HugePagesSize(bytes);
}

std::size_t MappedBytes() noexcept { return mappedBytes; }

}  // namespace pasdeps::large_array
