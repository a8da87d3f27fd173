// A hundred thousand random presses, holds and releases on whatever is shown, from the menu and
// from levels of each career scene: nothing crashes, nothing goes non-finite, and a frozen game
// (time scale 0) always has a shown button that leads out of it within a few presses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "monkey/Monkey.h"
#include "scenes/SceneList.h"

namespace carpark {
namespace {

using namespace monkey;

constexpr long kPresses = 100000;
// A frozen game must be left within this many presses (each followed by half a second of
// unscaled time, so timed panels can offer their close buttons).
constexpr int kEscapePresses = 6;

struct Start {
    const char* what;
    int level;  // -1: the menu
    uint64_t seed;
};

struct Outcome {
    long presses = 0;
    long freezes = 0;
    int worstEscape = 0;
    std::string stuck;  // the state no shown button left, if any
    std::string nonFinite;
};

void RunFrames(cp::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.Frame(kFrame);
}

bool Frozen(cp::Engine& e) { return e.time().timeScale == 0.0f; }

/// Sorting order of the canvas an element is drawn on (higher is on top).
int CanvasOrder(const cp::GameObject& o) {
    for (const cp::Transform* t = &o.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<cp::Canvas>()) return c->sortingOrder;
    return 0;
}

/// From a frozen state, presses shown buttons until the game runs again or the scene changes: as
/// a player would, first what was not on screen while the game ran, topmost panel first, then the
/// rest, each once before any twice. The presses it took, or -1 when it stayed frozen.
int Escape(cp::Engine& e, Player& player, Outcome& out, const std::set<std::string>& shownBefore) {
    const cp::Scene* frozenScene = e.activeScene();
    std::map<std::string, int> tried;
    const int limit = kEscapePresses;
    for (int n = 1; n <= limit; ++n) {
        cp::Scene* s = e.activeScene();
        auto shown = ShownWidgets(*s);
        cp::GameObject* pick = nullptr;
        auto rank = [&](cp::GameObject* o) {
            return std::make_tuple(tried[o->name()], shownBefore.count(o->name()), -CanvasOrder(*o));
        };
        for (auto* o : shown)
            if (!pick || rank(o) < rank(pick)) pick = o;
        if (pick) {
            if (const char* d = std::getenv("MONKEY_DEBUG"); d && *d == '2')
                std::printf("    %d/%d: %s (timescale %g) of %zu\n", n, limit, pick->name().c_str(), e.time().timeScale,
                            shown.size());
            ++tried[pick->name()];
            s->System<cp::UiSystem>().Press(*pick);
            ++out.presses;
            ++player.presses;
        }
        RunFrames(e, 30);
        if (!Frozen(e) || e.activeScene() != frozenScene) {
            if (std::getenv("MONKEY_DEBUG") && n > 3 && pick)
                std::printf("  left %s after %d presses, by %s\n", StateOf(e).c_str(), n, pick->name().c_str());
            return n;
        }
    }
    return -1;
}

Outcome Play(const Start& start, long presses, std::set<std::string>& states) {
    DataDir dir;
    auto e = GameOn(dir.path(), start.seed);
    if (start.level >= 0) {
        e->prefs().SetInt(keys::Level, start.level);
        e->prefs().SetInt(keys::Joyride, 0);
        e->scenes().LoadScene(SceneOfLevel(start.level));
        RunFrames(*e, 2);
    }
    Player player(start.seed);
    Outcome out;
    const cp::Scene* scene = e->activeScene();
    long frame = 0;
    std::set<std::string> shownRunning;  // on screen the last time the game ran, in this scene
    while (player.presses < presses) {
        if (!Frozen(*e)) {
            shownRunning.clear();
            for (auto* o : ShownWidgets(*e->activeScene())) shownRunning.insert(o->name());
        }
        player.Act(*e);
        if (player.Chance(0.2)) player.Steer(*e);
        RunFrames(*e, player.Chance(0.03) ? player.Uniform(30, 240) : player.Uniform(1, 4));
        frame += 1;
        if (e->activeScene() != scene) {
            scene = e->activeScene();
            player.ReleaseAll(*e);
            shownRunning.clear();
        }
        states.insert(StateOf(*e));
        if (frame % 50 == 0) {
            out.nonFinite = FirstNonFinite(*e->activeScene());
            if (!out.nonFinite.empty()) break;
        }
        // Now and then a freeze is played on (its panels are states too); the others are checked.
        if (Frozen(*e) && player.Chance(0.3)) {
            ++out.freezes;
            if (const char* d = std::getenv("MONKEY_DEBUG"); d && *d == '2')
                std::printf("  freeze after %s in %s\n", player.last.c_str(), StateOf(*e).c_str());
            const std::string at = StateOf(*e);
            player.ReleaseAll(*e);
            const int took = Escape(*e, player, out, shownRunning);
            if (took < 0) {
                out.stuck = at;
                break;
            }
            out.worstEscape = std::max(out.worstEscape, took);
            if (e->activeScene() != scene) shownRunning.clear();
            scene = e->activeScene();
            states.insert(StateOf(*e));
        }
    }
    out.presses = player.presses;
    e->Shutdown();
    return out;
}

TEST(Monkey, RandomPressesNeverCrashOrLeaveTheGameFrozen) {
    const Start starts[] = {
        {"menu", -1, 11},
        {"car park, level 0", 0, 12},
        {"lot, level 9", 9, 13},
        {"city, level 12", 12, 14},
    };
    std::set<std::string> states;
    long total = 0;
    for (const auto& s : starts) {
        SCOPED_TRACE(s.what);
        const size_t before = states.size();
        Outcome o = Play(s, kPresses / 4, states);
        total += o.presses;
        std::printf("monkey: from %s: %ld presses, %ld freezes (worst escape %d presses), %zu new states\n", s.what,
                    o.presses, o.freezes, o.worstEscape, states.size() - before);
        EXPECT_EQ(o.stuck, "") << "frozen with no shown button leading out";
        EXPECT_EQ(o.nonFinite, "");
    }
    std::set<int> scenes;
    for (const auto& st : states) scenes.insert(std::stoi(st));
    std::printf("monkey: %ld presses in all, %zu distinct states over %zu scenes\n", total, states.size(), scenes.size());
    EXPECT_GE(total, kPresses);
    EXPECT_TRUE(scenes.count(kMenuScene)) << "the walk never reached the menu";
}

}  // namespace
}  // namespace carpark
