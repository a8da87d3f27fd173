#include "platform/window/KeyButtons.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UiSystem.h"

namespace cp {

void KeyButtons::SetBindings(Scene* scene, std::vector<KeyBinding> bindings) {
    ReleaseAll(scene);
    bindings_ = std::move(bindings);
}

const KeyBinding* KeyButtons::Find(Key k) const {
    for (const auto& b : bindings_)
        if (b.key == k) return &b;
    return nullptr;
}

GameObject* KeyButtons::TargetOf(Scene& scene, const KeyBinding& b) const {
    UiSystem& ui = scene.System<UiSystem>();
    for (std::string_view name : b.buttons) {
        GameObject* o = scene.Find(name);
        if (!o) continue;
        // Only what a finger on the control would reach: a panel over it takes the key.
        GameObject* t = ui.TapTarget(*o);
        if (t && (t == o || o->transform().IsChildOf(t->transform()))) return t;
    }
    return nullptr;
}

bool KeyButtons::Reaches(Scene& scene, Key key) const {
    const KeyBinding* b = Find(key);
    return b && !scene.engine().input().textEditing() && TargetOf(scene, *b) != nullptr;
}

bool KeyButtons::Alive(Scene& scene, GameObject* o) const {
    for (auto& obj : scene.objects())
        if (obj.get() == o) return !obj->destroyed();
    return false;
}

void KeyButtons::Forget(Scene* scene) {
    // Objects of another scene are gone with it: drop them without a release. The keys are still
    // down, so they wait for their buttons in the new scene.
    if (scene != scene_) {
        for (const Held& h : held_)
            if (std::find(waiting_.begin(), waiting_.end(), h.key) == waiting_.end()) waiting_.push_back(h.key);
        held_.clear();
        scene_ = scene;
    }
}

void KeyButtons::Hold(Scene& scene, Key key, GameObject& target) {
    // Two keys on one pedal: the first press holds it, the last release lets go.
    bool already = std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.target == &target; });
    held_.push_back({key, &target});
    if (!already) scene.System<UiSystem>().Down(target);
}

void KeyButtons::Update(Scene& scene) {
    Forget(&scene);
    if (waiting_.empty() || scene.engine().input().textEditing()) return;
    for (size_t i = 0; i < waiting_.size();) {
        const Key key = waiting_[i];
        const KeyBinding* b = Find(key);
        GameObject* target = b ? TargetOf(scene, *b) : nullptr;
        if (!target) {
            ++i;
            continue;
        }
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
        Hold(scene, key, *target);
    }
}

void KeyButtons::OnKey(Scene& scene, Key key, bool down) {
    Forget(&scene);
    const KeyBinding* b = Find(key);
    if (!b) return;
    UiSystem& ui = scene.System<UiSystem>();
    if (down) {
        // Keys typed into a text field are the field's (Enter ends the edit there), never a button's.
        if (scene.engine().input().textEditing()) return;
        if (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.key == key; })) return;
        if (std::find(waiting_.begin(), waiting_.end(), key) != waiting_.end()) return;
        GameObject* target = TargetOf(scene, *b);
        if (!target) {
            if (b->hold) waiting_.push_back(key);
            return;
        }
        if (!b->hold) {
            ui.Press(*target);
            return;
        }
        Hold(scene, key, *target);
        return;
    }
    std::erase(waiting_, key);
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == key; });
    if (it == held_.end()) return;
    GameObject* target = it->target;
    held_.erase(it);
    bool stillHeld = std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.target == target; });
    if (!stillHeld && Alive(scene, target)) ui.Up(*target);
}

void KeyButtons::ReleaseAll(Scene* scene) {
    Forget(scene);
    waiting_.clear();
    if (!scene) return;
    std::vector<Held> held;
    held.swap(held_);
    UiSystem& ui = scene->System<UiSystem>();
    std::vector<GameObject*> done;
    for (const Held& h : held) {
        if (std::find(done.begin(), done.end(), h.target) != done.end()) continue;
        done.push_back(h.target);
        if (Alive(*scene, h.target)) ui.Up(*h.target);
    }
}

}  // namespace cp
