#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace pasdeps {

// Something whose release is handed to the background releaser.
class BackgroundReleased {
public:
    virtual ~BackgroundReleased() = default;
};

// Takes `released` and destroys it on a thread of its own, in the order
// handed over, so that the caller does not wait for a large structure to be
// taken down (a stopped analysis, say, whose caller is waiting to end). The
// releasing thread is never waited for: the process may end before it has
// released everything, the system then takes the memory back. When no thread
// can be started, the object is destroyed here, before this returns.
void ReleaseInBackground(std::unique_ptr<BackgroundReleased> released) noexcept;

// Returns once everything handed over so far has been released: for counts
// of live objects that must not see a release still under way.
void WaitForBackgroundReleases() noexcept;

// Moves `value` into the releaser; `value` is left moved from.
template <class T>
void ReleaseInBackground(T&& value) noexcept {
    static_assert(!std::is_lvalue_reference_v<T>, "give the releaser the value to own");
    struct Held : BackgroundReleased {
        explicit Held(T&& from) : value(std::move(from)) {}
        T value;
    };
    std::unique_ptr<BackgroundReleased> held;
    try {
        held = std::make_unique<Held>(std::move(value));
    } catch (...) {
        return;  // `value` is released by its owner, as it would have been
    }
    ReleaseInBackground(std::move(held));
}

}  // namespace pasdeps
