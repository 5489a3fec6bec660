#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/LiveObjects.h"

namespace pasdeps::live {
namespace {

// Stands for a counted object of a kind that only this test makes.
struct Counted {
    static constexpr const char* kLiveName = "Counted";
    [[no_unique_address]] Tracked<Counted> tracked;
};

struct OtherCounted {
    static constexpr const char* kLiveName = "OtherCounted";
    char bytes[40];
    [[no_unique_address]] Tracked<OtherCounted> tracked;
};

// Whatever thread makes or releases an object, and whether that thread still
// runs, the total must be exact.
TEST(LiveObjectsTest, CountsStayExactAcrossThreadsThatMakeReleaseAndEnd) {
    const long before = Count<Counted>();
    std::vector<std::unique_ptr<Counted>> made(1000);
    {
        // Two threads make the objects and end while the objects live on.
        std::jthread first([&] {
            for (std::size_t i = 0; i < 500; ++i) made[i] = std::make_unique<Counted>();
        });
        std::jthread second([&] {
            for (std::size_t i = 500; i < 1000; ++i) made[i] = std::make_unique<Counted>();
        });
    }
    EXPECT_EQ(Count<Counted>() - before, 1000);

    // A copy counts as an object of its own.
    const Counted copy = *made[0];
    EXPECT_EQ(Count<Counted>() - before, 1001);

    // Another thread releases half of them and is still running when counted.
    std::atomic<bool> released{false};
    std::atomic<bool> mayEnd{false};
    std::jthread releaser([&] {
        for (std::size_t i = 0; i < 500; ++i) made[i].reset();
        released = true;
        while (!mayEnd) std::this_thread::yield();
    });
    while (!released) std::this_thread::yield();
    EXPECT_EQ(Count<Counted>() - before, 501);
    mayEnd = true;
    releaser.join();
    EXPECT_EQ(Count<Counted>() - before, 501);

    made.clear();  // the rest on this thread
    EXPECT_EQ(Count<Counted>() - before, 1);
}

}  // namespace
}  // namespace pasdeps::live

namespace pasdeps::live {
namespace {

// The layers name their own kinds: each is registered once, with its name and
// size, and counted apart from the others.
TEST(LiveObjectsTest, KindsRegisteredByTheirOwnersAreCountedApart) {
    const auto other = std::make_unique<OtherCounted>();
    const Counted one;
    EXPECT_EQ(KindOf<OtherCounted>(), KindOf<OtherCounted>());
    EXPECT_NE(KindOf<OtherCounted>(), KindOf<Counted>());
    std::vector<KindCount> counts = Counts();
    const auto kind = [&](std::string_view name) {
        const auto found = std::find_if(counts.begin(), counts.end(),
                                        [&](const KindCount& c) { return c.name == name; });
        return found == counts.end() ? KindCount{"none", 0, -1} : *found;
    };
    EXPECT_EQ(kind("OtherCounted").count, 1);
    EXPECT_EQ(kind("OtherCounted").size, sizeof(OtherCounted));
    EXPECT_EQ(kind("Counted").count, Count<Counted>());
    EXPECT_EQ(
        std::count_if(counts.begin(), counts.end(),
                      [](const KindCount& c) { return c.name == std::string_view("Counted"); }),
        1);
}

}  // namespace
}  // namespace pasdeps::live
