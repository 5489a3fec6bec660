#pragma once

#include <cstddef>

namespace pasdeps {

inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Memory straight from the system for large, long-lived arrays: `bytes`
// rounded up to whole huge pages, aligned to a huge page and marked for huge
// pages, so that filling it touches a few pages instead of thousands (on a
// virtual machine each first touch of a small page is a costly trap). The
// marking is a hint; without huge pages the block works the same. Raises
// std::bad_alloc when the system refuses.
void* MapHugePages(std::size_t bytes);

// Gives back a block of MapHugePages with the same `bytes`.
void UnmapHugePages(void* block, std::size_t bytes) noexcept;

// `bytes` rounded up to whole huge pages: what a block really takes.
std::size_t HugePagesSize(std::size_t bytes) noexcept;

}  // namespace pasdeps
