/*
 * Spreads numbered items over threads while giving the outcome of running them one after another.
 * In both loops the threads draw indices from a shared atomic counter, and a LowestFailure keeps
 * the error to raise. One loop has the calling thread work too; the other keeps it free to hand on
 * finished items in order. The error is rethrown only after the helpers have joined.
 */
#include "analysis/ParallelFor.h"

#include <algorithm>
#include <condition_variable>
#include <system_error>
#include <vector>

namespace pasdeps {

namespace {
constexpr unsigned kMaxThreads = 8;
}  // namespace

std::jthread StartThread(std::function<void()> body) { return std::jthread(std::move(body)); }

std::size_t WorkerThreads(int requested) {
    if (requested > 0) return static_cast<std::size_t>(requested);
    // hardware_concurrency() may return 0 when the number is unknown; the clamp makes that 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
}

void LowestFailure::Record(std::size_t index) {
    std::lock_guard lock(mutex_);
    // The lock makes compare and store one step. If item 5 fails and then item 3, item 3's error
    // replaces it; a later failure of item 7 changes nothing.
    if (index < lowest_.load()) {
        lowest_.store(index);
        error_ = std::current_exception();
    }
}

void LowestFailure::RethrowIfAny() const {
    if (error_) std::rethrow_exception(error_);
}

std::vector<std::jthread> StartThreads(std::size_t count, const std::function<void()>& body,
                                       const ThreadStarter& start) {
    std::vector<std::jthread> threads;
    threads.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        try {
            threads.push_back(start(body));
        } catch (const std::system_error&) {
            break;  // the threads there are share the work
        }
    }
    return threads;
}

void ParallelFor(std::size_t count, int threads, std::size_t minimumPerThread,
                 const std::function<void(std::size_t)>& work, const ThreadStarter& start) {
    std::atomic<std::size_t> next{0};
    LowestFailure failure;

    const std::function<void()> run = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            // Indices only grow, so once one is past a failure this thread's later ones are too.
            // Lower items were already handed out and can still record an earlier error.
            if (i >= count || failure.Passed(i)) return;
            try {
                work(i);
            } catch (...) {
                failure.Record(i);
            }
        }
    };

    // The calling thread counts as one. With 10 items, a minimum of 4 and 8 threads, 10 / 4 gives
    // 2, so one helper starts; 3 items give 0, raised to 1, and no helper.
    const std::size_t threadCount = std::max<std::size_t>(
        1, std::min(WorkerThreads(threads), count / std::max<std::size_t>(1, minimumPerThread)));
    {
        const std::vector<std::jthread> helpers = StartThreads(threadCount - 1, run, start);
        run();
    }  // helpers join here
    failure.RethrowIfAny();
}

void ParallelForInOrder(std::size_t count, int threads,
                        const std::function<void(std::size_t)>& work,
                        const std::function<void(std::size_t)>& done, const ThreadStarter& start) {
    std::atomic<std::size_t> next{0};
    LowestFailure failure;
    std::mutex mutex;
    std::condition_variable itemDone;
    std::vector<char> finished(count, 0);  // guarded by mutex

    const std::function<void()> run = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            // After a failed item the rest only count as finished: none of
            // them is handed on.
            if (!failure.Passed(i)) {
                try {
                    work(i);
                } catch (...) {
                    failure.Record(i);
                }
            }
            {
                // Failed and skipped items are marked too, or the calling thread would wait for
                // them forever.
                const std::lock_guard lock(mutex);
                finished[i] = 1;
            }
            itemDone.notify_one();
        }
    };

    // Declared after the state that run refers to, so that if done() raises, the threads join
    // before that state is destroyed.
    std::vector<std::jthread> helpers =
        StartThreads(count == 0 ? 0 : WorkerThreads(threads), run, start);
    if (helpers.empty()) run();  // no thread at all: work here first
    for (std::size_t i = 0; i < count; ++i) {
        {
            std::unique_lock lock(mutex);
            itemDone.wait(lock, [&] { return finished[i] != 0; });
        }
        // If item 3 failed, i = 2 tests 3 > 3 and goes on to done(2); i = 3 tests 4 > 3 and stops.
        if (failure.Passed(i + 1)) break;  // this item or one before it failed
        done(i);
    }
    helpers.clear();  // joins
    failure.RethrowIfAny();
}

}  // namespace pasdeps
