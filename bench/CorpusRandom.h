#pragma once

#include <cstdint>

namespace pasdeps::bench {

// A small seeded generator (SplitMix64) whose sequence is fixed by its seed on
// every platform and standard library, so that a corpus can be rebuilt byte for
// byte from its parameters. The standard distributions are avoided on purpose:
// their results differ between library implementations.
class CorpusRandom {
public:
    explicit CorpusRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A value in 0 .. bound - 1 (bound > 0); the tiny bias of the multiply
    // method does not matter for test data.
    std::uint64_t Below(std::uint64_t bound) {
        return static_cast<std::uint64_t>((static_cast<unsigned __int128>(Next()) * bound) >> 64);
    }

    // True with probability percent / 100.
    bool Percent(unsigned percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

}  // namespace pasdeps::bench
