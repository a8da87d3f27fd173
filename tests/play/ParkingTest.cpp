/*
 * Checks when a parking bay counts as filled and what that changes in the stored progress. MakeBay
 * builds a bay with four corner sensors and the objects a completion touches. A test then sets the
 * corner flags, through Cover, the trigger handlers or a moving car, and Steps lets fixed steps
 * pass so that the bay reads them. Results come back from the preference store and the pointers
 * kept in Bay. Inputs to start-up go into the store before Load.
 */
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Animator.h"
#include "play/B1.h"
#include "play/B2.h"
#include "play/B3.h"
#include "play/B4.h"
#include "play/Parkingspot.h"

namespace carpark::test {
namespace {

// Raw pointers into the loaded scene, filled while it is being built. The scene owns the objects,
// so the pointers are good only while that scene stays loaded.
struct Bay {
    Parkingspot* spot = nullptr;
    CornerSensor* corners[4] = {};
    cp::GameObject* arrow = nullptr;
    cp::GameObject* cube = nullptr;
    cp::Animator* gate = nullptr;
    cp::AudioSource* coin = nullptr;

    void Cover(bool on) {
        for (auto* c : corners) c->ParkOk = on ? 1 : 0;
    }
};

/// A bay with its four sensors as children, tagged like the bays of a level.
Bay MakeBay(cp::Scene& s, const std::string& name) {
    Bay b;
    auto& root = s.CreateObject(name);
    root.SetTag("Parkingspot");
    b.spot = &root.AddComponent<Parkingspot>();
    b.spot->b1 = &s.CreateObject(name + "b1", &root).AddComponent<B1>();
    b.spot->b2 = &s.CreateObject(name + "b2", &root).AddComponent<B2>();
    b.spot->b3 = &s.CreateObject(name + "b3", &root).AddComponent<B3>();
    b.spot->b4 = &s.CreateObject(name + "b4", &root).AddComponent<B4>();
    b.corners[0] = b.spot->b1;
    b.corners[1] = b.spot->b2;
    b.corners[2] = b.spot->b3;
    b.corners[3] = b.spot->b4;
    b.arrow = b.spot->Arrow = &s.CreateObject(name + "Arrow", &root);
    b.cube = b.spot->Cube = &s.CreateObject(name + "Cube", &root);
    b.gate = b.spot->anim = &s.CreateObject(name + "Gate", &root).AddComponent<cp::Animator>();
    auto& coin = MakeHolder<Audio_Coin>(s, name + "Coin", &Audio_Coin::coin);
    b.spot->coin = &coin;
    b.coin = coin.coin;
    return b;
}

/// Fixed steps at 50 Hz: three frames of 1/60 s hold two and a half of them.
void Steps(PlayFixture& f, int n) {
    // Load has already run a frame, so the target is counted from the present step number. At time
    // scale 1 a 1/60 s frame is shorter than a 0.02 s step and brings at most one, so the loop
    // stops exactly on target. At time scale 0 it would not end.
    long target = f.engine.time().fixedStepCount() + n;
    while (f.engine.time().fixedStepCount() < target) f.Frames(1);
}

TEST(CornerSensorTest, StayMarksExitClearsEvenWithAnotherColliderStillInside) {
    PlayFixture f;
    B1* sensor = nullptr;
    cp::BoxCollider *carA = nullptr, *carB = nullptr;
    f.Load([&](cp::Scene& s) {
        sensor = &s.CreateObject("corner").AddComponent<B1>();
        carA = &s.CreateObject("carA").AddComponent<cp::BoxCollider>();
        carB = &s.CreateObject("carB").AddComponent<cp::BoxCollider>();
    });
    EXPECT_EQ(sensor->ParkOk, 0);
    // The flag does not count colliders: two stay reports leave it at 1, not 2, and a single exit
    // takes it to 0 although carA has not left. The next stay report from carA sets it again.
    sensor->OnTriggerStay(*carA);
    sensor->OnTriggerStay(*carB);
    EXPECT_EQ(sensor->ParkOk, 1);
    sensor->OnTriggerExit(*carB);  // carA is still inside
    EXPECT_EQ(sensor->ParkOk, 0);
    sensor->OnTriggerStay(*carA);
    EXPECT_EQ(sensor->ParkOk, 1);
}

TEST(ParkingspotTest, CheckParkingNeedsEveryCornerAtExactlyOne) {
    struct Case {
        int flags[4];
        bool parked;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, true},  {{0, 1, 1, 1}, false}, {{1, 0, 1, 1}, false}, {{1, 1, 0, 1}, false},
        {{1, 1, 1, 0}, false}, {{0, 0, 0, 0}, false}, {{2, 1, 1, 1}, false},  // an occupancy flag is 0 or 1; anything else is not "occupied"
    };
    PlayFixture f;
    Bay bay;
    f.Load([&](cp::Scene& s) { bay = MakeBay(s, "P1"); });
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k) bay.corners[k]->ParkOk = c.flags[k];
        EXPECT_EQ(bay.spot->CheckParking(), c.parked) << c.flags[0] << c.flags[1] << c.flags[2] << c.flags[3];
    }
}

TEST(ParkingspotTest, CompletingPaysOnceAndMovesTheLevelOn) {
    PlayFixture f;
    // On level 3 start-up leaves the number of bays alone, so the 5 stored below is still there
    // when the bay is completed.
    f.prefs().SetInt(keys::Level, 3);
    f.prefs().SetInt(keys::Parkleft, 5);
    f.prefs().SetInt(keys::Parktimes, 41);
    f.prefs().SetInt(keys::CurrXP, 99);  // left over from the last level: start-up clears it
    f.prefs().SetInt(keys::NextP, 4);
    Bay bay;
    f.Load([&](cp::Scene& s) { bay = MakeBay(s, "P1"); });
    EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), 0);
    EXPECT_EQ(f.prefs().GetInt(keys::NextP), 0);
    EXPECT_TRUE(bay.arrow->activeSelf());

    bay.Cover(true);
    // One fixed step both marks the bay as parked and pays for it: 5 - 1 = 4 bays left, 41 + 1 =
    // 42 parkings, 0 + 15 = 15 XP.
    Steps(f, 1);
    EXPECT_EQ(bay.spot->Parked, 1);
    EXPECT_EQ(bay.spot->getXp, 0);  // paid within the same step
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 4);
    EXPECT_EQ(f.prefs().GetInt(keys::Parktimes), 42);
    EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), 15);
    EXPECT_EQ(f.prefs().GetFloat(keys::CurrXPbar), 15.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::NextP), 1);
    EXPECT_FALSE(bay.arrow->activeSelf());
    EXPECT_FALSE(bay.cube->activeSelf());
    EXPECT_EQ(bay.coin->playCount(), 1);
    EXPECT_TRUE(bay.gate->GetBool("open"));

    // Leaving and parking again changes nothing.
    bay.Cover(false);
    Steps(f, 3);
    bay.Cover(true);
    Steps(f, 3);
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 4);
    EXPECT_EQ(f.prefs().GetInt(keys::Parktimes), 42);
    EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), 15);
    EXPECT_EQ(f.prefs().GetInt(keys::NextP), 1);
    EXPECT_EQ(bay.coin->playCount(), 1);
    // A completion flips the gate, so a second one would have closed it again; finding it open
    // confirms a single completion.
    EXPECT_TRUE(bay.gate->GetBool("open"));
}

TEST(ParkingspotTest, ACornerEmptiedBetweenStayReportsDelaysTheParking) {
    PlayFixture f;
    f.prefs().SetInt(keys::Parkleft, 1);
    Bay bay;
    cp::BoxCollider *carA = nullptr, *carB = nullptr;
    f.Load([&](cp::Scene& s) {
        bay = MakeBay(s, "P1");
        carA = &s.CreateObject("carA").AddComponent<cp::BoxCollider>();
        carB = &s.CreateObject("carB").AddComponent<cp::BoxCollider>();
    });
    for (auto* c : bay.corners) c->OnTriggerStay(*carA);
    // The exit of carB zeroes a flag that carA had set, so the step below finds 1, 1, 0, 1 and the
    // bay stays unparked until carA reports again.
    bay.spot->b3->OnTriggerStay(*carB);
    bay.spot->b3->OnTriggerExit(*carB);  // carA still covers that corner
    Steps(f, 1);
    EXPECT_EQ(bay.spot->Parked, 0);
    bay.spot->b3->OnTriggerStay(*carA);
    Steps(f, 1);
    EXPECT_EQ(bay.spot->Parked, 1);
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 0);
}

TEST(ParkingspotTest, EveryBayIsWorthFifteenEvenAfterCollisionsWentNegative) {
    PlayFixture f;
    f.prefs().SetInt(keys::Parkleft, 3);
    Bay a, b, c;
    f.Load([&](cp::Scene& s) {
        a = MakeBay(s, "P1");
        b = MakeBay(s, "P2");
        c = MakeBay(s, "P3");
    });
    // Set after Load because start-up resets the XP to 0. The first bay gives -40 + 15 = -25, the
    // next two give -25 + 15 + 15 = 5, with no clamping at zero on the way.
    f.prefs().SetInt(keys::CurrXP, -40);  // wall hits during the level
    f.prefs().SetFloat(keys::CurrXPbar, -40.0f);
    a.Cover(true);
    Steps(f, 1);
    EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), -25);
    EXPECT_EQ(f.prefs().GetFloat(keys::CurrXPbar), -25.0f);
    // Two bays in the same step both count.
    b.Cover(true);
    c.Cover(true);
    Steps(f, 1);
    EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), 5);
    EXPECT_EQ(f.prefs().GetFloat(keys::CurrXPbar), 5.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::NextP), 3);
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 0);
}

TEST(ParkingspotTest, BaysLeftHasNoFloor) {
    PlayFixture f;
    f.prefs().SetInt(keys::Parkleft, 1);
    Bay a, b;
    f.Load([&](cp::Scene& s) {
        a = MakeBay(s, "P1");
        b = MakeBay(s, "P2");
    });
    a.Cover(true);
    b.Cover(true);
    // Both bays complete against a count of 1, so it ends at 1 - 2 = -1; readers of this key can
    // meet negative values.
    Steps(f, 1);
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), -1);
    EXPECT_EQ(f.prefs().GetInt(keys::Parktimes), 2);
}

TEST(ParkingspotTest, GateIsToggledNotSet) {
    PlayFixture f;
    Bay bay;
    f.Load([&](cp::Scene& s) {
        bay = MakeBay(s, "P1");
        bay.gate->SetBool("open", true);
        bay.gate->SetEnabled(false);
    });
    EXPECT_TRUE(bay.gate->enabled());  // start-up enables the animator
    bay.Cover(true);
    Steps(f, 1);
    EXPECT_FALSE(bay.gate->GetBool("open"));
}

TEST(ParkingspotTest, AHiddenBayCannotBeCompleted) {
    PlayFixture f;
    f.prefs().SetInt(keys::Parkleft, 1);
    Bay bay;
    f.Load([&](cp::Scene& s) { bay = MakeBay(s, "P1"); });
    // Hidden after Load, so start-up has already run. The four flags do get set, but an inactive
    // bay does not act on them and its counters stay put.
    bay.spot->gameObject().SetActive(false);
    bay.Cover(true);
    Steps(f, 5);
    EXPECT_EQ(bay.spot->Parked, 0);
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 1);
}

TEST(ParkingspotTest, StartUpSetsTheBaysToFillByLevel) {
    struct Case {
        int level, joyride, parkleftBefore, parkleftAfter;
    };
    // The 7 is a marker: rows that still hold it afterwards show that start-up did not write the
    // key, and rows ending in 1 or 3 show that it did.
    const Case cases[] = {
        {9, 0, 0, 3},                  // all active bays of the scene, the inactive one not counted
        {9, 1, 0, 3},  {10, 0, 7, 1},  // city levels: always the one final bay
        {16, 0, 7, 1}, {12, 1, 7, 7},  // free roam: left alone
        {3, 0, 7, 7},                  // stage 1: the stage script's business
    };
    for (const Case& c : cases) {
        PlayFixture f;
        f.prefs().SetInt(keys::Level, c.level);
        f.prefs().SetInt(keys::Joyride, c.joyride);
        f.prefs().SetInt(keys::Parkleft, c.parkleftBefore);
        f.engine.time().timeScale = 0.0f;  // left frozen by the previous scene
        f.engine.audio().volume = 0.0f;
        f.Load([&](cp::Scene& s) {
            MakeBay(s, "P1");
            MakeBay(s, "P2");
            MakeBay(s, "P3");
            // Switched off while the scene is being built, before start-up runs, so level 9 counts
            // 4 - 1 = 3 bays.
            MakeBay(s, "P4").spot->gameObject().SetActive(false);
        });
        EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), c.parkleftAfter) << "level " << c.level << " joyride " << c.joyride;
        EXPECT_EQ(f.timeScale(), 1.0f);
        EXPECT_EQ(f.volume(), 1.0f);
    }
}

TEST(ParkingspotTest, ACarDrivenOntoTheCornerVolumesParksThroughTheTriggerReports) {
    PlayFixture f;
    f.prefs().SetInt(keys::Parkleft, 1);
    Bay bay;
    cp::Rigidbody* car = nullptr;
    f.Load([&](cp::Scene& s) {
        bay = MakeBay(s, "P1");
        // The car below is 2.4 wide and 4.6 long, and the corner rows lie 4 apart. It therefore
        // touches all four volumes only while its centre is between about z = -0.5 and 0.5, which
        // at 5 m/s lasts some ten fixed steps.
        const cp::Vec3 corners[4] = {{-1, 0.5f, -2}, {1, 0.5f, -2}, {-1, 0.5f, 2}, {1, 0.5f, 2}};
        for (int k = 0; k < 4; ++k) {
            auto& box = bay.corners[k]->gameObject().AddComponent<cp::BoxCollider>();
            box.isTrigger = true;
            box.size = {0.4f, 1.0f, 0.4f};
            bay.corners[k]->transform().SetPosition(corners[k]);
        }
        auto& body = s.CreateObject("car");
        body.transform().SetPosition({0, 0.5f, -12});
        car = &body.AddComponent<cp::Rigidbody>();
        car->useGravity = false;
        car->mass = 1200.0f;
        auto& shape = body.AddComponent<cp::BoxCollider>();
        shape.size = {2.4f, 1.0f, 4.6f};
    });
    car->SetVelocity({0, 0, 5});
    // 85 steps of 0.02 s at 5 m/s take the centre from z = -12 to -3.5. The front is then at -1.2,
    // beyond the near volumes around -2 but short of the far ones, which begin at 1.8.
    Steps(f, 85);  // 8.5 m on: over the near corners only
    EXPECT_EQ(bay.spot->b1->ParkOk, 1);
    EXPECT_EQ(bay.spot->b2->ParkOk, 1);
    EXPECT_EQ(bay.spot->b3->ParkOk, 0);
    EXPECT_EQ(bay.spot->Parked, 0);
    // The far corners come within reach after roughly 30 more steps. The cap of 200 turns a bay
    // that fails to park into a failed check instead of an endless loop.
    for (int k = 0; k < 200 && bay.spot->Parked == 0; ++k) Steps(f, 1);
    EXPECT_EQ(bay.spot->Parked, 1);
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 0);
    EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), 15);
}

}  // namespace
}  // namespace carpark::test
