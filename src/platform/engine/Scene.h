#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/GameObject.h"

namespace cp {

class Engine;
class Routine;
class Scene;

/// A per-scene service (physics world, UI events, audio): made on first use, dies with the scene,
/// so every load starts from a fresh one.
class SceneSystem {
public:
    explicit SceneSystem(Scene& scene) : scene_(scene) {}
    virtual ~SceneSystem() = default;
    Scene& scene() const { return scene_; }
    /// Lower runs earlier in each pass.
    virtual int order() const { return 0; }
    /// After Start, before the fixed steps: input and UI events.
    virtual void EarlyFrame() {}
    /// At the start of each fixed step, before any FixedUpdate.
    virtual void BeginFixedStep() {}
    /// After every component's FixedUpdate: the physics step and its reports.
    virtual void FixedStep(float /*dt*/) {}
    /// After the frame's fixed steps (none, one or more), before Update.
    virtual void AfterFixedSteps() {}
    /// After LateUpdate and OnGUI: effects, audio and camera state for drawing.
    virtual void LateFrame() {}
    /// An object is about to be freed (after its components' OnDestroy): drop any pointer to it.
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}

private:
    Scene& scene_;
};

/// The objects of one loaded scene and the order in which their hooks run.
class Scene {
public:
    Scene(Engine& engine, int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    /// True once the engine has woken the scene; hooks run only then.
    bool live() const { return live_; }

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// Queued: the object and its children die at the end of the frame.
    void Destroy(GameObject& object);

    /// First active object of that name, in scene order.
    GameObject* Find(std::string_view name) const;
    /// Any object of that name, active or not (scene building and tests).
    GameObject* FindIncludingInactive(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    /// First component of type T on an active object, in scene order.
    template <class T>
    T* FindObjectOfType() const {
        if constexpr (RegisteredKind<T>) {
            for (auto* c : Registered<typename T::Registry>())
                if (auto* t = Match<T>(c)) return t;
        } else {
            for (auto& o : objects_)
                if (o->activeInHierarchy() && !o->destroyed())
                    if (auto* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    /// Every component of type T on active objects, in scene order.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        if constexpr (RegisteredKind<T>) {
            for (auto* c : Registered<typename T::Registry>())
                if (auto* t = Match<T>(c)) out.push_back(t);
        } else {
            for (auto& o : objects_)
                if (o->activeInHierarchy() && !o->destroyed())
                    for (auto* c : o->GetComponents<T>()) out.push_back(c);
        }
        return out;
    }
    /// Every component of a registered kind K (see ComponentRegistry.h), in scene order, on active
    /// and inactive objects, enabled or not, until it is destroyed. No scan: the scene keeps the
    /// list as components are added and destroyed.
    template <class K>
    ComponentRange<K> Registered() const {
        static_assert(RegisteredKind<K> && std::is_same_v<typename K::Registry, K>,
                      "K must name itself: using Registry = K;");
        const size_t slot = static_cast<size_t>(RegistrySlot<K>());
        return ComponentRange<K>(slot < registries_.size() ? &registries_[slot] : nullptr);
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    template <class T>
    T& System() {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T&>(*s.system);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        AddSystem(std::type_index(typeid(T)), std::move(sys));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        return nullptr;
    }

    // ---- driven by the engine, in frame order ----
    /// Wakes the scene: Awake and OnEnable of every active object in scene order.
    void Activate();
    void RunStarts();
    void EarlyFrame();
    void FixedStep();
    void AfterFixedSteps();
    void Update();
    void ResumeRoutines();
    void LateUpdate();
    void GUI();
    void LateFrame();
    void FlushDestroyed();
    /// OnDestroy of everything, before the scene is deleted.
    void Teardown();

    // ---- used by GameObject and Component ----
    void OnComponentAttached(Component& c);
    void OnActivated(GameObject& o);
    void OnDeactivated(GameObject& o);
    void OnComponentEnabled(Component& c);
    void OnComponentDisabled(Component& c);
    void StartRoutine(Component& owner, std::string_view name, Routine routine);
    void StopRoutine(Component& owner, std::string_view name);
    void StopAllRoutines(Component& owner);
    bool IsRoutineRunning(const Component& owner, std::string_view name) const;

private:
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<SceneSystem> system;
    };
    struct RoutineEntry;  // Scene.cpp: only the scene looks inside
    /// One step of a routine; a step that threw is logged with the routine's name.
    void StepRoutine(RoutineEntry& e);
    void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> sys);
    // A registry entry of type T, when it is on an active, live object.
    template <class T, class K>
    static T* Match(K* c) {
        const GameObject& o = c->gameObject();
        if (!o.activeInHierarchy() || o.destroyed()) return nullptr;
        if constexpr (std::is_same_v<T, K>) return c;
        else return dynamic_cast<T*>(c);
    }
    void WakeComponent(Component& c);
    void InsertSorted(std::vector<Component*>& list, Component* c);
    /// Into the lists of the hooks it has, once it has started.
    void ListHooks(Component& c);
    void Forget(Component* c);
    template <class F>
    void ForEach(std::vector<Component*>& list, std::string_view hook, F&& f);

    Engine& engine_;
    int buildIndex_;
    std::string name_;
    bool live_ = false;
    bool tearingDown_ = false;
    uint32_t nextObject_ = 0;
    uint32_t nextComponent_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<SystemEntry> systems_;
    std::vector<std::vector<Component*>> registries_;  // by registry slot, in scene order
    std::vector<Component*> startQueue_;
    // The started components with each hook, by execution order.
    std::vector<Component*> updateList_, fixedList_, lateList_, guiList_;
    std::vector<Component*> pendingLists_;  // started during a pass; merged after it
    bool iterating_ = false;
    void MergePending();
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    int routinePassDepth_ = 0;
    void CleanupRoutines();
    std::vector<GameObject*> destroyQueue_;
};

}  // namespace cp
