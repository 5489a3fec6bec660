#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace pasdeps::live {

// The kinds of the program's own objects whose release is accounted for, so
// that the program can report at exit which of them were never released.
enum class Kind {
    Module,
    ModuleList,
    ModulesListList,
    AnalysisManager,
    Setting,
    SettingsList,
    SettingsManager,
    FileNameComposer,
    KindCount
};

inline constexpr std::size_t kKindCount = static_cast<std::size_t>(Kind::KindCount);

// Files are read on several threads, so the counters are atomic; relaxed
// order is enough for totals read after the threads have joined.
inline std::array<std::atomic<long>, kKindCount> counters{};

const char* KindName(Kind kind);

inline long Count(Kind kind) { return counters[static_cast<std::size_t>(kind)].load(); }

// An empty member that counts the object holding it as alive.
template <Kind K>
class Tracked {
public:
    Tracked() noexcept { Slot().fetch_add(1, std::memory_order_relaxed); }
    Tracked(const Tracked&) noexcept { Slot().fetch_add(1, std::memory_order_relaxed); }
    Tracked& operator=(const Tracked&) noexcept { return *this; }
    ~Tracked() { Slot().fetch_sub(1, std::memory_order_relaxed); }

private:
    static std::atomic<long>& Slot() noexcept { return counters[static_cast<std::size_t>(K)]; }
};

}  // namespace pasdeps::live
