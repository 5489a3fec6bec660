#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/LiveObjects.h"

namespace pasdeps::live {
namespace {

// Stands for a counted object; Setting is a kind no other test in this
// program makes.
struct Counted {
    [[no_unique_address]] Tracked<Kind::Setting> tracked;
};

// Threads count in slots of their own; whatever thread makes or releases an
// object, and whether that thread still runs, the total must be exact.
TEST(LiveObjectsTest, CountsStayExactAcrossThreadsThatMakeReleaseAndEnd) {
    const long before = Count(Kind::Setting);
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
    EXPECT_EQ(Count(Kind::Setting) - before, 1000);

    // A copy counts as an object of its own.
    const Counted copy = *made[0];
    EXPECT_EQ(Count(Kind::Setting) - before, 1001);

    // Another thread releases half of them and is still running when counted.
    std::atomic<bool> released{false};
    std::atomic<bool> mayEnd{false};
    std::jthread releaser([&] {
        for (std::size_t i = 0; i < 500; ++i) made[i].reset();
        released = true;
        while (!mayEnd) std::this_thread::yield();
    });
    while (!released) std::this_thread::yield();
    EXPECT_EQ(Count(Kind::Setting) - before, 501);
    mayEnd = true;
    releaser.join();
    EXPECT_EQ(Count(Kind::Setting) - before, 501);

    made.clear();  // the rest on this thread
    EXPECT_EQ(Count(Kind::Setting) - before, 1);
}

}  // namespace
}  // namespace pasdeps::live
