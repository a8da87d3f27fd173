// Health, wall hits, the loss flag, the star preview and the XP read-out.
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/PropVehicleCollision.h"

using namespace carpark;

namespace {

// Calls the collision handler directly, without a physics contact, so each call is exactly one hit
// whatever the car's speed or position.
void HitWall(CarFixture& f) {
    cp::Collision c;
    c.gameObject = f.wall;
    f.car.controls->OnCollisionEnter(c);
}

int StarsShown(CarFixture& f) {
    int n = 0;
    for (const char* s : {"Star11", "Star22", "Star33"}) n += f.Ui(s).GetComponent<cp::Image>()->enabled() ? 1 : 0;
    return n;
}

}  // namespace

// Each hit takes 20 of the 100 health, but the loss flag, the stored health and the bar follow
// only in the next physics step.
TEST(Condition, FiveWallHitsEndTheLevelInTheStepAfter) {
    CarFixture f;
    f.Steps(1);
    auto& c = *f.car.controls;
    const float expected[] = {80, 60, 40, 20, 0};
    for (float health : expected) {
        EXPECT_EQ(f.prefs().GetInt(keys::Lost), 0);
        HitWall(f);
        EXPECT_EQ(c.Healthammount, health);
        // No step after the fifth hit, so the checks below see zero health before the loss is
        // noticed.
        if (health > 0) f.Steps(1);
    }
    // Four hits at 2 XP each make -8. The fifth still shakes and vibrates, hence five of each
    // below.
    EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), -8);  // the last hit costs no XP
    EXPECT_EQ(f.prefs().GetInt(keys::Lost), 0);
    f.Steps(1);
    EXPECT_EQ(f.prefs().GetInt(keys::Lost), 1);
    EXPECT_FLOAT_EQ(f.prefs().GetFloat(keys::Health), 0.0f);
    EXPECT_FLOAT_EQ(f.screen.healthBar->fillAmount, 0.0f);
    EXPECT_EQ(f.shake->shakes.size(), 5u);
    EXPECT_EQ(f.haptics->vibrations, 5);
    const cp::ShakeRequest& s = f.shake->shakes.front();
    EXPECT_EQ(s.magnitude, 4.0f);
    EXPECT_EQ(s.roughness, 4.0f);
    EXPECT_EQ(s.fadeIn, 0.1f);
    EXPECT_EQ(s.fadeOut, 1.0f);
}

// The hit lands before any physics step has run; the first step then shows both its costs, 2 XP
// and 20 of 100 health, which leaves the bar at 0.8.
TEST(Condition, AHitAtTheStartShowsMinusTwo) {
    CarFixture f;
    HitWall(f);
    f.Steps(1);
    EXPECT_EQ(f.screen.xpText->text, "-2");
    EXPECT_FLOAT_EQ(f.screen.healthBar->fillAmount, 0.8f);
}

TEST(Condition, OnlyWallsCost) {
    CarFixture f;
    cp::Collision c;
    c.gameObject = &f.Ui("Ground");
    f.car.controls->OnCollisionEnter(c);
    EXPECT_EQ(f.car.controls->Healthammount, 100.0f);
    EXPECT_TRUE(f.shake->shakes.empty());
}

TEST(Condition, JoyrideShakesButCostsNothingAndHidesStarsAndXp) {
    CarFixture f(0, [](cp::Prefs& p) { p.SetInt(keys::Joyride, 1); });
    f.Steps(1);
    HitWall(f);
    f.Steps(1);
    EXPECT_EQ(f.car.controls->Healthammount, 100.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), 0);
    EXPECT_EQ(f.shake->shakes.size(), 1u);
    EXPECT_EQ(f.haptics->vibrations, 1);
    EXPECT_EQ(StarsShown(f), 0);
    EXPECT_EQ(f.screen.xpText->text, "");
}

TEST(Condition, VibrationOffStillShakes) {
    // The stored value 1 switches vibration off, not on.
    CarFixture f(0, [](cp::Prefs& p) { p.SetInt(keys::Vibration, 1); });
    HitWall(f);
    EXPECT_EQ(f.haptics->vibrations, 0);
    EXPECT_EQ(f.shake->shakes.size(), 1u);
}

TEST(Condition, StarPreviewFromTimeLeftAndTheLastStoredHealth) {
    struct Case {
        int timeLeft;
        float health;
        int stars;
    };
    CarFixture f;
    // The table fits two stars for health of at least 60 and one for more than 100 seconds left:
    // 500 s with 60 gives 3, 100 s with full health gives 2, 120 s with 40 gives 1, and 50 s with
    // 59.9 gives none.
    for (const Case c : {Case{101, 100, 3}, Case{100, 100, 2}, Case{120, 40, 1}, Case{50, 59.9f, 0}, Case{500, 60, 3}}) {
        SCOPED_TRACE(::testing::Message() << c.timeLeft << " s, health " << c.health);
        f.prefs().SetInt(keys::Tleft, c.timeLeft);
        f.car.controls->Healthammount = c.health;
        f.Steps(1);  // stores the health the next preview uses
        f.Steps(1);
        EXPECT_EQ(StarsShown(f), c.stars);
    }
}

TEST(Condition, ThePreviewReactsToAHitOneStepLate) {
    CarFixture f(0, [](cp::Prefs& p) { p.SetInt(keys::Tleft, 50); });
    f.Steps(2);
    // With 50 s left there is no star for time, so health alone decides: 60 earns two stars and
    // the 40 left after the hit earns none. The first step after the hit still previews from the
    // stored 60 and the second sees 40.
    f.car.controls->Healthammount = 60;
    f.Steps(2);
    ASSERT_EQ(StarsShown(f), 2);
    HitWall(f);
    f.Steps(1);
    EXPECT_EQ(StarsShown(f), 2);
    f.Steps(1);
    EXPECT_EQ(StarsShown(f), 0);
}

TEST(Condition, HealthUsageTakesOnlyWhatIsThere) {
    CarFixture f;
    auto& c = *f.car.controls;
    c.HealthUsage(30);
    EXPECT_EQ(c.Healthammount, 70.0f);
    // A request for more than is left is refused whole: 71 from 70 leaves 70, not 0.
    c.HealthUsage(71);
    EXPECT_EQ(c.Healthammount, 70.0f);
    EXPECT_FLOAT_EQ(c.HealthNormalized(), 0.7f);
}

TEST(Condition, AParkedCarBumpedByThePlayerPutsItsHazardsOn) {
    CarFixture f;
    cp::GameObject& prop = f.scene().CreateObject("ParkedVan");
    auto& hazard = prop.AddComponent<cp::Light>();
    hazard.SetEnabled(false);
    auto& pvc = prop.AddComponent<PropVehicleCollision>();
    pvc.Hazards = {&hazard};
    cp::Collision byWall;
    byWall.gameObject = f.wall;
    pvc.OnCollisionEnter(byWall);
    EXPECT_FALSE(hazard.enabled());
    cp::Collision byPlayer;
    byPlayer.gameObject = f.car.root;
    pvc.OnCollisionEnter(byPlayer);
    EXPECT_TRUE(hazard.enabled());
    // A second bump must leave the lights on, which a toggle would not.
    pvc.OnCollisionEnter(byPlayer);
    EXPECT_TRUE(hazard.enabled());
}
