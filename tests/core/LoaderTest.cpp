// The loading screens: the percentage, and the order of panels and text in the two loaders.
#include <gtest/gtest.h>

#include <memory>

#include "core/Keys.h"
#include "core/LoadScreen.h"
#include "menu/Settings.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace carpark {
namespace {

// The text is progress divided by 0.9 and capped: 0.45 gives 50%, and 1.0 stays at 100% instead of
// passing it.
TEST(LoadPercent, ProgressIsShownAsAShareOfNinetyPercent) {
    struct Case {
        float progress;
        const char* text;
    } cases[] = {{0.0f, "0%"}, {0.45f, "50%"}, {0.9f, "100%"}, {1.0f, "100%"}, {0.09f, "10%"}};
    for (auto& c : cases) EXPECT_EQ(LoadPercentText(c.progress), c.text) << c.progress;
}

/// A loading panel that notes the percentage text at the moment it is shown.
class ProbeCanvas : public cp::Canvas {
public:
    cp::Text* watched = nullptr;
    // The starting text matches none of the values the tests expect, so a panel that was never
    // enabled can't pass by accident.
    std::string seenWhenShown = "(never shown)";
    void OnEnable() override {
        if (watched) seenWhenShown = watched->text;
    }
};

// Runs an engine with a start scene holding one of the two loaders, plus a scene 1 to load. The
// pointers are filled when scene 0 is built; only the chosen loader's pointer is set, the other
// stays null.
struct LoaderFixture {
    cp::Engine engine;
    ProbeCanvas* panel = nullptr;
    cp::Text* text = nullptr;
    Settings* menu = nullptr;
    LoadScreen* levelLoader = nullptr;

    explicit LoaderFixture(bool asMenu) {
        engine.log().SetEcho(false);
        engine.SetPrefs(std::make_unique<cp::Prefs>(keys::kRegistry));
        // The builder keeps this fixture's address, so the fixture must not be copied or moved
        // after construction.
        engine.scenes().Register(0, "Start", [this, asMenu](cp::Scene& s) {
            auto& canvas = s.CreateObject("LoadingCanvas");
            panel = &canvas.AddComponent<ProbeCanvas>();
            text = &s.CreateObject("LoadText", &canvas).AddComponent<cp::Text>();
            text->text = "before";
            panel->watched = text;
            auto& root = s.CreateObject("Loader");
            if (asMenu) {
                menu = &root.AddComponent<Settings>();
                menu->LoadScreen = {panel};
            } else {
                levelLoader = &root.AddComponent<LoadScreen>();
                levelLoader->LoadScreenC = {panel};
            }
        });
        engine.scenes().Register(1, "Next", [](cp::Scene& s) { s.CreateObject("NextSceneMarker"); });
        engine.scenes().LoadScene(0);
        engine.Frame(1 / 60.0f);  // starts: the loaders hide their panels
    }
};

// Follows one load step by step: "0%" is written before the panel is enabled, the first frame
// brings "100%", and the second makes the new scene active.
TEST(Loader, TheMenuWritesItsFirstPercentageBeforeItShowsItsPanels) {
    LoaderFixture f(true);
    ASSERT_FALSE(f.panel->enabled());
    f.menu->LoadLevel(1);
    EXPECT_EQ(f.panel->seenWhenShown, "0%");
    EXPECT_TRUE(f.panel->enabled());
    f.engine.Frame(1 / 60.0f);
    EXPECT_EQ(f.text->text, "100%");  // built: progress 0.9
    f.engine.Frame(1 / 60.0f);
    EXPECT_NE(f.engine.activeScene()->Find("NextSceneMarker"), nullptr);
}

// The opposite order to the menu: the panel still sees the old text when it is enabled. No frame
// runs before the last check, so "0%" must be written within LoadLevel itself.
TEST(Loader, ALevelSceneShowsItsPanelsFirstThenThePercentageInTheSameFrame) {
    LoaderFixture f(false);
    ASSERT_FALSE(f.panel->enabled());
    f.levelLoader->LoadLevel(1);
    EXPECT_EQ(f.panel->seenWhenShown, "before");
    EXPECT_EQ(f.text->text, "0%");
}

// Index 42 is not registered. The panel is shown before the load is found to be impossible, so it
// stays up over the old text.
TEST(Loader, AMissingBuildIndexEndsTheRoutineWithoutWritingTheText) {
    LoaderFixture f(true);
    f.menu->LoadLevel(42);
    EXPECT_EQ(f.text->text, "before");
    EXPECT_TRUE(f.panel->enabled());  // the panels stay shown; nothing else happens
    // Several frames, so that a routine still waiting would have time to write a percentage or
    // change the scene.
    for (int i = 0; i < 5; ++i) f.engine.Frame(1 / 60.0f);
    EXPECT_EQ(f.text->text, "before");
    EXPECT_EQ(f.engine.activeScene()->buildIndex(), 0);
}

// A pause is imitated with time scale and volume at 0. Both must be back at 1 as soon as LoadLevel
// returns, before any frame runs, and the load must still finish in two frames.
TEST(Loader, LeavingAPausedLevelRestoresTimeScaleAndVolumeFirst) {
    LoaderFixture f(false);
    f.engine.time().timeScale = 0.0f;
    f.engine.audio().volume = 0.0f;
    f.levelLoader->LoadLevel(1);
    EXPECT_EQ(f.engine.time().timeScale, 1.0f);
    EXPECT_EQ(f.engine.audio().volume, 1.0f);
    f.engine.Frame(1 / 60.0f);
    f.engine.Frame(1 / 60.0f);
    EXPECT_EQ(f.engine.activeScene()->buildIndex(), 1);
}

}  // namespace
}  // namespace carpark
