#include "analysis/ParallelReading.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace pasdeps {

namespace {

// Below this many files per thread, starting threads costs more than it saves.
constexpr std::size_t kFilesPerThread = 64;
constexpr unsigned kMaxThreads = 8;

std::size_t ThreadCount(int requested, std::size_t files) {
    std::size_t count = requested > 0 ? static_cast<std::size_t>(requested)
                                      : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    return std::max<std::size_t>(1, std::min(count, files / kFilesPerThread));
}

}  // namespace

std::vector<std::unique_ptr<TModule>> ReadModulesInOrder(const TStringList& paths, int threads,
                                                         const ReadOneModule& readOne) {
    const std::size_t count = static_cast<std::size_t>(paths.Count());
    std::vector<std::unique_ptr<TModule>> modules(count);
    std::vector<std::exception_ptr> errors(count);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailure{count};

    const auto work = [&] {
        LineReader reader;
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            // Files after a failed one cannot change the outcome.
            if (i >= count || i > firstFailure.load(std::memory_order_relaxed)) return;
            try {
                modules[i] = readOne(paths[static_cast<int>(i)], reader);
            } catch (...) {
                errors[i] = std::current_exception();
                std::size_t seen = firstFailure.load(std::memory_order_relaxed);
                while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
                }
            }
        }
    };

    const std::size_t threadCount = ThreadCount(threads, count);
    if (threadCount == 1) {
        work();
    } else {
        std::vector<std::jthread> helpers;
        helpers.reserve(threadCount - 1);
        for (std::size_t t = 1; t < threadCount; ++t) helpers.emplace_back(work);
        work();
    }  // helpers join here

    if (const std::size_t failed = firstFailure.load(); failed < count) {
        std::rethrow_exception(errors[failed]);
    }
    return modules;
}

}  // namespace pasdeps
