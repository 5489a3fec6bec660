#include "platform/LiveObjects.h"

#include <cstdlib>
#include <mutex>

namespace pasdeps::live {
namespace {

// The kinds registered so far, in the order registered.
struct Registry {
    std::mutex mutex;
    std::array<const char*, kMaxKinds> names{};  // guarded by mutex
    std::array<std::size_t, kMaxKinds> sizes{};  // guarded by mutex
    std::size_t kinds = 0;                       // guarded by mutex
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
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

long Count(std::size_t kind) { return counts[kind].load(std::memory_order_relaxed); }

std::vector<KindCount> Counts() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    std::vector<KindCount> result;
    result.reserve(registry.kinds);
    for (std::size_t k = 0; k < registry.kinds; ++k) {
        result.push_back({registry.names[k], registry.sizes[k], Count(k)});
    }
    return result;
}

}  // namespace pasdeps::live
