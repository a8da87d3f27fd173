/*
 * Checks that the tutorial overlay keeps level 0 frozen and silent while its pages are stepped
 * through, and releases the game when it is closed. BuildOverlay surrounds the overlay with
 * components that resume the game as they start, so the freeze has to win against them. It hands
 * back an Overlay of pointers into that scene, through which the tests call the tutorial's button
 * methods and then read the shown page, the time scale and the volume.
 */
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "play/B1.h"
#include "play/B2.h"
#include "play/B3.h"
#include "play/B4.h"
#include "play/Parkingspot.h"
#include "play/RestartCurrentScene.h"
#include "play/StageOne.h"
#include "play/Tutorial.h"

namespace carpark::test {
namespace {

/// Stands in for the car's controls, which resume the game in their start-up.
class ResumesOnStart : public cp::Component {
public:
    // Writes the same two values that the tutorial's freeze sets to zero, so a freeze made before
    // this runs would be overwritten.
    void Start() override {
        time().timeScale = 1.0f;
        engine().audio().volume = 1.0f;
    }
};

struct Overlay {  // NOLINT(bugprone-reserved-identifier): the array member's implicit copy, not our name
    Tutorial* tutorial = nullptr;
    cp::GameObject* root = nullptr;
    std::vector<cp::Image*> menu;
    std::vector<cp::Image*> pages[5];

    /// Which page is shown (1..5), 0 for none, -1 when more than one is.
    int Page() const {
        // A page counts as shown when at least one of its images is enabled. With pages 2 and 4
        // on, k = 1 gives 2 and k = 3 turns that into -1; a further page keeps it at -1, since -1
        // also tests as true.
        int shown = 0;
        for (int k = 0; k < 5; ++k)
            if (CountEnabled(pages[k]) > 0) shown = shown ? -1 : k + 1;
        return shown;
    }
};

/// A bay, which resumes the game when it starts.
void AddBay(cp::Scene& s, const std::string& name) {
    auto& p = s.CreateObject(name).AddComponent<Parkingspot>();
    p.b1 = &p.gameObject().AddComponent<B1>();
    p.b2 = &p.gameObject().AddComponent<B2>();
    p.b3 = &p.gameObject().AddComponent<B3>();
    p.b4 = &p.gameObject().AddComponent<B4>();
}

Overlay BuildOverlay(cp::Scene& s) {
    Overlay o;
    // Everything else that starts with the level and resumes the game: before and after the
    // overlay in scene order, so the order of creation cannot be what makes it work.
    auto& stage = s.CreateObject("Stage").AddComponent<StageOne>();
    AddBay(s, "P1");
    stage.P1 = s.FindIncludingInactive("P1");
    s.CreateObject("Replay").AddComponent<RestartCurrentScene>();
    o.root = &s.CreateObject("TutorialOverlay");
    o.tutorial = &o.root->AddComponent<Tutorial>();
    o.tutorial->TutorialSelf = o.root;
    // The vectors are copied but hold the same image pointers, so the Overlay sees what the
    // tutorial enables or disables.
    o.menu = o.tutorial->menu = MakeImages(s, "TutorialFrame", 2);
    std::vector<cp::Image*>* fields[5] = {&o.tutorial->tutorial1, &o.tutorial->tutorial2, &o.tutorial->tutorial3,
                                          &o.tutorial->tutorial4, &o.tutorial->tutorial5};
    for (int k = 0; k < 5; ++k) o.pages[k] = *fields[k] = MakeImages(s, "Page" + std::to_string(k + 1) + "_", 2);
    AddBay(s, "P2");
    stage.P2 = s.FindIncludingInactive("P2");
    stage.Tutorial = o.root;
    s.CreateObject("Controls").AddComponent<ResumesOnStart>();
    return o;
}

TEST(TutorialTest, LevelZeroStartsFrozenAndSilentOnPageOne) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 0);
    Overlay o;
    f.Load([&](cp::Scene& s) { o = BuildOverlay(s); });
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_EQ(f.volume(), 0.0f);
    EXPECT_TRUE(o.root->activeSelf());
    EXPECT_EQ(CountEnabled(o.menu), 2);
    EXPECT_EQ(o.Page(), 1);
    EXPECT_EQ(o.tutorial->time, 0);
    long steps = f.engine.time().fixedStepCount();
    f.Seconds(3);
    EXPECT_EQ(f.engine.time().fixedStepCount(), steps);
}

TEST(TutorialTest, PagesAdvanceOnlyInStepAndTheLastButtonStartsTheGame) {
    PlayFixture f;
    Overlay o;
    // No level is stored here, so the test relies on an unset level starting the tutorial as level
    // 0 does.
    f.Load([&](cp::Scene& s) { o = BuildOverlay(s); });
    o.tutorial->Next3();  // the page-3 button while page 1 shows
    o.tutorial->Next2();
    o.tutorial->Next4();
    EXPECT_EQ(o.Page(), 1);
    EXPECT_EQ(o.tutorial->nxt, 0);

    o.tutorial->Next1();
    EXPECT_EQ(o.Page(), 2);
    o.tutorial->Next1();  // pressed twice: still page 2
    EXPECT_EQ(o.Page(), 2);
    o.tutorial->Next2();
    EXPECT_EQ(o.Page(), 3);
    o.tutorial->Next3();
    EXPECT_EQ(o.Page(), 4);
    o.tutorial->Next4();
    EXPECT_EQ(o.Page(), 5);
    // Reaching page 5 resumes nothing by itself; the freeze lasts until STartOK.
    EXPECT_EQ(o.tutorial->nxt, 0);
    EXPECT_EQ(f.timeScale(), 0.0f);

    o.tutorial->STartOK();
    EXPECT_EQ(o.Page(), 0);
    EXPECT_EQ(CountEnabled(o.menu), 0);
    EXPECT_EQ(o.tutorial->time, 1);
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.volume(), 1.0f);
}

TEST(TutorialTest, CloseFromPageTwoHidesEverythingAndStartsTheGame) {
    PlayFixture f;
    Overlay o;
    f.Load([&](cp::Scene& s) { o = BuildOverlay(s); });
    o.tutorial->Next1();
    o.tutorial->Close();
    EXPECT_EQ(o.Page(), 0);
    EXPECT_EQ(CountEnabled(o.menu), 0);
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.volume(), 1.0f);
    // Counted after closing, so growth shows that physics really steps again, not just that the
    // time scale was written.
    long steps = f.engine.time().fixedStepCount();
    f.Seconds(1);
    EXPECT_GT(f.engine.time().fixedStepCount(), steps);
}

TEST(TutorialTest, ReplayingLevelZeroShowsPageOneAgain) {
    PlayFixture f;
    Overlay o;
    f.Load([&](cp::Scene& s) { o = BuildOverlay(s); });
    o.tutorial->Next1();
    o.tutorial->Next2();
    o.tutorial->Close();
    // The load needs the following frame to take effect. The builder then runs again and refills
    // `o`, whose earlier pointers belong to the replaced scene.
    f.engine.scenes().LoadScene(0);
    f.Frames(1);
    EXPECT_EQ(o.Page(), 1);
    EXPECT_EQ(o.tutorial->nxt, 0);
    EXPECT_EQ(f.timeScale(), 0.0f);
}

TEST(TutorialTest, OtherLevelsNeverShowTheOverlayAndRun) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 3);
    // Frozen and silent beforehand, so the 1.0 values below must come from the level's start-up
    // and not from defaults.
    f.engine.time().timeScale = 0.0f;
    f.engine.audio().volume = 0.0f;
    Overlay o;
    f.Load([&](cp::Scene& s) { o = BuildOverlay(s); });
    EXPECT_FALSE(o.root->activeSelf());
    EXPECT_EQ(o.tutorial->time, 1);
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.volume(), 1.0f);
}

}  // namespace
}  // namespace carpark::test
