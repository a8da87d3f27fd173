/*
 * Binds components to their object and passes changes of its active state on to the scene, parent
 * before children.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Scene.h"

namespace cp {

GameObject::GameObject(Scene& scene, std::string name, uint32_t sequence)
    : scene_(&scene), name_(std::move(name)), sequence_(sequence), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c, unsigned hooks, int registry) {
    Component& ref = *c;
    // All three are set before the scene is told, so it sees a complete component. `ref` outlives
    // the move, since only the pointer moves.
    ref.object_ = this;
    ref.hooks_ = hooks;
    ref.registry_ = registry;
    components_.push_back(std::move(c));
    scene_->OnComponentAttached(ref);
}

void GameObject::ChangeActive(bool active) {
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::OnHierarchyActiveMaybeChanged(bool) { RefreshActiveInHierarchy(); }

void GameObject::RefreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // children depend only on this and themselves
    // Stored before the hooks run, so a hook that asks, or calls SetActive again, works from the
    // new state.
    activeInHierarchy_ = now;
    if (now) scene_->OnActivated(*this);
    else scene_->OnDeactivated(*this);
    // Copy: a hook may re-parent.
    auto children = transform_.children();
    for (Transform* c : children) c->gameObject().RefreshActiveInHierarchy();
}

void GameObject::MarkDestroyed() {
    // Only marks the object and its whole subtree; nothing is freed here.
    destroyed_ = true;
    for (Transform* c : transform_.children()) c->gameObject().MarkDestroyed();
}

}  // namespace cp
