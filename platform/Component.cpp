#include "platform/Component.h"

#include <algorithm>

#include "platform/Errors.h"

namespace pasdeps {

void TComponentRelease::operator()(TComponent* component) const noexcept {
    if (component == nullptr) return;
    component->AnnounceRelease();
    std::default_delete<TComponent>()(component);
}

TComponent::~TComponent() {
    // Normally announced already by TComponentRelease while the object was
    // whole; this covers a component destroyed some other way.
    AnnounceRelease();
    // Owned components go last first; each removal is announced to the ones
    // that remain.
    while (!components_.empty()) {
        TComponentPtr<TComponent> last = std::move(components_.back());
        components_.pop_back();
        last->owner_ = nullptr;
        TComponent::Notification(last.get(), TOperation::opRemove);
    }
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) throw EListError(index);
    return components_[static_cast<std::size_t>(index)].get();
}

void TComponent::Adopt(TComponentPtr<TComponent> component) {
    if (!component) return;
    if (component->owner_ != nullptr) {
        throw EPlatformError("The component already has an owner");
    }
    TComponent* inserted = component.get();
    inserted->owner_ = this;
    components_.push_back(std::move(component));
    Notification(inserted, TOperation::opInsert);
}

TComponentPtr<TComponent> TComponent::RemoveComponent(TComponent* component) {
    const auto found =
        std::find_if(components_.begin(), components_.end(),
                     [component](const auto& owned) { return owned.get() == component; });
    if (found == components_.end()) return nullptr;
    Notification(component, TOperation::opRemove);
    // The notice may have changed the list: look the component up again.
    const auto still =
        std::find_if(components_.begin(), components_.end(),
                     [component](const auto& owned) { return owned.get() == component; });
    if (still == components_.end()) return nullptr;
    TComponentPtr<TComponent> removed = std::move(*still);
    components_.erase(still);
    removed->owner_ = nullptr;
    return removed;
}

void TComponent::FreeNotification(TComponent* component) {
    if (component == nullptr || component == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
        freeNotifies_.push_back(component);
    }
    auto& back = component->freeNotifies_;
    if (std::find(back.begin(), back.end(), this) == back.end()) back.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (component == nullptr) return;
    Unregister(component);
    component->Unregister(this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component != nullptr) {
        RemoveFreeNotification(component);
    }
    // By index: a receiver may not add or remove components, but stay safe
    // if one does.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        components_[i]->Notification(component, operation);
    }
}

void TComponent::AnnounceRelease() noexcept {
    if (released_) return;
    released_ = true;
    // Taken out first: a receiver unregisters itself while it is told.
    std::vector<TComponent*> receivers = std::exchange(freeNotifies_, {});
    for (TComponent* receiver : receivers) receiver->Unregister(this);
    for (TComponent* receiver : receivers) {
        try {
            receiver->Notification(this, TOperation::opRemove);
        } catch (...) {
            // A release cannot fail; a receiver's error is dropped here.
        }
    }
}

void TComponent::Unregister(TComponent* component) noexcept {
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component),
                        freeNotifies_.end());
}

}  // namespace pasdeps
