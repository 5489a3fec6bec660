#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace pasdeps {

// Hands out memory blocks of one size, carved from large chunks, for objects
// that are made by the million: it saves the general heap's per-block
// bookkeeping and work (on 10,000 small units 246 M instructions against
// 305 M with the general heap, and 130 MiB peak memory against 157 MiB on
// 50,000). Any thread may allocate and release. New blocks are
// carved without a lock, so threads that make objects side by side do not
// wait for each other; released blocks go to a shared list and are handed
// out again first.
//
// The chunks belong to the pool and go with it, so every block must be
// released before the pool is destroyed (a pool for objects that may outlive
// main is itself never destroyed).
class FixedSizePool {
public:
    explicit FixedSizePool(std::size_t blockSize);
    FixedSizePool(const FixedSizePool&) = delete;
    FixedSizePool& operator=(const FixedSizePool&) = delete;
    ~FixedSizePool();

    void* Allocate();
    void Release(void* block) noexcept;

private:
    struct Chunk;
    struct FreeBlock {
        FreeBlock* next;
    };

    void* TakeReleased() noexcept;
    void AddChunk(const Chunk* full);

    const std::size_t blockSize_;
    std::atomic<Chunk*> current_{nullptr};  // the chunk blocks are carved from
    std::atomic<bool> anyReleased_{false};  // a hint, so Allocate locks only when worth it
    std::mutex mutex_;
    FreeBlock* released_ = nullptr;               // guarded by mutex_
    std::vector<std::unique_ptr<Chunk>> chunks_;  // guarded by mutex_
};

}  // namespace pasdeps
