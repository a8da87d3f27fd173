// The per-wheel skid effect and the camera shake.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/render/Render.h"
#include "platform/services/LocalCameraShake.h"
#include "platform/services/WheelEffects.h"

using namespace cp;
using namespace phys_test;

namespace {

// Checks a wheel's skid smoke, trail and sound on a simulated car, then the camera shake. Skid
// puts a WheelEffects and a looping AudioSource on one wheel and lets the car settle; the tests
// then call the effect by hand and run frames between calls so that contacts and ages move on. The
// shake tests drive LocalCameraShake once through an engine with two cameras and once directly
// through Tick.
struct Skid {
    Chassis car;
    WheelEffects* fx = nullptr;
    AudioSource* sound = nullptr;
    std::unique_ptr<EngineFixture> f;
    Skid() {
        f = std::make_unique<EngineFixture>([this](Scene& s) {
            Ground(s);
            car = MakeChassis(s, {0, 0.6f, 0});
            auto& w = car.wheels[2]->gameObject();
            fx = &w.AddComponent<WheelEffects>();
            fx->wheel = car.wheels[2];
            sound = &w.AddComponent<AudioSource>();
            sound->loop = true;
            fx->skidSound = sound;
        });
        // 1.2 s for the car to drop onto its wheels, since smoke and trail need ground contact.
        f->Frames(60, 0.02f);
    }
};

}  // namespace

TEST(WheelEffects, SmokeAndTrailFollowTheContactAndTheTrailFades) {
    Skid s;
    s.car.body->SetVelocity({0, 0, 8});
    for (int i = 0; i < 30; ++i) {
        // Asked for anew before every frame, as a skid in progress would do; the repeated calls
        // must extend one trail, not start more.
        s.fx->EmitTyreSmoke();
        s.f->Frames(1, 0.02f);
    }
    ASSERT_TRUE(s.fx->skidding());
    ASSERT_FALSE(s.fx->puffs().empty());
    WheelHit hit;
    ASSERT_TRUE(s.car.wheels[2]->GetGroundHit(hit));
    EXPECT_NEAR(s.fx->puffs().back().position.y, hit.point.y, 0.05f);
    ASSERT_EQ(s.fx->trails().size(), 1u);
    const auto& trail = s.fx->trails().front();
    // A negative age marks a trail that is still growing. Once ended, its age counts up from zero
    // until it has faded.
    EXPECT_LT(trail.age, 0.0f) << "still being laid";
    ASSERT_GE(trail.points.size(), 10u);
    EXPECT_GT(trail.points.back().z - trail.points.front().z, 3.0f) << "the mark runs along the skid";

    s.fx->EndSkidTrail();
    EXPECT_FALSE(s.fx->skidding());
    s.f->Frames(100, 0.02f);  // 2 s: puffs gone, the mark still there
    EXPECT_TRUE(s.fx->puffs().empty());
    ASSERT_EQ(s.fx->trails().size(), 1u);
    EXPECT_GT(s.fx->trails().front().age, 1.5f);
    // a new skid starts a new mark
    s.fx->EmitTyreSmoke();
    // No frame has run since the request, so the new trail is started inside the call, while the
    // old one is still fading.
    EXPECT_EQ(s.fx->trails().size(), 2u);
    s.fx->EndSkidTrail();
    // The division is cut to whole frames, so five more carry the trail safely past its fade time.
    s.f->Frames(static_cast<int>(WheelEffects::kTrailFadeSeconds / 0.02f) + 5, 0.02f);
    EXPECT_TRUE(s.fx->trails().empty());
}

TEST(WheelEffects, SkidSoundStartsStopsAndReports) {
    Skid s;
    EXPECT_FALSE(s.fx->PlayingAudio());
    s.fx->PlayAudio();
    EXPECT_TRUE(s.fx->PlayingAudio());
    EXPECT_TRUE(s.sound->isPlaying());
    s.fx->PlayAudio();  // already playing: not restarted
    EXPECT_EQ(s.sound->playCount(), 1);
    s.fx->StopAudio();
    EXPECT_FALSE(s.fx->PlayingAudio());
    // without a wheel or a sound nothing breaks
    s.fx->skidSound = nullptr;
    s.fx->wheel = nullptr;
    s.fx->PlayAudio();
    s.fx->EmitTyreSmoke();
    EXPECT_FALSE(s.fx->PlayingAudio());
}

TEST(WheelEffects, AWheelInTheAirLeavesNoSmokeAndEndsItsMark) {
    Skid s;
    s.fx->EmitTyreSmoke();
    ASSERT_TRUE(s.fx->skidding());
    size_t puffs = s.fx->puffs().size();
    s.car.body->MovePosition({0, 30, 0});
    // One frame lets the wheel lose its ground contact before smoke is asked for again.
    s.f->Frames(1, 0.02f);
    s.fx->EmitTyreSmoke();
    EXPECT_FALSE(s.fx->skidding());
    EXPECT_EQ(s.fx->puffs().size(), puffs);
    // The trail is ended but kept, so it can still fade.
    EXPECT_GE(s.fx->trails().front().age, 0.0f);
}

TEST(CameraShake, FadesInAndOutAndLandsOnTheMainCamera) {
    Camera* main = nullptr;
    Camera* other = nullptr;
    EngineFixture f([&](Scene& s) {
        main = &s.CreateObject("Main").AddComponent<Camera>();
        main->depth = 1;
        other = &s.CreateObject("Other").AddComponent<Camera>();
    });
    f.Frames(1);
    auto shake = std::make_unique<LocalCameraShake>(&f.engine);
    // Ownership goes to the engine on the next line; this reference keeps the shake reachable for
    // the checks.
    LocalCameraShake& sh = *shake;
    f.engine.SetCameraShake(std::move(shake));
    other->shakeOffset = {1, 1, 1};  // left over from an earlier main camera
    sh.ShakeOnce(4, 4, 0.1f, 1.0f);
    float peak = 0.0f;
    for (int i = 0; i < 30; ++i) {  // 0.5 s
        f.Frames(1);
        peak = std::max(peak, main->shakeOffset.Length());
        EXPECT_EQ(main->shakeOffset, sh.positionOffset());
        EXPECT_EQ(main->shakeRotation, sh.rotationOffset());
        // The stale offset set above has to be cleared, and the shake must never reach this
        // camera.
        EXPECT_EQ(other->shakeOffset, Vec3{});
    }
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(peak, 4 * LocalCameraShake::kMetresPerMagnitude * 1.8f);
    // 30 + 45 frames at 60 a second make 1.25 s, beyond the 0.1 s fade in plus 1 s fade out. The
    // offsets must then be exactly zero, not just small.
    f.Frames(45);  // past 1.1 s
    EXPECT_EQ(sh.activeShakes(), 0);
    EXPECT_EQ(main->shakeOffset, Vec3{});
    EXPECT_EQ(main->shakeRotation, Vec3{});
}

TEST(CameraShake, BadRequestsAreIgnoredAndShakesRepeat) {
    LocalCameraShake a;
    a.ShakeOnce(NAN, 4, 0.1f, 1);
    a.ShakeOnce(4, INFINITY, 0.1f, 1);
    a.ShakeOnce(-1, 4, 0.1f, 1);
    EXPECT_EQ(a.activeShakes(), 0);
    // Nothing ticks in between, so no shake expires and the count shows the cap. A fade in of zero
    // is accepted.
    for (int i = 0; i < 100; ++i) a.ShakeOnce(1, 1, 0, 1);
    EXPECT_EQ(a.activeShakes(), static_cast<int>(LocalCameraShake::kMaxShakes));
    // the same requests give the same motion
    LocalCameraShake c, d;
    c.ShakeOnce(4, 4, 0.1f, 1);
    d.ShakeOnce(4, 4, 0.1f, 1);
    for (int i = 0; i < 20; ++i) {
        c.Tick(1 / 60.0f);
        d.Tick(1 / 60.0f);
        EXPECT_EQ(c.positionOffset(), d.positionOffset());
    }
}
