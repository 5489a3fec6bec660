#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pasdeps {

// Starts a thread that runs `body`. Raises std::system_error when the system
// gives no thread (as std::jthread does); callers then go on with the threads
// they have, the calling one at least.
using ThreadStarter = std::function<std::jthread(std::function<void()> body)>;

// The usual starter: a plain std::jthread.
std::jthread StartThread(std::function<void()> body);

// How many threads to use: `requested` if positive, else one per processor,
// at most 8.
std::size_t WorkerThreads(int requested);

// The error of the lowest failing item among items run on several threads, so
// that the outcome is the one of running them one after another.
class LowestFailure {
public:
    // Whether item `index` comes after a failed one and cannot change the outcome.
    bool Passed(std::size_t index) const noexcept {
        return index > lowest_.load(std::memory_order_relaxed);
    }
    // Records the exception being handled as item `index`'s.
    void Record(std::size_t index);
    // Rethrows the recorded error, if any; after all threads have stopped.
    void RethrowIfAny() const;

private:
    std::atomic<std::size_t> lowest_{SIZE_MAX};
    std::mutex mutex_;
    std::exception_ptr error_;  // guarded by mutex_
};

// Calls work(i) for every i in [0, count), spread over WorkerThreads(threads)
// threads, each thread taking at least `minimumPerThread` items, so that small
// jobs run on the calling thread alone. Items are handed out one at a time in
// increasing order. The calls must not depend on each other. An exception
// from work() is caught; after all threads have stopped, the one thrown for
// the lowest index is rethrown. Items after a failed one may be skipped.
// Threads that `start` cannot give are done without.
void ParallelFor(std::size_t count, int threads, std::size_t minimumPerThread,
                 const std::function<void(std::size_t)>& work,
                 const ThreadStarter& start = StartThread);

// Calls work(i) for every i in [0, count) on WorkerThreads(threads) threads
// of their own, and done(i) on the calling thread for each i in increasing
// order as soon as work(i) and every work before it have returned, so that
// the caller can use the results while later items are worked on. When
// work(i) raises, done is called for the items before i only; after all
// threads have stopped, the error of the lowest failing item is rethrown.
// Without any thread from `start`, every work runs on the calling thread
// first.
void ParallelForInOrder(std::size_t count, int threads,
                        const std::function<void(std::size_t)>& work,
                        const std::function<void(std::size_t)>& done,
                        const ThreadStarter& start = StartThread);

// Starts up to `count` threads that run `body`; fewer when `start` can give
// no more (std::system_error).
std::vector<std::jthread> StartThreads(std::size_t count, const std::function<void()>& body,
                                       const ThreadStarter& start);

}  // namespace pasdeps
