// Desktop keys press the driving screen's buttons through the same pointer operations as a finger.
#include <gtest/gtest.h>

#include "app/KeyMap.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/KeyButtons.h"

namespace {

struct Counts {
    int down = 0, up = 0, click = 0;
};

class KeyButtonsTest : public ::testing::Test {
protected:
    cp::Engine engine;
    Counts gas, reverse, pause, resume;
    cp::KeyButtons keys{carpark::GameKeyBindings()};

    static cp::GameObject& MakeButton(cp::Scene& s, const char* name, Counts& c, cp::Vec2 at) {
        auto& o = s.CreateObject(name);
        auto& rt = o.AddComponent<cp::RectTransform>();
        rt.position = at;
        o.AddComponent<cp::Image>();
        auto& b = o.AddComponent<cp::Button>();
        b.onPointerDown.push_back([&c] { ++c.down; });
        b.onPointerUp.push_back([&c] { ++c.up; });
        b.onClick.push_back([&c] { ++c.click; });
        return o;
    }

    void SetUp() override {
        engine.log().SetEcho(false);
        engine.scenes().Register(0, "Keys", [this](cp::Scene& s) {
            MakeButton(s, "GasPedal", gas, {100, 100});
            MakeButton(s, "ReverseButton", reverse, {300, 100});
            MakeButton(s, "PauseButton", pause, {500, 100});
            MakeButton(s, "ResumeButton", resume, {700, 100});
        });
        engine.scenes().Register(1, "Other", [](cp::Scene& s) { s.CreateObject("Nothing"); });
        engine.scenes().LoadScene(0);
        engine.Frame(1.0f / 60);
    }
    cp::Scene& scene() { return *engine.activeScene(); }
};

TEST_F(KeyButtonsTest, HeldKeyHoldsThePedalLikeAFinger) {
    keys.OnKey(scene(), cp::Key::W, true);
    EXPECT_EQ(gas.down, 1);
    EXPECT_EQ(gas.up, 0);
    keys.OnKey(scene(), cp::Key::W, false);
    EXPECT_EQ(gas.up, 1);
    // A hold button is not clicked by a key, just as a held finger on a pedal is not a tap.
    EXPECT_EQ(gas.click, 0);
}

TEST_F(KeyButtonsTest, TwoKeysOnOnePedalReleaseOnlyWhenBothAreUp) {
    keys.OnKey(scene(), cp::Key::W, true);
    keys.OnKey(scene(), cp::Key::Up, true);
    EXPECT_EQ(gas.down, 1);
    keys.OnKey(scene(), cp::Key::W, false);
    EXPECT_EQ(gas.up, 0);
    keys.OnKey(scene(), cp::Key::Up, false);
    EXPECT_EQ(gas.up, 1);
    // A stray release of a key that never went down does nothing.
    keys.OnKey(scene(), cp::Key::Up, false);
    EXPECT_EQ(gas.up, 1);
}

TEST_F(KeyButtonsTest, TapKeyClicksOnce) {
    keys.OnKey(scene(), cp::Key::R, true);
    keys.OnKey(scene(), cp::Key::R, false);
    EXPECT_EQ(reverse.down, 1);
    EXPECT_EQ(reverse.up, 1);
    EXPECT_EQ(reverse.click, 1);
}

TEST_F(KeyButtonsTest, HiddenButtonsTakeNoKeysAndEscapeFindsTheShownOne) {
    scene().Find("PauseButton")->SetActive(false);
    keys.OnKey(scene(), cp::Key::Escape, true);
    EXPECT_EQ(pause.click, 0);
    EXPECT_EQ(resume.click, 1);
    scene().Find("GasPedal")->GetComponent<cp::Image>()->SetEnabled(false);
    keys.OnKey(scene(), cp::Key::W, true);
    EXPECT_EQ(gas.down, 0);
}

TEST_F(KeyButtonsTest, ACoveredButtonTakesNoKeyAsItTakesNoTap) {
    // A panel drawn over the pedal and the pause button, as the pause panel lies over the HUD.
    auto& panel = scene().CreateObject("Panel");
    auto& rt = panel.AddComponent<cp::RectTransform>();
    rt.size = {600, 300};
    panel.AddComponent<cp::Image>();
    keys.OnKey(scene(), cp::Key::W, true);
    keys.OnKey(scene(), cp::Key::W, false);
    EXPECT_EQ(gas.down + gas.up, 0);
    keys.OnKey(scene(), cp::Key::P, true);
    keys.OnKey(scene(), cp::Key::P, false);
    EXPECT_EQ(pause.click, 0);
    EXPECT_EQ(resume.click, 1) << "the uncovered one of the key's buttons";
    // A panel that draws but takes no touches covers nothing.
    panel.GetComponent<cp::Image>()->raycastTarget = false;
    keys.OnKey(scene(), cp::Key::W, true);
    EXPECT_EQ(gas.down, 1);
}

TEST_F(KeyButtonsTest, APedalKeyHeldBeforeItsButtonShowsHoldsItOnceItDoes) {
    // The pedals show only once the engine runs; a key held down before that is still a foot on it.
    cp::GameObject& pedal = *scene().Find("GasPedal");
    cp::GameObject& reverseButton = *scene().Find("ReverseButton");
    pedal.SetActive(false);
    reverseButton.SetActive(false);
    keys.OnKey(scene(), cp::Key::W, true);
    keys.OnKey(scene(), cp::Key::R, true);
    keys.Update(scene());
    EXPECT_EQ(gas.down, 0);
    pedal.SetActive(true);
    reverseButton.SetActive(true);
    keys.Update(scene());
    keys.Update(scene());
    EXPECT_EQ(gas.down, 1);
    EXPECT_EQ(reverse.click + reverse.down, 0) << "a tap key is a tap when it goes down, not later";
    keys.OnKey(scene(), cp::Key::W, false);
    EXPECT_EQ(gas.up, 1);

    // Let go before the button shows: nothing is pressed when it does.
    pedal.SetActive(false);
    keys.OnKey(scene(), cp::Key::W, true);
    keys.OnKey(scene(), cp::Key::W, false);
    pedal.SetActive(true);
    keys.Update(scene());
    EXPECT_EQ(gas.down, 1);

    // Focus lost while waiting: the key counts as up.
    pedal.SetActive(false);
    keys.OnKey(scene(), cp::Key::W, true);
    keys.ReleaseAll(&scene());
    pedal.SetActive(true);
    keys.Update(scene());
    EXPECT_EQ(gas.down, 1);
}

TEST_F(KeyButtonsTest, APedalKeyHeldThroughAReloadHoldsTheNewScenesPedal) {
    keys.OnKey(scene(), cp::Key::W, true);
    ASSERT_EQ(gas.down, 1);
    engine.scenes().LoadScene(0);
    engine.Frame(1.0f / 60);
    keys.Update(scene());
    EXPECT_EQ(gas.down, 2) << "the reloaded level's pedal";
    EXPECT_EQ(gas.up, 0) << "the old one went with its scene, untouched";
    keys.OnKey(scene(), cp::Key::W, false);
    EXPECT_EQ(gas.up, 1);
}

TEST_F(KeyButtonsTest, FocusLossReleasesHeldPedals) {
    keys.OnKey(scene(), cp::Key::W, true);
    keys.ReleaseAll(&scene());
    EXPECT_EQ(gas.up, 1);
    keys.OnKey(scene(), cp::Key::W, false);
    EXPECT_EQ(gas.up, 1);
}

TEST_F(KeyButtonsTest, PedalHeldAcrossASceneChangeIsForgottenNotTouched) {
    keys.OnKey(scene(), cp::Key::W, true);
    engine.scenes().LoadScene(1);
    engine.Frame(1.0f / 60);
    // The old pedal is gone; releasing the key must not reach it.
    keys.OnKey(scene(), cp::Key::W, false);
    keys.ReleaseAll(&scene());
    EXPECT_EQ(gas.up, 0);
}

TEST(KeyBindings, NoKeyIsBoundTwice) {
    const auto& b = carpark::GameKeyBindings();
    for (size_t i = 0; i < b.size(); ++i)
        for (size_t j = i + 1; j < b.size(); ++j) EXPECT_NE(b[i].key, b[j].key) << b[i].help << " / " << b[j].help;
    // Steering stays with the input's own axis.
    for (const auto& k : b)
        EXPECT_TRUE(k.key != cp::Key::A && k.key != cp::Key::D && k.key != cp::Key::Left && k.key != cp::Key::Right);
}

}  // namespace
