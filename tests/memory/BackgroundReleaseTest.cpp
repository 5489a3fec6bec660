/*
 * Hands move-only objects to ReleaseInBackground, then checks that each was destroyed and on a
 * thread other than the test's own. Every Watched writes the destroying thread's id into a slot
 * that outlives it, and the slots are read only after WaitForBackgroundReleases.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "memory/BackgroundRelease.h"

namespace pasdeps {
namespace {

// Notes the thread that destroys it.
class Watched {
public:
    explicit Watched(std::atomic<std::thread::id>& destroyedOn) : destroyedOn_(&destroyedOn) {}
    Watched(Watched&& other) noexcept : destroyedOn_(other.destroyedOn_) {
        // A moved-from object must stay silent: `kept` at the end of its scope, or an element left
        // behind when `many` grows, would otherwise record the test's own thread.
        other.destroyedOn_ = nullptr;
    }
    ~Watched() {
        if (destroyedOn_ != nullptr) destroyedOn_->store(std::this_thread::get_id());
    }

private:
    std::atomic<std::thread::id>* destroyedOn_;
};

TEST(BackgroundReleaseTest, ReleasesOnAnotherThreadAndWaitSeesItDone) {
    std::vector<std::atomic<std::thread::id>> destroyedOn(3);
    {
        Watched kept(destroyedOn[0]);
        ReleaseInBackground(std::move(kept));  // moved into the releaser
    }
    std::vector<Watched> many;
    many.emplace_back(destroyedOn[1]);
    many.emplace_back(destroyedOn[2]);
    ReleaseInBackground(std::move(many));
    ReleaseInBackground(std::unique_ptr<BackgroundReleased>());  // nothing: ignored
    WaitForBackgroundReleases();
    for (const auto& on : destroyedOn) {
        // A default id means that no destructor wrote to the slot.
        EXPECT_NE(on.load(), std::thread::id()) << "not released";
        EXPECT_NE(on.load(), std::this_thread::get_id()) << "released by the caller";
    }
}

}  // namespace
}  // namespace pasdeps
