/*
 * Defines the scene's object and the templates that add and find its components. AddComponent
 * works out at compile time which frame hooks a class overrides and which registry list it belongs
 * to, and passes both to Attach, which stores the component and tells the scene. Lookups test
 * components with dynamic_cast in the order they were added, so asking for a base class finds its
 * subclasses. Child searches go down through the transforms, the parent search up.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"

namespace cp {

class Scene;

/// The per-frame hooks a component class overrides, so the scene calls only those.
template <class T>
constexpr unsigned HooksOf() {
    unsigned h = 0;
    // A hook T merely inherits from Component has the type `void (Component::*)()`; an override in
    // T or in a class between them changes that type. A class overriding only Update yields just
    // kUpdate. The hook must be accessible here and not overloaded in T, or this does not compile.
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= Component::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= Component::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= Component::kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) h |= Component::kOnGUI;
    return h;
}

/// An object of a scene: a name, a tag, an active flag, a transform and components.
/// Objects are owned by their scene and die with it (or when destroyed, at the end of a frame).
class GameObject {
public:
    GameObject(Scene& scene, std::string name, uint32_t sequence);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    /// Creation order within the scene: the scene order of hooks and lookups.
    uint32_t sequence() const { return sequence_; }

    bool activeSelf() const { return activeSelf_; }
    // True only while this object and all its ancestors are switched on.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Cheap when the flag does not change.
    void SetActive(bool active) {
        if (activeSelf_ != active) ChangeActive(active);
    }
    bool destroyed() const { return destroyed_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        // The constructor runs before Attach, so a component cannot reach its object or scene from
        // there.
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), HooksOf<T>(), RegistrySlotOf<T>());
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        // The first match in order of adding wins. Active state plays no part.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth-first search of this object and its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // The test covers the starting object too: if it is inactive, the result is null even when
        // it has a T. Stopping here skips no active child, because a child is never active under
        // an inactive parent.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        // The whole recursion fills one vector, each object's own matches before those of its
        // children.
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object or the nearest ancestor that has a T.
    template <class T>
    T* GetComponentInParent() const {
        // Begins with this object and, unlike the child searches, does not skip inactive ones.
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().template GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Transform;
    friend class Scene;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().template CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c, unsigned hooks, int registry);
    void OnHierarchyActiveMaybeChanged(bool wasActive);
    void RefreshActiveInHierarchy();
    void ChangeActive(bool active);
    void MarkDestroyed();

    // Set from a reference, so never null; the object must not outlive its scene.
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    uint32_t sequence_;
    bool activeSelf_ = true;
    // Cached from activeSelf_ and the parent's cached flag, so a query need not climb the
    // ancestors. RefreshActiveInHierarchy keeps it current.
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    Transform transform_;
    // Declared after transform_, so components are destroyed first and their destructors still
    // find the transform.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace cp
