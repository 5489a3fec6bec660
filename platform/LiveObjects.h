#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

namespace pasdeps::live {

// Counts the program's own objects by kind, so that the program can report at
// exit which of them were never released. The floor knows no kind: a class is
// counted by holding a Tracked<Itself> member and naming itself with
//     static constexpr const char* kLiveName = "TModule";
// and its kind is registered the first time one is made.

inline constexpr std::size_t kMaxKinds = 32;

// The index of `Owner`'s kind in the counts, registered on first use.
std::size_t RegisterKind(const char* name, std::size_t size);
template <class Owner>
std::size_t KindOf() {
    static const std::size_t index = RegisterKind(Owner::kLiveName, sizeof(Owner));
    return index;
}

// Counting is on from the start. A program that never reads the counts (the
// command line) switches it off before it makes any counted object, and then
// pays only a test of this flag per object. It cannot be switched on again.
void SwitchOffCounting() noexcept;
inline std::atomic<bool> counting{true};

// How many objects of the kind are alive: made and not yet released, on any
// thread. Exact once the threads that made or released them have joined or
// are idle.
long Count(std::size_t kind);
template <class Owner>
long Count() {
    return Count(KindOf<Owner>());
}

// Every kind registered so far, in the order registered, with its count.
struct KindCount {
    const char* name;
    std::size_t size;  // of one object, in bytes
    long count;
};
std::vector<KindCount> Counts();

// One count per kind, shared by every thread. The adds are relaxed: nothing
// is ordered by a count, and only totals are read, once the threads that
// made or released the objects have joined or are idle. (Counts kept per
// thread were tried; see bench/README.md for why they went.)
inline std::array<std::atomic<long>, kMaxKinds> counts{};

// An empty member that counts the `Owner` holding it as alive.
template <class Owner>
class Tracked {
public:
    Tracked() noexcept { Add(1); }
    Tracked(const Tracked&) noexcept { Add(1); }
    Tracked& operator=(const Tracked&) noexcept { return *this; }
    ~Tracked() { Add(-1); }

private:
    static void Add(long delta) noexcept {
        if (counting.load(std::memory_order_relaxed)) {
            counts[KindOf<Owner>()].fetch_add(delta, std::memory_order_relaxed);
        }
    }
};

}  // namespace pasdeps::live
