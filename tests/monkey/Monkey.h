#pragma once
// A seeded random player for the long tests: it presses, holds and releases whatever widgets are
// shown, types into shown text fields, steers and tilts, and reports what it saw.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasFrame.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/TempDir.h"

namespace carpark::monkey {

inline constexpr float kFrame = 1.0f / 60.0f;

/// A fresh data directory, removed at the end.
using DataDir = TempDir;

/// The game's own engine (store, config, offline services, every scene) on `dir`, at the menu.
inline std::unique_ptr<cp::Engine> GameOn(const std::filesystem::path& dir, unsigned long long seed) {
    Options o;
    o.headless = true;
    o.dataDir = dir.string();
    o.seed = seed;
    auto e = MakeGameEngine(o, true);
    e->log().SetEcho(false);
    e->scenes().LoadScene(0);
    e->Frame(kFrame);
    return e;
}

inline bool HasHandler(const cp::GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<cp::PointerHandler*>(c.get())) return true;
    return false;
}

/// Every shown object a finger could act on, in scene order: not one a dialog or panel covers
/// (what a finger on its middle would press is the object itself, or a part of it).
inline std::vector<cp::GameObject*> ShownWidgets(const cp::Scene& s) {
    std::vector<cp::GameObject*> out;
    const auto* ui = s.FindSystem<cp::UiSystem>();
    // The touchable rectangles once, topmost last, rather than a hit test per widget.
    struct Hit {
        cp::Rect rect;
        const cp::GameObject* object;
    };
    std::vector<Hit> hits;
    const cp::CanvasFrame frame = ui ? ui->frame() : cp::CanvasFrame{};
    if (ui)
        for (const cp::Graphic* g : ui->DrawList())
            if (auto* rt = g->gameObject().GetComponent<cp::RectTransform>(); g->raycastTarget && rt)
                hits.push_back({rt->WorldRect(frame), &g->gameObject()});
    auto reached = [&](const cp::GameObject& o) {
        auto* rt = o.GetComponent<cp::RectTransform>();
        if (!ui || !rt) return true;
        const cp::Vec2 c = rt->WorldRect(frame).center();
        for (auto it = hits.rbegin(); it != hits.rend(); ++it)
            if (it->rect.Contains(c)) {
                // The topmost there: the widget, a part of it, or something without a handler of
                // its own that passes the press up to the widget.
                for (const cp::Transform* t = &it->object->transform(); t; t = t->parent()) {
                    if (&t->gameObject() == &o) return true;
                    if (HasHandler(t->gameObject())) return false;
                }
                return false;
            }
        return false;
    };
    for (const auto& o : s.objects())
        if (!o->destroyed() && HasHandler(*o) && cp::UiSystem::IsShown(*o) && reached(*o)) out.push_back(o.get());
    return out;
}

inline bool CanvasShown(const cp::GameObject& o) {
    if (!o.activeInHierarchy() || o.destroyed()) return false;
    for (const cp::Transform* t = &o.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<cp::Canvas>(); c && !c->enabled()) return false;
    return true;
}

/// The scene and the panels (shown canvases) on screen: one state of the game as a player sees it.
inline std::string StateOf(const cp::Engine& e) {
    const cp::Scene* s = e.activeScene();
    if (!s) return "none";
    std::string out = std::to_string(s->buildIndex()) + ":";
    std::vector<std::string> panels;
    for (const auto& o : s->objects())
        if (o->GetComponent<cp::Canvas>() && CanvasShown(*o)) panels.push_back(o->name());
    std::sort(panels.begin(), panels.end());
    for (const auto& p : panels) out += p + ",";
    return out;
}

inline bool Finite(cp::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// The first object whose transform or body holds a value that is not finite; empty when none.
inline std::string FirstNonFinite(const cp::Scene& s) {
    for (const auto& o : s.objects()) {
        if (o->destroyed()) continue;
        const cp::Transform& t = o->transform();
        const cp::Quat q = t.rotation();
        if (!Finite(t.position()) || !Finite(t.lossyScale()) || !std::isfinite(q.x) || !std::isfinite(q.y) ||
            !std::isfinite(q.z) || !std::isfinite(q.w))
            return o->name() + " (transform)";
        if (auto* rb = o->GetComponent<cp::Rigidbody>(); rb && (!Finite(rb->velocity()) || !Finite(rb->angularVelocity())))
            return o->name() + " (body velocity)";
    }
    return {};
}

/// Every stored key of the registry holds its registered type; the first that does not, or empty.
inline std::string FirstMistypedKey(const cp::Prefs& p) {
    for (const auto& d : keys::kRegistry)
        if (auto v = p.Get(d.name); v && v->type != d.type) return std::string(d.name);
    return {};
}

/// The random finger. Holds are kept by object name and released in whatever scene is current,
/// so a held object that went with its scene is never touched again.
class Player {
public:
    explicit Player(uint64_t seed) : rng_(seed) {}

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    /// One random act on the shown widgets; true when it reached a widget.
    bool Act(cp::Engine& e) {
        cp::Scene* s = e.activeScene();
        if (!s) return false;
        auto& ui = s->System<cp::UiSystem>();
        if (!held_.empty() && Chance(0.3)) {
            ReleaseOne(e);
            return true;
        }
        auto shown = ShownWidgets(*s);
        if (shown.empty()) return false;
        cp::GameObject* o = Pick(shown, s->buildIndex());
        last = o->name();
        if (auto* field = o->GetComponent<cp::InputField>()) {
            ui.Press(*o);
            field->Type(RandomText());
            if (Chance(0.5)) field->Backspace();
            field->EndEdit();
            ++presses;
            return true;
        }
        const int kind = Uniform(0, 9);
        if (kind < 6) {
            if (ui.Press(*o)) ++presses;
        } else if (ui.Down(*o)) {
            ++presses;
            held_.push_back({o->name(), s});
        }
        return true;
    }

    /// Steering and tilt, as a thumb and a phone would give them.
    void Steer(cp::Engine& e) {
        e.input().SetVirtualAxis("Horizontal", Chance(0.3) ? 0.0f : Real(-1.0f, 1.0f));
        e.input().SetAcceleration({Real(-0.6f, 0.6f), -1.0f, 0.0f});
    }

    void ReleaseOne(cp::Engine& e) {
        if (held_.empty()) return;
        const size_t i = static_cast<size_t>(Uniform(0, static_cast<int>(held_.size()) - 1));
        Hold h = held_[i];
        held_.erase(held_.begin() + static_cast<long>(i));
        cp::Scene* s = e.activeScene();
        if (!s || s != h.scene) return;  // its scene is gone, and the press with it
        if (cp::GameObject* o = s->FindIncludingInactive(h.name)) s->System<cp::UiSystem>().Up(*o);
    }
    void ReleaseAll(cp::Engine& e) {
        while (!held_.empty()) ReleaseOne(e);
    }
    size_t heldCount() const { return held_.size(); }

    long presses = 0;
    std::string last;  ///< the widget of the latest act

private:
    struct Hold {
        std::string name;
        const cp::Scene* scene;
    };
    // Widgets pressed less often in this scene are likelier: the walk reaches deep pages (a
    // level's start button behind the stage list) instead of circling the first one.
    cp::GameObject* Pick(const std::vector<cp::GameObject*>& shown, int scene) {
        std::vector<double> w;
        w.reserve(shown.size());
        for (auto* o : shown) w.push_back(1.0 / (1.0 + static_cast<double>(pressed_[{scene, o->name()}])));
        std::discrete_distribution<size_t> d(w.begin(), w.end());
        cp::GameObject* o = shown[d(rng_)];
        ++pressed_[{scene, o->name()}];
        return o;
    }
    std::string RandomText() {
        static const std::string pieces[] = {"AB 12", "", " ", "ÄÖÜ", "\"", "\\", "%s%n", "\n", "🚗", "XYZ-999"};
        std::string t;
        const int n = Uniform(0, 4);
        for (int i = 0; i < n; ++i) t += pieces[static_cast<size_t>(Uniform(0, 9))];
        if (Chance(0.05)) t += std::string(static_cast<size_t>(Uniform(100, 5000)), 'W');
        return t;
    }

    std::mt19937_64 rng_;
    std::vector<Hold> held_;
    std::map<std::pair<int, std::string>, long> pressed_;
};

/// VmHWM and VmRSS of this process in kB (0 when unknown).
struct Memory {
    long peakKb = 0;
    long rssKb = 0;
};
inline Memory ReadMemory() {
    Memory m;
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) m.peakKb = std::stol(line.substr(6));
        if (line.rfind("VmRSS:", 0) == 0) m.rssKb = std::stol(line.substr(6));
    }
    return m;
}

}  // namespace carpark::monkey
