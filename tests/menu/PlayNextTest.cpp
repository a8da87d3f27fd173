// The main page's PLAY button: which level it opens for a table of stores, and that pressing it
// opens that level as the level buttons do.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "core/Levels.h"
#include "menu/PlayNext.h"
#include "platform/ui/Canvas.h"

namespace carpark::test {
namespace {

using StarMap = std::map<int, int>;  // k of "L<k>Stars" -> rating

StarMap Range(int first, int last, int v, StarMap m = {}) {
    for (int k = first; k <= last; ++k) m[k] = v;
    return m;
}

struct Store {
    const char* what;
    StarMap stars;
    int totalXP;
    int expected;  ///< the level number PLAY opens; -1 for none (the career page)
};

const std::vector<Store>& Stores() {
    static const std::vector<Store> t = {
        {"a new player", {}, 0, 0},
        {"one star on the first level: improve it first", {{1, 1}}, 0, 0},
        {"three stars on the first level", {{1, 3}}, 0, 1},
        {"three stars up to level 5, two on level 6", Range(1, 5, 3, {{6, 2}}), 0, 5},
        {"a gap: three stars on 1 and 3 but none on 2", {{1, 3}, {2, 0}, {3, 3}}, 0, 1},
        {"levels 1 to 6 at three stars open level 7", Range(1, 6, 3), 0, 6},
        {"levels 8 and 9 open once 1 to 6 have three stars", Range(1, 7, 3), 0, 7},
        {"stage 1 level 9 is next after level 8", Range(1, 8, 3), 0, 8},
        // "L9Stars" is stage 1 level 9's and stage 2's: three stars there finish both.
        {"stage 1 done: the first route, whatever the XP", Range(1, 9, 3), 0, 10},
        {"stage 1 done with XP for stage 2: still the route", Range(1, 9, 3), 5000, 10},
        {"stage 1 level 9 at two stars comes before the route", Range(1, 8, 3, {{9, 2}}), 600, 8},
        {"two stars on the first route: it is still first", Range(1, 9, 3, {{10, 2}}), 0, 10},
        {"three stars on route 1 open route 2", Range(1, 10, 3), 0, 11},
        {"route 7 is the last to finish", Range(1, 15, 3), 0, 16},
        {"every level at three stars", Range(1, 16, 3), 0, -1},
        // A locked level is never offered, even with stars of its own from an edited file.
        {"stage 1 level 8 locked: skipped for the route", Range(1, 5, 3, {{6, 2}, {7, 0}}), 0, 5},
        {"a rating above three from an edited file counts as done", {{1, 7}}, 0, 1},
        {"a negative rating is not done", {{1, -1}}, 0, 0},
    };
    return t;
}

struct PlayNextTest : ::testing::Test, MenuFixture {
    void Apply(const Store& s) {
        for (auto [k, v] : s.stars) prefs().SetInt(keys::LStars[static_cast<size_t>(k - 1)], v);
        prefs().SetInt(keys::TotalXP, s.totalXP);
    }
};

TEST_F(PlayNextTest, OpensTheFirstOpenLevelShortOfThreeStars) {
    for (const Store& s : Stores()) {
        SCOPED_TRACE(s.what);
        cp::Prefs p(keys::kRegistry);
        for (auto [k, v] : s.stars) p.SetInt(keys::LStars[static_cast<size_t>(k - 1)], v);
        p.SetInt(keys::TotalXP, s.totalXP);
        const LevelInfo* next = PlayNext::Next(p);
        EXPECT_EQ(next ? next->number : -1, s.expected);
    }
}

TEST_F(PlayNextTest, PressingPlayLoadsThatLevelBehindTheLoadingScreen) {
    struct Case {
        int store;  // index into Stores()
        int scene;
        std::string caption;
    };
    const Case cases[] = {{0, kCarParkScene, "STAGE 1  -  LEVEL 1"},
                          {7, kCarParkScene, "STAGE 1  -  LEVEL 9"},
                          {12, kCityScene, "STAGE 3  -  LEVEL 2"}};
    for (const Case& c : cases) {
        const Store& s = Stores()[static_cast<size_t>(c.store)];
        SCOPED_TRACE(s.what);
        built.clear();
        Apply(s);
        // A free drive picked before must not carry over into the career level.
        prefs().SetInt(keys::Joyride, 1);
        prefs().SetInt(keys::Level, 3);
        Open();
        EXPECT_EQ(TextOf("PlayNextText").text, c.caption);
        ASSERT_TRUE(Press("PlayButton"));
        EXPECT_TRUE(Obj("LoadingCanvas").GetComponent<cp::Canvas>()->enabled());
        EXPECT_EQ(prefs().GetInt(keys::Level), s.expected);
        EXPECT_EQ(prefs().GetInt(keys::Joyride), 0);
        Frames(3);
        EXPECT_EQ(engine.scenes().activeBuildIndex(), c.scene);
        EXPECT_EQ(built, std::vector<int>{c.scene});
    }
}

TEST_F(PlayNextTest, WithEveryLevelDonePlayOpensTheCareerPage) {
    Apply(Stores()[14]);
    ASSERT_EQ(Stores()[14].expected, -1);
    Open();
    EXPECT_EQ(TextOf("PlayNextText").text, "EVERY LEVEL AT THREE STARS");
    ASSERT_TRUE(Press("PlayButton"));
    Frames(3);
    EXPECT_EQ(engine.scenes().activeBuildIndex(), kMenuScene);
    EXPECT_TRUE(Obj("CareerCanvas").GetComponent<cp::Canvas>()->enabled());
    EXPECT_TRUE(built.empty());
}

TEST_F(PlayNextTest, PlayIsUnderEveryPageThatCoversTheMainPage) {
    Open();
    auto& ui = scene().System<cp::UiSystem>();
    EXPECT_EQ(ui.TapTarget(Obj("PlayButton")), &Obj("PlayButton"));
    for (const char* opener : {"SettingsButton", "CareerButton", "JoyrideButton", "GarageButton", "GoalsButton"}) {
        SCOPED_TRACE(opener);
        Open();
        ASSERT_TRUE(Press(opener));
        Frames(1);
        // A finger on PLAY's spot reaches the page in front, never the button under it.
        cp::GameObject* reached = scene().System<cp::UiSystem>().TapTarget(Obj("PlayButton"));
        EXPECT_NE(reached, &Obj("PlayButton"));
    }
}

}  // namespace
}  // namespace carpark::test
