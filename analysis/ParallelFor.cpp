#include "analysis/ParallelFor.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace pasdeps {

namespace {
constexpr unsigned kMaxThreads = 8;
}  // namespace

std::jthread StartThread(std::function<void()> body) { return std::jthread(std::move(body)); }

std::size_t WorkerThreads(int requested) {
    if (requested > 0) return static_cast<std::size_t>(requested);
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
}

void LowestFailure::Record(std::size_t index) {
    std::lock_guard lock(mutex_);
    if (index < lowest_.load()) {
        lowest_.store(index);
        error_ = std::current_exception();
    }
}

void LowestFailure::RethrowIfAny() const {
    if (error_) std::rethrow_exception(error_);
}

void ParallelFor(std::size_t count, int threads, std::size_t minimumPerThread,
                 const std::function<void(std::size_t)>& work, const ThreadStarter& start) {
    std::atomic<std::size_t> next{0};
    LowestFailure failure;

    const auto run = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count || failure.Passed(i)) return;
            try {
                work(i);
            } catch (...) {
                failure.Record(i);
            }
        }
    };

    const std::size_t threadCount = std::max<std::size_t>(
        1, std::min(WorkerThreads(threads), count / std::max<std::size_t>(1, minimumPerThread)));
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(threadCount - 1);
        for (std::size_t t = 1; t < threadCount; ++t) {
            try {
                helpers.push_back(start(run));
            } catch (const std::system_error&) {
                break;  // the threads there are share the items
            }
        }
        run();
    }  // helpers join here
    failure.RethrowIfAny();
}

}  // namespace pasdeps
