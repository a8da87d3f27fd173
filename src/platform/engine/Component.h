#pragma once
// Nearly every file of the game includes this one: it holds the base class and nothing more.
#include <cstdint>
#include <string_view>

namespace cp {

class Routine;
class GameObject;
class Transform;
class Scene;
class Engine;
class Prefs;
class Time;
class Log;
class Input;
class Collider;
struct Collision;

/// Base of every behaviour. The engine calls the hooks; a derived class overrides the ones it needs.
///
/// Frame order: Awake (once, when the object is first active) → OnEnable → Start (once, before the
/// first Update, by execution order then scene order) → per fixed step FixedUpdate, then physics and
/// its trigger/collision reports → Update → routines → LateUpdate → OnGUI.
/// Inactive objects and disabled components get no calls.
class Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    // Shortcuts to the engine's services.
    Prefs& prefs() const;
    Time& time() const;
    Log& log() const;
    Input& input() const;

    bool enabled() const { return enabled_; }
    /// Cheap when the flag does not change.
    void SetEnabled(bool e) {
        if (enabled_ != e) ChangeEnabled(e);
    }
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    /// Lower runs earlier, in Start and in every per-frame and per-step pass. Set it in the constructor.
    int executionOrder() const { return executionOrder_; }

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    /// Called once per fixed step, before the physics step.
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    /// Immediate-mode on-screen controls, once per frame after LateUpdate.
    virtual void OnGUI() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    /// Every fixed step while the other collider overlaps this trigger.
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

    /// Starts a routine under a name; its first step runs inside this call. A running routine of the
    /// same name on this component is replaced.
    void StartRoutine(std::string_view name, Routine routine);
    /// Stops the routine of that name on this component, if any.
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Which hooks a class overrides, so the scene calls only those (see HooksOf in GameObject.h).
    enum Hook : unsigned { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4, kOnGUI = 8 };

    /// Creation order within the scene.
    uint32_t sequence() const { return sequence_; }

    /// Slot of the scene registry this component is kept in (see Scene::Registered), or -1.
    int registry() const { return registry_; }

protected:
    void SetExecutionOrder(int order) { executionOrder_ = order; }

private:
    friend class GameObject;
    friend class Scene;
    void ChangeEnabled(bool e);
    GameObject* object_ = nullptr;
    uint32_t sequence_ = 0;
    unsigned hooks_ = 0;
    int registry_ = -1;
    int executionOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false;
    bool destroyed_ = false;
};

}  // namespace cp
