#include "platform/FixedSizePool.h"

#include "platform/HugePages.h"
#include "platform/NoDestructor.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unordered_map>

namespace pasdeps {

namespace {

constexpr std::size_t kChunkSize = 2 * kHugePageSize;
constexpr std::size_t kBatchSize = 4096;  // free blocks a thread keeps before passing them on

char* MapChunk() {
    void* chunk = MapHugePages(kChunkSize);
    // A hint that may fail: faulting the chunk in with one call is much
    // cheaper than one fault per page, above all in a virtual machine.
#ifdef MADV_POPULATE_WRITE
    ::madvise(chunk, kChunkSize, MADV_POPULATE_WRITE);
#endif
    return static_cast<char*>(chunk);
}

}  // namespace

// One per thread and pool.
struct FixedSizePool::ThreadCache {
    FixedSizePool* pool = nullptr;
    std::uint64_t poolId = 0;
    Batch free;
    Range range;
};

namespace {

// The pools alive, so that a thread that ends hands its caches back only to
// pools that still exist.
struct LivePools {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, FixedSizePool*> pools;
    std::uint64_t lastId = 0;
};

LivePools& Live() {
    static NoDestructor<LivePools> live;
    return live.get();
}

}  // namespace

namespace {
std::uint64_t RegisterPool(FixedSizePool* pool) {
    LivePools& live = Live();
    std::lock_guard lock(live.mutex);
    live.pools.emplace(++live.lastId, pool);
    return live.lastId;
}
}  // namespace

FixedSizePool::FixedSizePool(std::size_t blockSize)
    : blockSize_((std::max(blockSize, sizeof(FreeBlock)) + alignof(std::max_align_t) - 1) &
                 ~(alignof(std::max_align_t) - 1)),
      id_(RegisterPool(this)) {}

FixedSizePool::~FixedSizePool() {
    LivePools& live = Live();
    std::lock_guard lock(live.mutex);
    live.pools.erase(id_);
}

namespace {
// Plain, so it can still be read after the thread's caches are destroyed: a
// unit held by a static is released after that, while the program ends.
thread_local bool cachesGone = false;
}  // namespace

FixedSizePool::ThreadCache* FixedSizePool::Cache() {
    struct Caches {
        std::vector<ThreadCache> caches;
        ~Caches() {
            cachesGone = true;
            LivePools& live = Live();
            std::lock_guard lock(live.mutex);
            for (ThreadCache& cache : caches) {
                if (live.pools.contains(cache.poolId)) cache.pool->TakeBack(cache.free, cache.range);
            }
        }
    };
    if (cachesGone) return nullptr;
    thread_local Caches perThread;
    for (ThreadCache& cache : perThread.caches) {
        if (cache.poolId == id_) return &cache;
    }
    perThread.caches.push_back(ThreadCache{this, id_, {}, {}});
    return &perThread.caches.back();
}

void FixedSizePool::TakeBack(Batch batch, Range range) noexcept {
    std::lock_guard lock(mutex_);
    try {
        if (batch.count > 0) freeBatches_.push_back(batch);
        if (range.next != range.end) freeRanges_.push_back(range);
    } catch (...) {
        // Out of memory while ending a thread: the blocks stay unused.
    }
}

void FixedSizePool::Refill(ThreadCache& cache) {
    {
        std::lock_guard lock(mutex_);
        if (!freeBatches_.empty()) {
            cache.free = freeBatches_.back();
            freeBatches_.pop_back();
            return;
        }
        if (!freeRanges_.empty()) {
            cache.range = freeRanges_.back();
            freeRanges_.pop_back();
            return;
        }
    }
    char* chunk = MapChunk();
    cache.range = {chunk, chunk + kChunkSize};
}

void* FixedSizePool::Allocate() {
    ThreadCache* cache = Cache();
    if (cache == nullptr) {  // the thread is ending: go through the shared lists
        ThreadCache once{this, id_, {}, {}};
        void* block = AllocateFrom(once);
        TakeBack(once.free, once.range);
        return block;
    }
    return AllocateFrom(*cache);
}

void* FixedSizePool::AllocateFrom(ThreadCache& cache) {
    for (;;) {
        if (FreeBlock* block = cache.free.head) {
            cache.free.head = block->next;
            --cache.free.count;
            return block;
        }
        if (static_cast<std::size_t>(cache.range.end - cache.range.next) >= blockSize_) {
            void* block = cache.range.next;
            cache.range.next += blockSize_;
            return block;
        }
        Refill(cache);
    }
}

void FixedSizePool::Release(void* block) noexcept {
    auto* freed = static_cast<FreeBlock*>(block);
    ThreadCache* cache = Cache();
    if (cache == nullptr) {  // the thread is ending: hand the block back at once
        freed->next = nullptr;
        TakeBack({freed, 1}, {});
        return;
    }
    freed->next = cache->free.head;
    cache->free.head = freed;
    if (++cache->free.count < kBatchSize) return;
    TakeBack(cache->free, {});
    cache->free = {};
}

}  // namespace pasdeps
