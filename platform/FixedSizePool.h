#pragma once

#include <cstddef>
#include <cstdint>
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
    // Chunks outlive the pool, since blocks may still be in use at exit; the
    // threads' caches of a pool that is gone are dropped when they end.
    ~FixedSizePool();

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

    void TakeBack(Batch batch, Range range) noexcept;

private:
    struct ThreadCache;
    ThreadCache* Cache();  // none once the thread's caches are gone
    void* AllocateFrom(ThreadCache& cache);
    void Refill(ThreadCache& cache);

    const std::size_t blockSize_;
    const std::uint64_t id_;  // unique for the process, unlike an address
    std::mutex mutex_;
    std::vector<Batch> freeBatches_;  // guarded by mutex_
    std::vector<Range> freeRanges_;   // guarded by mutex_
};

}  // namespace pasdeps
