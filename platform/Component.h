#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace pasdeps {

// The root of the objects that events name as their sender. It is polymorphic
// so that a handler can ask what kind of object called it.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

enum class TOperation { opInsert, opRemove };

class TComponent;

// Releases a component in two steps: first the component announces its
// release to everyone registered for it, while it is still whole, so that a
// receiver may still call its virtual operations; then it is destroyed.
struct TComponentRelease {
    void operator()(TComponent* component) const noexcept;
};

// The owning handle of a component. Components are always held through it,
// either by their creator or by their owner.
template <class T>
using TComponentPtr = std::unique_ptr<T, TComponentRelease>;

template <class T, class... Args>
TComponentPtr<T> MakeComponent(Args&&... args) {
    return TComponentPtr<T>(std::make_unique<T>(std::forward<Args>(args)...).release());
}

// A component may own other components and release them with itself, and it
// hears about other components through Notification:
// - an owner hears of every component inserted into it or removed from it,
//   and passes each notice on to all the components it owns;
// - a component registered through FreeNotification hears of the release of
//   the component it registered with (the registration works both ways, so
//   whichever of the two goes first tells the other).
class TComponent : public TObject {
public:
    TComponent() = default;
    ~TComponent() override;

    // The component that owns this one, or none.
    TComponent* Owner() const noexcept { return owner_; }

    int ComponentCount() const noexcept { return static_cast<int>(components_.size()); }
    // Raises EListError for an index outside 0 .. ComponentCount() - 1.
    TComponent* Components(int index) const;

    // Takes ownership of `component` (which must have no owner yet), then
    // sends the insert notice. Returns the component.
    template <class T>
    T* InsertComponent(TComponentPtr<T> component) {
        T* inserted = component.get();
        Adopt(TComponentPtr<TComponent>(component.release()));
        return inserted;
    }

    // Sends the remove notice and hands ownership of `component` back to the
    // caller; none when this component does not own it.
    TComponentPtr<TComponent> RemoveComponent(TComponent* component);

    // Asks `component` to be notified (opRemove) when this component is
    // released, and this one when `component` is. Registering twice is
    // harmless.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Receives the insert and remove notices. The base removes a released
    // component from the free-notification registrations and passes the
    // notice on to every owned component.
    virtual void Notification(TComponent* component, TOperation operation);

private:
    friend struct TComponentRelease;

    void Adopt(TComponentPtr<TComponent> component);
    // Tells every registered component that this one is being released.
    void AnnounceRelease() noexcept;
    void Unregister(TComponent* component) noexcept;

    TComponent* owner_ = nullptr;                        // non-owning: the owner holds us
    std::vector<TComponentPtr<TComponent>> components_;  // owned, in insertion order
    std::vector<TComponent*> freeNotifies_;              // non-owning, registered both ways
    bool released_ = false;
};

}  // namespace pasdeps
