#include "platform/LiveObjects.h"

#include <mutex>

namespace pasdeps::live {
namespace {

// The counts of every thread that has counted, and the sums of those that
// have ended. Made before the first thread's counts, so it outlives them all.
struct Registry {
    std::mutex mutex;
    ThreadCounts* first = nullptr;         // guarded by mutex
    std::array<long, kKindCount> ended{};  // guarded by mutex
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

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
    for (std::size_t k = 0; k < kKindCount; ++k) registry.ended[k] += Get(static_cast<Kind>(k));
    if (previous != nullptr)
        previous->next = next;
    else
        registry.first = next;
    if (next != nullptr) next->previous = previous;
}

long Count(Kind kind) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    long total = registry.ended[static_cast<std::size_t>(kind)];
    for (const ThreadCounts* counts = registry.first; counts != nullptr; counts = counts->next) {
        total += counts->Get(kind);
    }
    return total;
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Module:
            return "TModule";
        case Kind::ModuleList:
            return "TModuleList";
        case Kind::ModulesListList:
            return "TModulesListList";
        case Kind::AnalysisManager:
            return "TAnalysisManager";
        case Kind::Setting:
            return "TSetting";
        case Kind::SettingsList:
            return "TSettingsList";
        case Kind::SettingsManager:
            return "TSimpleSettingsManager";
        case Kind::FileNameComposer:
            return "TCustomFileNameComposer";
        case Kind::KindCount:
            break;
    }
    return "Unknown";
}

}  // namespace pasdeps::live
