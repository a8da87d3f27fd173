// The car's body against the world: a crash as loud as the hit was hard, none for a touch, and a
// scrape only while the car slides along something it is pressed against.
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "platform/audio/Audio.h"
#include "vehicle/CarAudioHits.h"

namespace {

carpark::CarAudioHits& Hits(CarFixture& f) { return *f.car.root->GetComponent<carpark::CarAudioHits>(); }

// Sends the car at the fixture's wall, 6 m ahead, at a steady speed until it meets it.
void RunIntoWall(CarFixture& f, float speed) {
    f.car.body->MovePosition({0.0f, 0.05f, 0.0f});
    for (int i = 0; i < 150 && Hits(f).impact->playCount() == 0; ++i) {
        f.car.body->SetVelocity({0.0f, 0.0f, speed});
        f.Steps(1);
    }
}

TEST(HitSounds, ACrashIsAsLoudAsTheHitWasHard) {
    struct Case {
        float speed;  // m/s
        bool heard;
    };
    float last = 0.0f;
    for (const Case c : {Case{0.3f, false}, Case{2.0f, true}, Case{5.0f, true}, Case{9.0f, true}}) {
        CarFixture f(0, {}, {0.0f, 1.0f, 8.5f});
        f.Steps(1);
        RunIntoWall(f, c.speed);
        f.Steps(2);
        auto* impact = Hits(f).impact;
        if (!c.heard) {
            EXPECT_EQ(impact->playCount(), 0) << c.speed;
            continue;
        }
        ASSERT_EQ(impact->playCount(), 1) << c.speed << " m/s: one hit, one crash";
        EXPECT_GT(impact->volume, last) << c.speed;
        last = impact->volume;
    }
    EXPECT_FLOAT_EQ(last, 1.0f);
}

TEST(HitSounds, TheImpactVolumeRisesWithSpeedFromAQuarterToFull) {
    carpark::CarAudioHits h;
    EXPECT_EQ(h.ImpactVolume(h.quietestImpact - 0.01f), 0.0f);
    EXPECT_FLOAT_EQ(h.ImpactVolume(h.quietestImpact), 0.25f);
    EXPECT_FLOAT_EQ(h.ImpactVolume(h.loudestImpact), 1.0f);
    EXPECT_FLOAT_EQ(h.ImpactVolume(3.0f * h.loudestImpact), 1.0f);
    for (float v = h.quietestImpact; v < h.loudestImpact; v += 0.5f) EXPECT_LT(h.ImpactVolume(v), h.ImpactVolume(v + 0.5f));
}

TEST(HitSounds, AScrapeLastsWhileTheCarSlidesAlongAWallItIsPressedAgainst) {
    CarFixture f;
    // A wall along the car's right side, a hand's width from the body.
    cp::GameObject& side = f.scene().CreateObject("SideWall");
    side.SetTag("Wall");
    const float halfWidth = f.car.root->GetComponent<cp::BoxCollider>()->size().x * 0.5f;
    side.transform().SetPosition({halfWidth + 0.6f, 1.0f, 30.0f});
    side.AddComponent<cp::BoxCollider>().size = {1.0f, 2.0f, 60.0f};
    f.Steps(2);
    auto* scrape = Hits(f).scrape;

    // Rolling beside it, not touching: silence.
    for (int i = 0; i < 25; ++i) {
        f.car.body->SetVelocity({0.0f, 0.0f, 4.0f});
        f.Steps(1);
    }
    f.Frame();
    EXPECT_FALSE(scrape->isPlaying());

    // Pushed into it and sliding along: the scrape plays, loud for the speed.
    for (int i = 0; i < 50; ++i) {
        f.car.body->SetVelocity({1.0f, 0.0f, 4.0f});
        f.Steps(1);
    }
    EXPECT_TRUE(scrape->isPlaying());
    EXPECT_GT(scrape->volume, 0.5f);

    // Pressed against it but standing still: nothing slides, nothing scrapes.
    for (int i = 0; i < 50; ++i) {
        f.car.body->SetVelocity({0.3f, 0.0f, 0.0f});
        f.car.body->SetAngularVelocity({});
        f.Steps(1);
    }
    EXPECT_FALSE(scrape->isPlaying());

    // Sliding again, then away from the wall: it dies away within half a second.
    for (int i = 0; i < 25; ++i) {
        f.car.body->SetVelocity({1.0f, 0.0f, 4.0f});
        f.Steps(1);
    }
    EXPECT_TRUE(scrape->isPlaying());
    for (int i = 0; i < 25; ++i) {
        f.car.body->SetVelocity({-2.0f, 0.0f, 0.0f});
        f.Steps(1);
    }
    EXPECT_FALSE(scrape->isPlaying());
}

}  // namespace
