#include "platform/LiveObjects.h"

#include <cstdlib>
#include <mutex>

namespace pasdeps::live {
namespace {

// The kinds, the counts of every thread that has counted, and the sums of
// those that have ended. Made before the first thread's counts, so it
// outlives them all.
struct Registry {
    std::mutex mutex;
    std::array<const char*, kMaxKinds> names{};  // guarded by mutex
    std::array<std::size_t, kMaxKinds> sizes{};  // guarded by mutex
    std::size_t kinds = 0;                       // guarded by mutex
    ThreadCounts* first = nullptr;               // guarded by mutex
    std::array<long, kMaxKinds> ended{};         // guarded by mutex
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

long CountLocked(const Registry& registry, std::size_t kind) {
    long total = registry.ended[kind];
    for (const ThreadCounts* counts = registry.first; counts != nullptr; counts = counts->next) {
        total += counts->Get(kind);
    }
    return total;
}

}  // namespace

std::size_t RegisterKind(const char* name, std::size_t size) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    // The kinds are the program's own classes, a fixed handful; one more than
    // the slots hold is a mistake of the program, found by its first run.
    if (registry.kinds == kMaxKinds) std::abort();
    registry.names[registry.kinds] = name;
    registry.sizes[registry.kinds] = size;
    return registry.kinds++;
}

void SwitchOffCounting() noexcept { counting.store(false, std::memory_order_relaxed); }

ThreadCounts::ThreadCounts() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    next = registry.first;
    if (next != nullptr) next->previous = this;
    registry.first = this;
}

ThreadCounts::~ThreadCounts() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    for (std::size_t k = 0; k < kMaxKinds; ++k) registry.ended[k] += Get(k);
    if (previous != nullptr)
        previous->next = next;
    else
        registry.first = next;
    if (next != nullptr) next->previous = previous;
}

long Count(std::size_t kind) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    return CountLocked(registry, kind);
}

std::vector<KindCount> Counts() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    std::vector<KindCount> counts;
    counts.reserve(registry.kinds);
    for (std::size_t k = 0; k < registry.kinds; ++k) {
        counts.push_back({registry.names[k], registry.sizes[k], CountLocked(registry, k)});
    }
    return counts;
}

}  // namespace pasdeps::live
