#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "memory/FixedSizePool.h"

namespace pasdeps {
namespace {

TEST(FixedSizePoolTest, BlocksAreDistinctWritableAndReused) {
    FixedSizePool pool(48);
    std::vector<void*> blocks;
    for (int i = 0; i < 200'000; ++i) {  // several chunks
        void* block = pool.Allocate();
        std::memset(block, i & 0xff, 48);
        blocks.push_back(block);
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (void* block : blocks) pool.Release(block);
    // Released blocks come back before new memory is taken.
    const std::set<void*> released(blocks.begin(), blocks.end());
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(released.contains(pool.Allocate()));
}

// Allocates `blocks` blocks of `size` bytes on each of `threads` threads at
// once, each thread writing its number into every byte of its blocks.
std::vector<std::vector<void*>> AllocateSideBySide(FixedSizePool& pool, std::size_t threads,
                                                   std::size_t blocks, std::size_t size) {
    std::vector<std::vector<void*>> made(threads, std::vector<void*>(blocks));
    std::vector<std::jthread> running;
    for (std::size_t t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            for (void*& block : made[t]) {
                block = pool.Allocate();
                std::memset(block, static_cast<int>(t), size);
            }
        });
    }
    running.clear();  // joins
    return made;
}

// The blocks, each checked to still hold the number of the thread that got
// it: a block handed to two threads holds only one of them.
std::set<void*> DistinctBlocksOfOneThreadEach(const std::vector<std::vector<void*>>& made,
                                              std::size_t size) {
    std::set<void*> distinct;
    for (std::size_t t = 0; t < made.size(); ++t) {
        for (void* block : made[t]) {
            distinct.insert(block);
            EXPECT_EQ(static_cast<unsigned char*>(block)[size - 1], t)
                << "a block given to two threads";
        }
    }
    return distinct;
}

// Threads carving new blocks side by side, across chunk ends, never get the
// same block twice.
TEST(FixedSizePoolTest, ThreadsCarvingAtOnceGetDistinctBlocks) {
    constexpr std::size_t kThreads = 4;
    constexpr std::size_t kBlocks = 50'000;  // about 5 chunks a thread
    FixedSizePool pool(96);
    const auto made = AllocateSideBySide(pool, kThreads, kBlocks, 96);
    const std::set<void*> distinct = DistinctBlocksOfOneThreadEach(made, 96);
    EXPECT_EQ(distinct.size(), kThreads * kBlocks);
    for (void* block : distinct) pool.Release(block);
}

// A thread keeps carving from a run of its own. A pool made where a
// destroyed one lay must not hand out the rest of the old pool's run, whose
// memory went with it (a run found by the pool's address would).
TEST(FixedSizePoolTest, NewPoolAtAnOldAddressStartsAfreshRun) {
    for (int round = 0; round < 3; ++round) {
        std::optional<FixedSizePool> pool;
        pool.emplace(64);
        void* first = pool->Allocate();
        std::memset(first, 1, 64);
        pool->Release(first);
        pool.reset();
        pool.emplace(64);  // same place
        for (int i = 0; i < 10; ++i) std::memset(pool->Allocate(), 2, 64);
    }
}

// Blocks of every size come out whole, also those that do not divide a
// thread's run or a chunk evenly and those larger than a run.
TEST(FixedSizePoolTest, BlocksOfAnySizeAreWholeAndDistinct) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{24}, std::size_t{4000},
                                   std::size_t{20'000}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        FixedSizePool pool(size);
        std::vector<void*> blocks;
        const std::size_t count = std::max<std::size_t>(3, (std::size_t{5} << 20) / size);
        for (std::size_t i = 0; i < count; ++i) {
            void* block = pool.Allocate();
            std::memset(block, static_cast<int>(i & 0xff), size);
            blocks.push_back(block);
        }
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(static_cast<unsigned char*>(blocks[i])[size - 1], i & 0xff)
                << "block " << i << " overlaps the next";
        }
        EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), count);
        for (void* block : blocks) pool.Release(block);
    }
}

// Released blocks are taken over by threads in batches; threads taking them
// side by side never get the same block twice, and none is lost.
TEST(FixedSizePoolTest, ThreadsTakingReleasedBlocksAtOnceGetDistinctBlocks) {
    constexpr std::size_t kThreads = 4;
    constexpr std::size_t kBlocks = 20'000;  // per thread
    FixedSizePool pool(32);
    std::vector<void*> released(kThreads * kBlocks);
    for (void*& block : released) block = pool.Allocate();
    for (void* block : released) pool.Release(block);

    const auto taken = AllocateSideBySide(pool, kThreads, kBlocks, 32);
    const std::set<void*> distinct = DistinctBlocksOfOneThreadEach(taken, 32);
    EXPECT_EQ(distinct.size(), kThreads * kBlocks);
    // Nothing was carved anew while released blocks were there to take.
    const std::set<void*> before(released.begin(), released.end());
    std::size_t reused = 0;
    for (void* block : distinct) reused += before.contains(block) ? 1 : 0;
    EXPECT_GT(reused, distinct.size() * 9 / 10);
    for (void* block : distinct) pool.Release(block);
}

// A thread that ends gives what it carved but did not hand out back to the
// pool. Threads that each make a single block and end, one after another (as
// the reading threads of one analysis after another do), then share one run
// instead of each taking a run's worth of memory with it.
TEST(FixedSizePoolTest, EndedThreadsGiveTheRestOfTheirRunsBack) {
    constexpr std::size_t kThreads = 50;
    FixedSizePool pool(64);
    std::vector<char*> blocks(kThreads);
    for (char*& block : blocks) {
        std::jthread([&] { block = static_cast<char*>(pool.Allocate()); }).join();
    }
    const auto [lowest, highest] = std::minmax_element(blocks.begin(), blocks.end());
    EXPECT_LT(*highest - *lowest, 2 * 16 * 1024)
        << "the threads' blocks lie " << (*highest - *lowest) / 1024 << " KiB apart";
    EXPECT_EQ(std::set<char*>(blocks.begin(), blocks.end()).size(), kThreads);
}

TEST(FixedSizePoolTest, BlocksMoveBetweenThreads) {
    FixedSizePool pool(64);
    std::vector<void*> made(100'000);
    {
        std::jthread maker([&] {
            for (auto& block : made) block = pool.Allocate();
        });
    }
    for (void* block : made) pool.Release(block);  // released by another thread
    std::vector<void*> again(100'000);
    {
        std::jthread taker([&] {
            for (auto& block : again) block = pool.Allocate();
        });
    }
    // The second thread is served from what the first thread's blocks became.
    const std::set<void*> first(made.begin(), made.end());
    std::size_t reused = 0;
    for (void* block : again) reused += first.contains(block) ? 1 : 0;
    EXPECT_GT(reused, again.size() / 2);
    for (void* block : again) pool.Release(block);
}

}  // namespace
}  // namespace pasdeps
