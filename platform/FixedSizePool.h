#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace pasdeps {

// Hands out memory blocks of one size, carved from large chunks, for objects
// that are made by the million. Compared with the general heap it saves the
// per-block bookkeeping and, by asking for huge pages where the system offers
// them, most of the page faults of touching fresh memory.
//
// Any thread may allocate and release. Each thread keeps a cache of free
// blocks and passes them on in batches, so threads that come and go (the file
// readers of each analysis) leave nothing stranded. Chunks are kept for the
// life of the process and reused; they are never returned to the system.
class FixedSizePool {
public:
    explicit FixedSizePool(std::size_t blockSize);
    FixedSizePool(const FixedSizePool&) = delete;
    FixedSizePool& operator=(const FixedSizePool&) = delete;
    ~FixedSizePool() = default;  // chunks outlive the pool: blocks may still be in use at exit

    void* Allocate();
    void Release(void* block) noexcept;

    struct FreeBlock {
        FreeBlock* next;
    };
    struct Batch {
        FreeBlock* head = nullptr;
        std::size_t count = 0;
    };
    struct Range {
        char* next = nullptr;
        char* end = nullptr;
    };

    // Called by a thread's cache when the thread ends.
    void TakeBack(Batch batch, Range range) noexcept;

private:
    struct ThreadCache;
    ThreadCache& Cache();
    void Refill(ThreadCache& cache);

    const std::size_t blockSize_;
    std::mutex mutex_;
    std::vector<Batch> freeBatches_;  // guarded by mutex_
    std::vector<Range> freeRanges_;   // guarded by mutex_
};

}  // namespace pasdeps
