#include "platform/ui/Component.h"

#include <algorithm>

namespace platform::ui {

Component::Component(Component* owner) {
    if (owner) owner->Insert(this);
}

Component::~Component() {
    destroying_ = true;
    DestroyComponents();
    if (owner_) owner_->Remove(this);
}

Component* Component::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) return nullptr;
    return components_[static_cast<size_t>(index)];
}

void Component::SetOwner(Component* owner) {
    if (owner == owner_) return;
    if (owner_) owner_->Remove(this);
    if (owner) owner->Insert(this);
}

void Component::DestroyComponents() {
    // Each child removes itself from our list while it dies, so take the
    // newest one every round rather than iterating a list that shrinks.
    while (!components_.empty()) {
        Component* c = components_.back();
        delete c;
        // A child whose destructor failed to unlink must not be freed twice.
        if (!components_.empty() && components_.back() == c) components_.pop_back();
    }
}

Component* Component::FindComponent(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Component* c : components_)
        if (c->Name == name) return c;
    return nullptr;
}

void Component::Notification(Component*, bool) {}

void Component::Insert(Component* c) {
    components_.push_back(c);
    c->owner_ = this;
    Notification(c, true);
}

void Component::Remove(Component* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it == components_.end()) return;
    components_.erase(it);
    c->owner_ = nullptr;
    if (!destroying_) Notification(c, false);
}

} // namespace platform::ui
