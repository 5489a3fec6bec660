#include "memory/BackgroundRelease.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "memory/NoDestructor.h"

namespace pasdeps {

namespace {

class Releaser {
public:
    void Take(std::unique_ptr<BackgroundReleased> released) noexcept {
        std::unique_lock lock(mutex_);
        if (!started_ && !Start()) {
            lock.unlock();
            released.reset();
            return;
        }
        try {
            queue_.push_back(std::move(released));
            ++pending_;
        } catch (...) {
            lock.unlock();
            released.reset();  // no room to queue it: released here after all
            return;
        }
        lock.unlock();
        queued_.notify_one();
    }

    void WaitUntilIdle() noexcept {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    // Under the lock.
    bool Start() noexcept {
        try {
            std::thread([this] { Run(); }).detach();
            started_ = true;
        } catch (...) {
            return false;
        }
        return true;
    }

    [[noreturn]] void Run() {
        for (;;) {
            std::unique_ptr<BackgroundReleased> next;
            {
                std::unique_lock lock(mutex_);
                queued_.wait(lock, [this] { return !queue_.empty(); });
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            next.reset();  // outside the lock: handing over never waits for a release
            std::lock_guard lock(mutex_);
            if (--pending_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable idle_;
    std::deque<std::unique_ptr<BackgroundReleased>> queue_;  // guarded by mutex_
    std::size_t pending_ = 0;  // queued or being released; guarded by mutex_
    bool started_ = false;     // guarded by mutex_
};

Releaser& TheReleaser() {
    // Never destroyed: its thread may still be releasing while the process ends.
    static NoDestructor<Releaser> releaser;
    return releaser.get();
}

}  // namespace

void ReleaseInBackground(std::unique_ptr<BackgroundReleased> released) noexcept {
    if (released) TheReleaser().Take(std::move(released));
}

}  // namespace pasdeps

namespace pasdeps {

void WaitForBackgroundReleases() noexcept { TheReleaser().WaitUntilIdle(); }

}  // namespace pasdeps
