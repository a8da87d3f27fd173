/*
 * Runs the life of a scene's components: waking, starting, per-frame hooks, coroutines and
 * destruction. WakeComponent calls Awake and OnEnable and queues Start; RunStarts then lists the
 * component for its hooks, and ForEach walks those lists in execution order. Hooks may change the
 * scene while it is being walked, so list insertions, object deletion and routine removal are put
 * off until MergePending, FlushDestroyed and CleanupRoutines. FlushDestroyed belongs between
 * passes, because it frees objects that the lists and routines point at.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/Assert.h"
#include "platform/engine/Engine.h"
#include "platform/engine/HookGuard.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace cp {

namespace {
// Scene order: by object, then by component, as a walk of the objects meets them.
bool SceneOrder(const Component* a, const Component* b) {
    uint32_t oa = a->gameObject().sequence(), ob = b->gameObject().sequence();
    // A component added late to an old object still sorts with that object: object 2, component 9
    // comes before object 3, component 4.
    return oa != ob ? oa < ob : a->sequence() < b->sequence();
}
// Sequence numbers are handed out in attach order, so they break ties between equal execution
// orders predictably.
bool Earlier(const Component* a, const Component* b) {
    if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
    return a->sequence() < b->sequence();
}
}  // namespace

// A started coroutine and its owner. Entries are held by pointer so that their addresses survive
// growth of routines_ during a step. A stopped entry is skipped at once but erased later; running
// protects the frame that is executing.
struct Scene::RoutineEntry {
    Component* owner;
    std::string name;
    Routine routine;
    bool stopped = false;
    bool running = false;
};

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : engine_(engine), buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    // From here on StartRoutine refuses new routines, even when a destructor below asks for one.
    tearingDown_ = true;
    routines_.clear();  // coroutine frames point at their components: drop them first
    registries_.clear();
    objects_.clear();  // components may unregister from systems: systems go last
    systems_.clear();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    // Numbers rise as objects are appended, so objects_ is itself in scene order and the Find
    // functions can return the first match. The returned reference stays valid when the vector
    // grows, since only the owning pointers move.
    auto obj = std::make_unique<GameObject>(*this, std::move(name), nextObject_++);
    GameObject& ref = *obj;
    objects_.push_back(std::move(obj));
    if (parent) ref.transform().SetParent(&parent->transform(), false);
    return ref;
}

// Marking at once hides the object from the Find functions, while its memory stays valid until
// FlushDestroyed. The early return keeps it from being queued twice.
void Scene::Destroy(GameObject& object) {
    if (object.destroyed()) return;
    object.MarkDestroyed();
    destroyQueue_.push_back(&object);
}

GameObject* Scene::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name() == name && o->activeInHierarchy() && !o->destroyed()) return o.get();
    return nullptr;
}

GameObject* Scene::FindIncludingInactive(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name() == name && !o->destroyed()) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag() == tag && o->activeInHierarchy() && !o->destroyed()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->tag() == tag && o->activeInHierarchy() && !o->destroyed()) out.push_back(o.get());
    return out;
}

void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> sys) {
    int order = sys->order();
    // Inserts before the first system of higher order, so equal orders keep their creation order:
    // adding order 0 to 0, 0, 5 puts it third.
    auto it =
        std::find_if(systems_.begin(), systems_.end(), [&](const SystemEntry& e) { return e.system->order() > order; });
    systems_.insert(it, SystemEntry{type, std::move(sys)});
}

// ---------------------------------------------------------------- lifecycle

void Scene::InsertSorted(std::vector<Component*>& list, Component* c) {
    auto it = std::upper_bound(list.begin(), list.end(), c, Earlier);
    list.insert(it, c);
}

void Scene::OnComponentAttached(Component& c) {
    // Must come before the registry insertion, because SceneOrder compares this number.
    c.sequence_ = nextComponent_++;
    if (c.registry_ >= 0) {
        auto slot = static_cast<size_t>(c.registry_);
        if (registries_.size() <= slot) registries_.resize(slot + 1);
        auto& list = registries_[slot];
        // Mostly a new object's component: it goes at the end.
        list.insert(std::upper_bound(list.begin(), list.end(), &c, SceneOrder), &c);
    }
    // In a scene that is not live yet, the component waits for Activate.
    if (live_ && c.gameObject().activeInHierarchy()) WakeComponent(c);
}

void Scene::ListHooks(Component& c) {
    if (!c.hooks_) return;
    // Inserting into a list under iteration would shift it: at index 3, an insertion at 1 moves
    // the current component to 4 and it would run again.
    if (iterating_) pendingLists_.push_back(&c);
    else {
        if (c.hooks_ & Component::kUpdate) InsertSorted(updateList_, &c);
        if (c.hooks_ & Component::kFixedUpdate) InsertSorted(fixedList_, &c);
        if (c.hooks_ & Component::kLateUpdate) InsertSorted(lateList_, &c);
        if (c.hooks_ & Component::kOnGUI) InsertSorted(guiList_, &c);
    }
}

void Scene::MergePending() {
    if (pendingLists_.empty()) return;
    auto pending = std::move(pendingLists_);
    pendingLists_.clear();
    for (Component* c : pending) {
        if (c->destroyed_) continue;
        if (c->hooks_ & Component::kUpdate) InsertSorted(updateList_, c);
        if (c->hooks_ & Component::kFixedUpdate) InsertSorted(fixedList_, c);
        if (c->hooks_ & Component::kLateUpdate) InsertSorted(lateList_, c);
        if (c->hooks_ & Component::kOnGUI) InsertSorted(guiList_, c);
    }
}

// Can be called repeatedly, from attaching, activating or enabling, because each step has its own
// flag. Awake runs once, even for a disabled component; OnEnable and Start also need the component
// enabled.
void Scene::WakeComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        // The flag is set before the hook, so a hook that leads back here does not run itself
        // again.
        c.awoken_ = true;
        GuardHook(c, "Awake", [&] { c.Awake(); });
    }
    // Checked after Awake, which may have disabled the component or deactivated its object.
    if (c.enabled_ && c.gameObject().activeInHierarchy() && !c.onEnableCalled_) {
        c.onEnableCalled_ = true;
        GuardHook(c, "OnEnable", [&] { c.OnEnable(); });
    }
    // startQueued_ keeps the component from entering the queue twice, for example when it is
    // disabled and enabled again before RunStarts.
    if (c.enabled_ && !c.started_ && !c.startQueued_ && c.gameObject().activeInHierarchy()) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Scene::Activate() {
    if (live_) return;
    // Set before the loop so that components attached from inside an Awake are woken straight
    // away. The loop may reach them again, which the flags in WakeComponent make harmless.
    live_ = true;
    // Index loop: Awake may create objects, which are woken as they are attached.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        for (size_t k = 0; k < o->components_.size(); ++k) WakeComponent(*o->components_[k]);
    }
}

void Scene::OnActivated(GameObject& o) {
    if (!live_) return;
    // Indexed, because a hook may add components to this object while the loop runs.
    for (size_t k = 0; k < o.components_.size(); ++k) WakeComponent(*o.components_[k]);
}

void Scene::OnDeactivated(GameObject& o) {
    if (!live_) return;
    for (auto& c : o.components_) {
        // Pairs OnDisable with an earlier OnEnable: a component that was never enabled gets
        // neither.
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            GuardHook(*c, "OnDisable", [&] { c->OnDisable(); });
        }
        // Deactivating the object ends its routines for good. Disabling just a component does not:
        // OnComponentDisabled leaves them alone and ResumeRoutines looks only at the object.
        StopAllRoutines(*c);
    }
}

void Scene::OnComponentEnabled(Component& c) {
    if (live_ && c.gameObject().activeInHierarchy()) WakeComponent(c);
}

void Scene::OnComponentDisabled(Component& c) {
    if (live_ && c.onEnableCalled_) {
        c.onEnableCalled_ = false;
        GuardHook(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Scene::RunStarts() {
    // A Start may create objects whose components queue their own Start; they run in the next
    // round of this loop, in the same call. Sorting therefore applies within a round, not across
    // rounds.
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        std::sort(queue.begin(), queue.end(), Earlier);  // Earlier is a total order: no ties to keep
        for (Component* c : queue) {
            // Cleared before the checks so that a component skipped as inactive can be queued
            // again by WakeComponent.
            c->startQueued_ = false;
            if (c->destroyed_ || c->started_) continue;
            if (!c->isActiveAndEnabled()) continue;  // queued again when enabled
            c->started_ = true;
            // Listed for its hooks only now: a level's parked cars and hidden panels never
            // start, and every pass would step over them. The lists keep their order.
            ListHooks(*c);
            GuardHook(*c, "Start", [&] { c->Start(); });
        }
    }
}

template <class F>
void Scene::ForEach(std::vector<Component*>& list, std::string_view hook, F&& f) {
    // Components started during a pass wait in pendingLists_; a nested pass would merge them
    // into the list being walked.
    CP_ASSERT(!iterating_);
    iterating_ = true;
    for (size_t i = 0; i < list.size(); ++i) {
        // State is read just before each call, so a component that an earlier hook in this pass
        // disabled is skipped in the same pass.
        Component* c = list[i];
        // isActiveAndEnabled, spelled out: a call per listed component adds up at every hook.
        if (c->started_ && !c->destroyed_ && c->enabled_ && c->object_->activeInHierarchy())
            GuardHook(*c, hook, [&] { f(c); });
    }
    iterating_ = false;
    MergePending();
}

void Scene::EarlyFrame() {
    // An index survives the insertion made when one system first requests another through
    // System<T>(); an iterator might not.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->EarlyFrame();
}

void Scene::FixedStep() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->BeginFixedStep();
    ForEach(fixedList_, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
    float dt = engine_.time().fixedDeltaTime();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FixedStep(dt);
}

void Scene::AfterFixedSteps() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->AfterFixedSteps();
}

void Scene::Update() {
    ForEach(updateList_, "Update", [](Component* c) { c->Update(); });
}
void Scene::LateUpdate() {
    ForEach(lateList_, "LateUpdate", [](Component* c) { c->LateUpdate(); });
}
void Scene::GUI() {
    ForEach(guiList_, "OnGUI", [](Component* c) { c->OnGUI(); });
}

void Scene::LateFrame() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->LateFrame();
}

// ---------------------------------------------------------------- routines

void Scene::StartRoutine(Component& owner, std::string_view name, Routine routine) {
    // Nothing of a refused routine has run, since coroutines here start suspended; its frame is
    // freed with the parameter.
    if (!routine.valid() || owner.destroyed_ || tearingDown_) return;
    // A name is unique per owner: starting it again replaces the earlier routine.
    StopRoutine(owner, name);
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = &owner;
    entry->name = std::string(name);
    entry->routine = std::move(routine);
    // The step may start further routines and so reallocate routines_; this pointer to the entry
    // stays good.
    RoutineEntry* e = entry.get();
    routines_.push_back(std::move(entry));
    e->running = true;
    // A counter rather than a flag, because a routine can start another from inside its own step.
    ++routinePassDepth_;
    StepRoutine(*e);
    --routinePassDepth_;
    e->running = false;
    // Also removes a routine that already finished in its first step.
    CleanupRoutines();
}

void Scene::StopRoutine(Component& owner, std::string_view name) {
    for (auto& e : routines_)
        if (!e->stopped && e->owner == &owner && e->name == name) e->stopped = true;
    CleanupRoutines();
}

void Scene::StopAllRoutines(Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner) e->stopped = true;
    CleanupRoutines();
}

// Turns false as soon as the routine is stopped, even while its frame still waits to be freed.
bool Scene::IsRoutineRunning(const Component& owner, std::string_view name) const {
    for (auto& e : routines_)
        if (!e->stopped && e->owner == &owner && e->name == name) return true;
    return false;
}

void Scene::CleanupRoutines() {
    // A routine may stop itself (or its owner) from inside its own step: its frame is freed only
    // once no routine step is on the stack.
    if (routinePassDepth_ > 0) return;
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->stopped && !e->running; });
}

void Scene::StepRoutine(RoutineEntry& e) {
    e.routine.Step(engine_.time().timeClock());
    // Reading the failure clears it, so it is logged once. A routine that threw has also ended,
    // and the next line marks it for removal.
    if (const char* what = e.routine.failure()) HookFailed(*e.owner, "routine " + e.name, what);
    if (e.routine.done()) e.stopped = true;
}

void Scene::ResumeRoutines() {
    // Read once, so every routine in the pass is judged against the same moment.
    double now = engine_.time().time();
    size_t n = routines_.size();  // routines started during this pass wait for the next frame
    ++routinePassDepth_;
    for (size_t i = 0; i < n; ++i) {
        // The first n indexes stay valid: new routines are appended, and nothing is erased while
        // routinePassDepth_ is above zero.
        RoutineEntry* e = routines_[i].get();
        if (e->stopped || !e->routine.Due(now)) continue;
        if (!e->owner->gameObject().activeInHierarchy()) continue;
        e->running = true;
        StepRoutine(*e);
        e->running = false;
    }
    --routinePassDepth_;
    CP_ASSERT(routinePassDepth_ >= 0);
    CleanupRoutines();
}

// ---------------------------------------------------------------- destruction

void Scene::Forget(Component* c) {
    c->destroyed_ = true;
    if (c->registry_ >= 0) std::erase(registries_[static_cast<size_t>(c->registry_)], c);
    auto drop = [c](std::vector<Component*>& v) { std::erase(v, c); };
    if (c->hooks_ & Component::kUpdate) drop(updateList_);
    if (c->hooks_ & Component::kFixedUpdate) drop(fixedList_);
    if (c->hooks_ & Component::kLateUpdate) drop(lateList_);
    if (c->hooks_ & Component::kOnGUI) drop(guiList_);
    std::erase(startQueue_, c);
    std::erase(pendingLists_, c);
    for (auto& e : routines_)
        if (e->owner == c) e->stopped = true;
}

void Scene::FlushDestroyed() {
    // OnDestroy may destroy further objects; they land in the emptied queue and are handled in the
    // next round.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* root : queue) {
            // Post-order: children die before their parents.
            std::vector<GameObject*> order;
            // Collects parents before children, then walks backwards. If A has children B and C,
            // and C has D, the order is A, C, D, B and the hooks run for B, D, C, A.
            std::vector<GameObject*> stack{root};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                order.push_back(g);
                for (Transform* t : g->transform().children()) stack.push_back(&t->gameObject());
            }
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                GameObject* g = *it;
                for (auto& c : g->components_) {
                    if (c->onEnableCalled_) {
                        c->onEnableCalled_ = false;
                        GuardHook(*c, "OnDisable", [&] { c->OnDisable(); });
                    }
                    // A component that never woke gets no OnDestroy, as it had no Awake to undo.
                    if (c->awoken_) GuardHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
                    Forget(c.get());
                }
            }
            // Unlinks the tree from a surviving parent, which would otherwise keep a pointer to a
            // freed child.
            root->transform().SetParent(nullptr, true);
            // Runs over the whole tree before anything is freed, so systems can still read each
            // object they are told about.
            for (GameObject* g : order)
                for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnObjectDestroyed(*g);
            for (GameObject* g : order) {
                auto it = std::find_if(objects_.begin(), objects_.end(),
                                       [g](const std::unique_ptr<GameObject>& p) { return p.get() == g; });
                if (it != objects_.end()) objects_.erase(it);
            }
        }
    }
    CleanupRoutines();
}

// Calls OnDestroy in scene order, without OnDisable, and frees nothing; the destructor does that.
// Setting destroyed_ prevents a second OnDestroy and makes StartRoutine refuse the component from
// then on.
void Scene::Teardown() {
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->awoken_ && !c->destroyed_) {
                GuardHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
                c->destroyed_ = true;
            }
    for (auto& e : routines_) e->stopped = true;
}

}  // namespace cp
