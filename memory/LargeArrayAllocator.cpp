/*
 * Splits array memory by size between the ordinary heap and huge-page mappings, and keeps a
 * process-wide total of the mapped bytes.
 */
#include "memory/LargeArrayAllocator.h"

#include <atomic>

#include "memory/HugePages.h"

namespace pasdeps::large_array {
namespace {

// Trees are built and released on analysis threads too.
std::atomic<std::size_t> mappedBytes{0};

}  // namespace

void* Allocate(std::size_t bytes) {
    if (bytes < kHugePageSize) return ::operator new(bytes);
    void* block = MapHugePages(bytes);
    mappedBytes += HugePagesSize(bytes);
    return block;
}

void Deallocate(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    // Nothing in the block records its source, so `bytes` must equal the count given to Allocate.
    if (bytes < kHugePageSize) {
        ::operator delete(block);
        return;
    }
    UnmapHugePages(block, bytes);
    mappedBytes -= HugePagesSize(bytes);
}

std::size_t MappedBytes() noexcept { return mappedBytes.load(); }

}  // namespace pasdeps::large_array
