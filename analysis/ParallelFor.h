#pragma once

#include <cstddef>
#include <functional>

namespace pasdeps {

// Calls work(i) for every i in [0, count), spread over up to `threads` threads
// (0: one per processor, at most 8), each thread taking at least
// `minimumPerThread` items, so that small jobs run on the calling thread
// alone. Items are handed out one at a time in increasing order. The calls
// must not depend on each other. An exception from work() is caught; after
// all threads have stopped, the one thrown for the lowest index is rethrown.
// Items after a failed one may be skipped.
void ParallelFor(std::size_t count, int threads, std::size_t minimumPerThread,
                 const std::function<void(std::size_t)>& work);

}  // namespace pasdeps
