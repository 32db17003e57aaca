#pragma once
// Components: the ownership tree of the window classes. A component's owner
// frees it (after every component the owner made later, newest first); a
// component freed on its own removes itself from its owner first, so every
// component is freed exactly once however the tree is torn down.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::ui {

class Component {
public:
    explicit Component(Component* owner = nullptr);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Component* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    Component* Components(int index) const;
    const std::vector<Component*>& ComponentList() const { return components_; }

    // Moves the component to another owner (nullptr: nobody frees it).
    void SetOwner(Component* owner);
    // Frees every owned component, newest first.
    void DestroyComponents();
    bool Destroying() const { return destroying_; }

    std::string Name;
    intptr_t Tag = 0;

    // Finds an owned component by name (direct children only).
    Component* FindComponent(const std::string& name) const;

protected:
    // Called on the owner when a component is added (true) or removed.
    virtual void Notification(Component* component, bool inserted);
    void MarkDestroying() { destroying_ = true; }

private:
    void Insert(Component* c);
    void Remove(Component* c);
    Component* owner_ = nullptr;
    std::vector<Component*> components_;
    bool destroying_ = false;
};

} // namespace platform::ui
