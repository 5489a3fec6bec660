#include "analysis/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace pasdeps {

namespace {

constexpr unsigned kMaxThreads = 8;

std::size_t ThreadCount(int requested, std::size_t count, std::size_t minimumPerThread) {
    const std::size_t wanted = requested > 0
                                   ? static_cast<std::size_t>(requested)
                                   : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    return std::max<std::size_t>(1, std::min(wanted, count / std::max<std::size_t>(1, minimumPerThread)));
}

}  // namespace

void ParallelFor(std::size_t count, int threads, std::size_t minimumPerThread,
                 const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailure{count};
    std::mutex failureMutex;
    std::exception_ptr failure;  // the error of the lowest failing index

    const auto run = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            // Items after a failed one cannot change the outcome.
            if (i >= count || i > firstFailure.load(std::memory_order_relaxed)) return;
            try {
                work(i);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (i < firstFailure.load()) {
                    firstFailure.store(i);
                    failure = std::current_exception();
                }
            }
        }
    };

    const std::size_t threadCount = ThreadCount(threads, count, minimumPerThread);
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(threadCount - 1);
        for (std::size_t t = 1; t < threadCount; ++t) helpers.emplace_back(run);
        run();
    }  // helpers join here
    if (failure) std::rethrow_exception(failure);
}

}  // namespace pasdeps
