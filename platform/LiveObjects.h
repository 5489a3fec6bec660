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

const char* KindName(Kind kind);

// How many objects of the kind are alive: made and not yet released, on any
// thread. Exact once the threads that made or released them have joined or
// are idle.
long Count(Kind kind);

// The counts of one thread. Files are read on several threads, each making
// tens of thousands of units; a count shared by all of them would cost an
// atomic read-modify-write on a contended cache line per unit, so every
// thread counts in its own slots, which only it writes, and Count() adds
// them up. An object released on another thread than the one that made it
// leaves one slot up and the other down: the sum is still right.
class ThreadCounts {
public:
    ThreadCounts();
    ~ThreadCounts();  // hands the counts over to those of ended threads
    ThreadCounts(const ThreadCounts&) = delete;
    ThreadCounts& operator=(const ThreadCounts&) = delete;

    static ThreadCounts& Current() noexcept {
        thread_local ThreadCounts counts;
        return counts;
    }

    // Plain load and store: only this thread writes its slots, and Count()
    // reads them from another, so they are atomics, but relaxed ones without
    // a locked instruction.
    void Add(Kind kind, long delta) noexcept {
        std::atomic<long>& slot = slots_[static_cast<std::size_t>(kind)];
        slot.store(slot.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    }
    long Get(Kind kind) const noexcept {
        return slots_[static_cast<std::size_t>(kind)].load(std::memory_order_relaxed);
    }

    ThreadCounts* next = nullptr;  // in the list of live threads' counts
    ThreadCounts* previous = nullptr;

private:
    std::array<std::atomic<long>, kKindCount> slots_{};
};

// An empty member that counts the object holding it as alive.
template <Kind K>
class Tracked {
public:
    Tracked() noexcept { ThreadCounts::Current().Add(K, 1); }
    Tracked(const Tracked&) noexcept { ThreadCounts::Current().Add(K, 1); }
    Tracked& operator=(const Tracked&) noexcept { return *this; }
    ~Tracked() { ThreadCounts::Current().Add(K, -1); }
};

}  // namespace pasdeps::live
