#pragma once

#include <array>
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

// Plain counters: the objects live on one thread.
inline std::array<long, kKindCount> counters{};

const char* KindName(Kind kind);

inline long Count(Kind kind) { return counters[static_cast<std::size_t>(kind)]; }

// An empty member that counts the object holding it as alive.
template <Kind K>
class Tracked {
public:
    Tracked() noexcept { ++counters[static_cast<std::size_t>(K)]; }
    Tracked(const Tracked&) noexcept { ++counters[static_cast<std::size_t>(K)]; }
    Tracked& operator=(const Tracked&) noexcept = default;
    ~Tracked() { --counters[static_cast<std::size_t>(K)]; }
};

}  // namespace pasdeps::live
