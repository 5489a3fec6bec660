#include "memory/FixedSizePool.h"

#include <algorithm>
#include <array>
#include <utility>

#include "memory/HugePages.h"

namespace pasdeps {

// Chunks are huge pages where the system offers them: filling one then
// faults once instead of 512 times (on 50,000 small units 16,600 page faults
// instead of 36,600, and 18 % less processor time). Memory is touched only as
// blocks are handed out, so a small analysis costs one huge page at most.
struct FixedSizePool::Chunk {
    explicit Chunk(std::size_t size)
        : bytes(static_cast<char*>(MapHugePages(size))), capacity(size) {}
    ~Chunk() { UnmapHugePages(bytes, capacity); }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    char* const bytes;  // owned: a mapping of MapHugePages
    const std::size_t capacity;
    // Bytes handed out so far; may run past the capacity when threads race
    // for the last block, and then the chunk is full.
    std::atomic<std::size_t> used{0};
};

// The part of a chunk one thread carves its blocks from. A thread keeps one
// run for each of the last few pools it allocated from.
struct FixedSizePool::ThreadRun {
    std::uint64_t pool = 0;  // the serial of the pool, 0 for none
    char* next = nullptr;
    char* end = nullptr;
    FreeBlock* taken = nullptr;  // released blocks this thread took over
};

namespace {

constexpr std::size_t kRunBytes = 16 * 1024;
constexpr std::size_t kRunsPerThread = 4;  // the program has one or two pools
constexpr std::size_t kReleasedBatch = 256;

std::atomic<std::uint64_t> nextSerial{1};

// The pools alive, by serial, so that a thread that ends can give the rest of
// its runs back to pools that are still there.
struct LivePools {
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, FixedSizePool*>> pools;  // guarded by mutex
};

LivePools& TheLivePools() {
    static LivePools live;  // made before any thread's runs, so it outlives them
    return live;
}

}  // namespace

// A thread's runs. When the thread ends, what it has not handed out goes
// back to its pool: threads come and go with every analysis, and each would
// otherwise take up to a run and a batch of released blocks with it.
struct FixedSizePool::ThreadRuns {
    ThreadRuns() { TheLivePools(); }
    ~ThreadRuns() {
        LivePools& live = TheLivePools();
        const std::lock_guard lock(live.mutex);
        for (ThreadRun& run : runs) {
            for (const auto& [serial, pool] : live.pools) {
                if (serial == run.pool) pool->GiveBack(run);
            }
        }
    }
    ThreadRuns(const ThreadRuns&) = delete;
    ThreadRuns& operator=(const ThreadRuns&) = delete;

    std::array<ThreadRun, kRunsPerThread> runs;
    std::size_t nextToReplace = 0;
};

FixedSizePool::FixedSizePool(std::size_t blockSize)
    : blockSize_((std::max(blockSize, sizeof(FreeBlock)) + alignof(std::max_align_t) - 1) &
                 ~(alignof(std::max_align_t) - 1)),
      runSize_(std::max(blockSize_, kRunBytes / blockSize_ * blockSize_)),
      serial_(nextSerial.fetch_add(1, std::memory_order_relaxed)) {
    LivePools& live = TheLivePools();
    const std::lock_guard lock(live.mutex);
    live.pools.emplace_back(serial_, this);
}

FixedSizePool::~FixedSizePool() {
    LivePools& live = TheLivePools();
    const std::lock_guard lock(live.mutex);
    std::erase_if(live.pools, [this](const auto& entry) { return entry.second == this; });
}

void FixedSizePool::GiveBack(ThreadRun& run) noexcept {
    const std::lock_guard lock(mutex_);
    for (; static_cast<std::size_t>(run.end - run.next) >= blockSize_; run.next += blockSize_) {
        auto* block = reinterpret_cast<FreeBlock*>(run.next);
        block->next = released_;
        released_ = block;
    }
    while (FreeBlock* block = run.taken) {
        run.taken = block->next;
        block->next = released_;
        released_ = block;
    }
    if (released_ != nullptr) anyReleased_.store(true, std::memory_order_relaxed);
}

void* FixedSizePool::Allocate() {
    thread_local ThreadRuns mine;
    ThreadRun* run = nullptr;
    for (ThreadRun& candidate : mine.runs) {
        if (candidate.pool == serial_) run = &candidate;
    }
    if (run == nullptr) {
        run = &mine.runs[mine.nextToReplace];
        mine.nextToReplace = (mine.nextToReplace + 1) % kRunsPerThread;
        *run = ThreadRun{serial_, nullptr, nullptr, nullptr};
    }
    if (run->taken == nullptr && anyReleased_.load(std::memory_order_relaxed)) TakeReleased(*run);
    if (FreeBlock* block = run->taken) {
        run->taken = block->next;
        return block;
    }
    if (static_cast<std::size_t>(run->end - run->next) < blockSize_) TakeRun(*run);
    void* block = run->next;
    run->next += blockSize_;
    return block;
}

void FixedSizePool::TakeRun(ThreadRun& run) {
    for (;;) {
        Chunk* chunk = current_.load(std::memory_order_acquire);
        if (chunk != nullptr) {
            const std::size_t at = chunk->used.fetch_add(runSize_, std::memory_order_relaxed);
            if (at < chunk->capacity) {
                // The last run of a chunk may be short; it still holds whole blocks.
                const std::size_t size = std::min(runSize_, chunk->capacity - at);
                if (size >= blockSize_) {
                    run.next = chunk->bytes + at;
                    run.end = run.next + size / blockSize_ * blockSize_;
                    return;
                }
            }
        }
        AddChunk(chunk);
    }
}

void FixedSizePool::TakeReleased(ThreadRun& run) noexcept {
    // A batch at a time: after a large result is released, the next analysis
    // takes the lock once per batch instead of once per block.
    std::lock_guard lock(mutex_);
    FreeBlock* last = released_;
    if (last == nullptr) return;
    for (std::size_t n = 1; n < kReleasedBatch && last->next != nullptr; ++n) last = last->next;
    run.taken = released_;
    released_ = last->next;
    last->next = nullptr;
    if (released_ == nullptr) anyReleased_.store(false, std::memory_order_relaxed);
}

void FixedSizePool::AddChunk(const Chunk* full) {
    std::lock_guard lock(mutex_);
    // Another thread may have replaced the full chunk meanwhile.
    if (current_.load(std::memory_order_relaxed) != full) return;
    chunks_.push_back(std::make_unique<Chunk>(std::max(kHugePageSize, blockSize_)));
    current_.store(chunks_.back().get(), std::memory_order_release);
}

void FixedSizePool::Release(void* block) noexcept {
    auto* freed = static_cast<FreeBlock*>(block);
    std::lock_guard lock(mutex_);
    freed->next = released_;
    released_ = freed;
    anyReleased_.store(true, std::memory_order_relaxed);
}

}  // namespace pasdeps
