#pragma once

#include <new>
#include <utility>

namespace pasdeps {

// Holds a process-wide object that is never destroyed, for stores that other
// static objects may still use while the program ends (a unit held by a static
// is released then, and needs its pool). Use only as a function-local static.
template <class T>
class NoDestructor {
public:
    template <class... Arguments>
    explicit NoDestructor(Arguments&&... arguments) {
        new (storage_) T(std::forward<Arguments>(arguments)...);
    }
    NoDestructor(const NoDestructor&) = delete;
    NoDestructor& operator=(const NoDestructor&) = delete;
    ~NoDestructor() = default;  // on purpose: the object outlives every other static

    T& get() noexcept { return *std::launder(reinterpret_cast<T*>(storage_)); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace pasdeps
