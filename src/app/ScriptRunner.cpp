/*
 * Plays a list of parsed actions in order against the engine's active scene and stops at the first
 * that fails. Each action is dispatched to a handler that answers with an empty string for success
 * or the reason for failure, and the failure text is what ends the run. Only the waits advance the
 * game; touches, keys, settings and expectations act between frames, so a script needs a wait
 * before it can see what a press led to. Objects are looked up by name afresh for each action, so
 * a scene change during a wait needs no extra handling.
 */
#include "app/ScriptRunner.h"

#include <cmath>

#include "app/KeyMap.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "platform/ui/UiSystem.h"

namespace carpark {

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

bool Near(float found, float expected) {
    float tolerance = std::max(1e-4f, 1e-5f * std::fabs(expected));
    return std::fabs(found - expected) <= tolerance;
}

}  // namespace

// The engine is held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(cp::Engine& engine, std::string file)
    : engine_(engine), file_(std::move(file)), keys_(GameKeyBindings()) {}

void ScriptRunner::Frame() {
    // Keys are updated before the engine advances, on the scene active at that moment. If the
    // frame brings in another scene, the key map first meets it on the next call.
    if (cp::Scene* scene = engine_.activeScene()) keys_.Update(*scene);
    engine_.Frame(kHeadlessFrameSeconds);
    ++frames_;
}

int ScriptRunner::Run(const std::vector<ScriptAction>& actions, std::ostream& err) {
    for (const ScriptAction& a : actions) {
        // Actions already played are not undone on a failure, and an empty list passes.
        std::string failure = Do(a);
        if (!failure.empty()) {
            err << file_ << ":" << a.line << ": " << a.source << ": " << failure << "\n";
            return 1;
        }
    }
    return 0;
}

// Keeps scene order and skips destroyed objects that are still in the scene's list. The pointers
// are borrowed from the scene, so don't hold them across a frame. No scene also gives an empty
// list, so callers check for the scene themselves when the two cases need different messages.
std::vector<cp::GameObject*> ScriptRunner::Named(const std::string& name) const {
    std::vector<cp::GameObject*> out;
    if (cp::Scene* s = engine_.activeScene())
        for (auto& o : s->objects())
            if (!o->destroyed() && o->name() == name) out.push_back(o.get());
    return out;
}

// With several objects of one name, the first shown one in scene order wins.
cp::GameObject* ScriptRunner::ShownNamed(const std::string& name) const {
    for (cp::GameObject* o : Named(name))
        if (cp::UiSystem::IsShown(*o)) return o;
    return nullptr;
}

std::string ScriptRunner::Do(const ScriptAction& a) {
    switch (a.op) {
        case ScriptOp::WaitSeconds:
        case ScriptOp::WaitFrames:
        case ScriptOp::WaitSteps: return Wait(a);
        case ScriptOp::Press:
        case ScriptOp::Down:
        case ScriptOp::Up: return Touch(a);
        case ScriptOp::Axis: engine_.input().SetVirtualAxis(a.name, a.number); return {};
        case ScriptOp::Key: PressKey(a); return {};
        // Only x is replaced; y and z keep what the input already held.
        case ScriptOp::Tilt: {
            cp::Vec3 acc = engine_.input().acceleration();
            acc.x = a.number;
            engine_.input().SetAcceleration(acc);
            return {};
        }
        case ScriptOp::Set: SetKey(a); return {};
        case ScriptOp::Expect: return ExpectKey(a);
        case ScriptOp::ExpectShown:
        case ScriptOp::ExpectHidden: return ExpectShown(a);
        case ScriptOp::ExpectText: return ExpectText(a);
    }
    // A non-empty answer here makes Run stop instead of silently skipping an action that has no
    // case above.
    return "unknown action";
}

std::string ScriptRunner::Wait(const ScriptAction& a) {
    // Seconds are rounded up to whole frames: 0.1 s runs 6, 0.11 s is about 6.6 frames and runs 7,
    // and 0 runs none. The 1e-6 keeps a quotient that lands a hair above a whole number from
    // costing an extra frame.
    if (a.op == ScriptOp::WaitSeconds) {
        // Frames of real time: a paused game still counts down a wait in seconds.
        long n = static_cast<long>(std::ceil(a.seconds / static_cast<double>(kHeadlessFrameSeconds) - 1e-6));
        for (long i = 0; i < n; ++i) Frame();
        return {};
    }
    if (a.op == ScriptOp::WaitFrames) {
        for (long i = 0; i < a.count; ++i) Frame();
        return {};
    }
    // The target is an absolute step count, because a frame may run no step or several. The wait
    // can therefore end a little past the target, and a count of 0 returns without a frame.
    long target = engine_.time().fixedStepCount() + a.count;
    long idle = 0;
    while (engine_.time().fixedStepCount() < target) {
        long before = engine_.time().fixedStepCount();
        Frame();
        // Counts consecutive frames without a step; a single step starts the count again, so a
        // slow game is not mistaken for a stopped one.
        idle = engine_.time().fixedStepCount() == before ? idle + 1 : 0;
        // The steps that did run are the count less what remains: with 50 asked and 30 still to
        // go, the message says 20.
        if (idle >= kStepWaitLimitFrames)
            return "expected " + std::to_string(a.count) + " physics steps, found " +
                   std::to_string(a.count - (target - engine_.time().fixedStepCount())) +
                   " before none ran for 10 s (time scale " + FormatFloat(engine_.time().timeScale) + ")";
    }
    return {};
}

std::string ScriptRunner::Touch(const ScriptAction& a) {
    cp::Scene* scene = engine_.activeScene();
    // Called only after the lookup failed. The scene is tested first because the later messages
    // use its name.
    auto notShown = [&](const char* verb) {
        if (!scene) return std::string("no scene is loaded");
        return Named(a.name).empty() ? std::string("cannot ") + verb + ": no object named " + Quoted(a.name) + " in scene " +
                                           Quoted(scene->name())
                                     : std::string("cannot ") + verb + ": " + Quoted(a.name) + " is not shown";
    };
    cp::GameObject* o = scene ? ShownNamed(a.name) : nullptr;
    if (a.op == ScriptOp::Up) {
        // A held control may have been hidden meanwhile; the finger still lifts.
        if (!o) {
            auto all = Named(a.name);
            // With no shown object of that name, the first one in scene order gets the release.
            if (!all.empty()) o = all.front();
        }
        if (!o) return notShown("release");
        // An object can only have been found in a loaded scene, so the scene is not null here.
        if (!scene->System<cp::UiSystem>().Up(*o))
            return "cannot release: " + Quoted(a.name) + " takes no presses (no button on it)";
        return {};
    }
    if (!o) return notShown(a.op == ScriptOp::Press ? "press" : "hold");
    auto& ui = scene->System<cp::UiSystem>();
    bool taken = a.op == ScriptOp::Press ? ui.Press(*o) : ui.Down(*o);
    if (!taken) return "cannot press: " + Quoted(a.name) + " takes no presses (no button on it)";
    return {};
}

void ScriptRunner::PressKey(const ScriptAction& a) {
    cp::Input& in = engine_.input();
    // Read before SetKey, which would otherwise make the old and new states equal and keep the
    // control from being told.
    const bool changed = in.GetKey(a.key) != a.down;
    in.SetKey(a.key, a.down);
    // As on a keyboard: the key's control gets what a finger on it would (a held key repeats nothing).
    if (cp::Scene* scene = engine_.activeScene(); changed && scene) keys_.OnKey(*scene, a.key, a.down);
}

// The type of the script's value picks the setter. Nothing is reported back, so this action always
// passes.
void ScriptRunner::SetKey(const ScriptAction& a) {
    cp::Prefs& p = engine_.prefs();
    switch (a.value.type) {
        case cp::PrefType::Int: p.SetInt(a.name, a.value.i); break;
        case cp::PrefType::Float: p.SetFloat(a.name, a.value.f); break;
        case cp::PrefType::Text: p.SetString(a.name, a.value.s); break;
    }
}

std::string ScriptRunner::ExpectKey(const ScriptAction& a) {
    cp::Prefs& p = engine_.prefs();
    cp::PrefValue found;
    // The found value takes the expected value's type, so the typed getter, the comparison and the
    // message all agree on it.
    found.type = a.value.type;
    bool same = false;
    switch (a.value.type) {
        case cp::PrefType::Int:
            found.i = p.GetInt(a.name);
            same = found.i == a.value.i;
            break;
        case cp::PrefType::Float:
            found.f = p.GetFloat(a.name);
            same = Near(found.f, a.value.f);
            break;
        case cp::PrefType::Text:
            found.s = p.GetString(a.name);
            same = found.s == a.value.s;
            break;
    }
    if (same) return {};
    // Text is quoted in the message so that an empty value or stray spaces can be seen.
    bool text = a.value.type == cp::PrefType::Text;
    return "expected " + a.name + " = " + (text ? Quoted(a.value.s) : FormatValue(a.value)) + ", found " +
           (text ? Quoted(found.s) : FormatValue(found));
}

std::string ScriptRunner::ExpectShown(const ScriptAction& a) {
    cp::Scene* scene = engine_.activeScene();
    if (!scene) return "no scene is loaded";
    const bool wantShown = a.op == ScriptOp::ExpectShown;
    // A missing object fails both expectations; otherwise a misspelt name would pass as hidden.
    if (Named(a.name).empty())
        return "expected " + Quoted(a.name) + " to be " + (wantShown ? "shown" : "hidden") +
               ", found no object of that name in scene " + Quoted(scene->name());
    // With duplicates, one shown object is enough for "shown", while "hidden" needs all of them
    // hidden.
    bool shown = ShownNamed(a.name) != nullptr;
    if (wantShown && !shown) return "expected " + Quoted(a.name) + " to be shown, found it hidden";
    if (!wantShown && shown) return "expected " + Quoted(a.name) + " to be hidden, found it shown";
    return {};
}

std::string ScriptRunner::ExpectText(const ScriptAction& a) {
    if (!engine_.activeScene()) return "no scene is loaded";
    auto all = Named(a.name);
    if (all.empty()) return "expected text " + Quoted(a.text) + ", found no object named " + Quoted(a.name);
    // The shown one first: a scene may keep a hidden copy of a label.
    if (cp::GameObject* s = ShownNamed(a.name)) all.insert(all.begin(), s);
    // The first object that carries text decides and the rest are not compared, so the shown
    // object appearing twice in the list does no harm. When nothing of that name is shown, a
    // hidden label is compared and can pass.
    for (cp::GameObject* o : all) {
        const std::string* t = nullptr;
        if (auto* c = o->GetComponent<cp::Text>()) t = &c->text;
        else if (auto* m = o->GetComponent<cp::TextMesh>()) t = &m->text;
        else if (auto* f = o->GetComponent<cp::InputField>()) t = &f->text;
        if (!t) continue;
        if (*t == a.text) return {};
        return "expected text " + Quoted(a.text) + ", found " + Quoted(*t);
    }
    return "expected text " + Quoted(a.text) + ", found that " + Quoted(a.name) + " shows no text";
}

}  // namespace carpark
