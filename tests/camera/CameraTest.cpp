// The camera behaviours on small rigs: chase and hand-over, touch orbit, switcher, aspect scaler.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraAspectRatioScaler.h"
#include "camera/CameraScript.h"
#include "camera/CameraSwitch.h"
#include "camera/CameraTouch.h"
#include "camera/CarCam.h"
#include "camera/ChaseView.h"
#include "camera/CinematicCamRotate.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

using namespace carpark;

namespace {

/// A floating body (no gravity, nothing to hit) carrying a chase rig.
struct RigFixture {
    cp::Engine engine;
    cp::GameObject* car = nullptr;
    cp::Rigidbody* body = nullptr;
    CarCam* cam = nullptr;
    // The scene builder keeps `this`, so the fixture must stay where it was made. `extra` runs
    // after the car, body and rig are set, so it may use r.cam and find "Rig" by name. Tests can
    // use the pointers as soon as the constructor returns, one frame into the scene.
    explicit RigFixture(const std::function<void(cp::Scene&, RigFixture&)>& extra = {}) {
        engine.log().SetEcho(false);
        engine.scenes().Register(0, "Rig", [this, extra](cp::Scene& s) {
            car = &s.CreateObject("Car");
            body = &car->AddComponent<cp::Rigidbody>();
            // Nothing lies under the car, so gravity would carry it away from the origin, which
            // the position checks rely on.
            body->useGravity = false;
            car->AddComponent<cp::BoxCollider>();
            cp::GameObject& rig = s.CreateObject("Rig", car);
            cam = &rig.AddComponent<CarCam>();
            if (extra) extra(s, *this);
        });
        engine.scenes().LoadScene(0);
        engine.Frame(1.0f / 60.0f);
    }
    // Time is counted in fixed steps of 0.02 s and not in frames, so 2.9 s is 145 steps whatever
    // the first 1/60 s frame left over.
    void Seconds(float s) {
        const long target = engine.time().fixedStepCount() + std::lround(s / 0.02f);
        while (engine.time().fixedStepCount() < target) engine.Frame(0.02f);
    }
    // Stands in for the touch area: the cameras learn of a held finger through this stored value,
    // 1 for held and 0 for lifted.
    void Touch(int v) { engine.prefs().SetInt(keys::Touch, v); }
    // Attached means that the rig's root is a direct child of the car; while chasing it has
    // another parent or none.
    bool attached() { return cam->rootNode->parent() == &car->transform(); }
};

}  // namespace

TEST(CarCam, StartsDetachedAndChasing) {
    RigFixture f;
    EXPECT_EQ(f.cam->car, &f.car->transform());
    EXPECT_EQ(f.cam->carPhysics, f.body);
    f.Seconds(0.1f);
    EXPECT_FALSE(f.attached());
    // At 5 units a second the car covers about 10 units in the 2 s, so a rig left behind would
    // fail the 1 unit limit.
    f.body->SetVelocity({0, 0, 5});
    f.Seconds(2.0f);
    const cp::Vec3 d = f.cam->rootNode->position() - f.car->transform().position();
    EXPECT_LT(d.Length(), 1.0f) << "eases after the car";
}

// A long touch does not use up the countdown: it still reads 3 after 10 s. The two waits after the
// lift then bracket its end, attached at 2.9 s and detached at 3.1 s.
TEST(CarCam, StaysAttachedForThreeSecondsAfterTheFingerLifts) {
    RigFixture f;
    f.Touch(1);
    f.Seconds(10.0f);
    EXPECT_TRUE(f.attached());
    EXPECT_EQ(f.cam->timeLeft, 3);
    f.Touch(0);
    f.Seconds(2.9f);
    EXPECT_TRUE(f.attached());
    f.Seconds(0.2f);
    EXPECT_FALSE(f.attached());
    EXPECT_EQ(f.cam->timeLeft, 0);
    f.Seconds(2.0f);
    EXPECT_EQ(f.cam->timeLeft, 0) << "the chase holds the countdown at 0";
}

// The second lift comes 2.1 s after the first. A countdown still running from the first would end
// 0.9 s later, well before the check at 2.9 s.
TEST(CarCam, ASecondTouchRestartsTheCountdown) {
    RigFixture f;
    f.Touch(1);
    f.Seconds(0.1f);
    f.Touch(0);
    f.Seconds(2.0f);
    f.Touch(1);
    f.Seconds(0.1f);
    f.Touch(0);
    f.Seconds(2.9f);
    EXPECT_TRUE(f.attached());
    f.Seconds(0.2f);
    EXPECT_FALSE(f.attached());
}

TEST(CarCam, APausedGameFreezesTheCountdown) {
    RigFixture f;
    f.Touch(1);
    f.Seconds(0.1f);
    f.Touch(0);
    f.Seconds(1.5f);
    f.engine.time().timeScale = 0.0f;
    // Ten seconds of display time pass at time scale 0. Plain frames are run because Seconds()
    // waits for the fixed step count to grow. The countdown has used 1.5 s before the pause, so it
    // must last 1.4 s more and be over 0.2 s after that.
    for (int i = 0; i < 600; ++i) f.engine.Frame(1.0f / 60.0f);
    f.engine.time().timeScale = 1.0f;
    EXPECT_TRUE(f.attached());
    f.Seconds(1.4f);
    EXPECT_TRUE(f.attached());
    f.Seconds(0.2f);
    EXPECT_FALSE(f.attached());
}

TEST(CarCam, LooksAlongTheNoseWhenSlowOrReversingAndAlongTheTravelWhenFaster) {
    struct Case {
        const char* what;
        cp::Vec3 velocity;
        cp::Vec3 look;
    };
    // The car faces +Z throughout. Sideways travel at 1.5 leaves the view on the nose while 4
    // turns it, so the switch lies between them; backwards travel keeps the nose even at 6.
    const Case cases[] = {
        {"standing", {0, 0, 0}, {0, 0, 1}},
        {"slewing sideways at a walk", {1.5f, 0, 0}, {0, 0, 1}},
        {"backing into a bay", {0, 0, -1.5f}, {0, 0, 1}},
        {"reversing briskly", {0, 0, -6}, {0, 0, 1}},
        {"drifting right", {4, 0, 0}, {1, 0, 0}},
        {"driving off to the right", {3, 0, 3}, {0.7071f, 0, 0.7071f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, so that no heading carries over from the one before.
        RigFixture f;
        f.body->SetVelocity(c.velocity);
        f.Seconds(3.0f);
        const cp::Vec3 fwd = f.cam->rootNode->forward();
        // A dot product of 0.95 allows about 18 degrees, room for a view that is still easing
        // after 3 s.
        EXPECT_GT(cp::Dot(fwd, c.look), 0.95f) << fwd.x << " " << fwd.z;
    }
}

// A detached rig is no child of the car, so destroying the car leaves it running. It must then
// drop both of its pointers and say so in the log.
TEST(CarCam, OutlivesTheCarItFollowed) {
    RigFixture f;
    f.Seconds(0.5f);
    ASSERT_FALSE(f.attached());
    cp::Scene& s = *f.engine.activeScene();
    s.Destroy(*f.car);
    f.Seconds(1.0f);
    EXPECT_EQ(f.cam->car, nullptr);
    EXPECT_EQ(f.cam->carPhysics, nullptr);
    EXPECT_TRUE(f.engine.log().Contains("no car with a rigid body to follow"));
}

// Here the rig is a child and is destroyed with its parent. The search is by name and takes in
// inactive objects, so a rig that was merely switched off would fail; f.cam must not be used after
// the Destroy.
TEST(CarCam, AnAttachedRigGoesWithItsCar) {
    RigFixture f;
    f.Touch(1);
    f.Seconds(0.5f);
    ASSERT_TRUE(f.attached());
    f.engine.activeScene()->Destroy(*f.car);
    f.Seconds(0.5f);
    EXPECT_EQ(f.engine.activeScene()->FindIncludingInactive("Rig"), nullptr);
}

TEST(CameraTouch, TurnsByTheDragDistanceHoldsWhileTheFingerRestsAndOnlyYaw) {
    // The builder fills these locals by reference, so they are declared before the fixture and
    // outlive it.
    cp::GameObject* pivot = nullptr;
    CameraTouch* orbit = nullptr;
    RigFixture f([&](cp::Scene& s, RigFixture&) {
        pivot = &s.CreateObject("Pivot");
        pivot->transform().SetEulerAngles({10.0f, 30.0f, 0.0f});
        orbit = &pivot->AddComponent<CameraTouch>();
        orbit->Cam = pivot;
    });
    // The orbit takes its starting yaw from the pivot, so the first drag adds to 30 and does not
    // start from 0.
    EXPECT_NEAR(orbit->rotY, 30.0f, 1e-3f);
    f.Touch(1);
    auto& in = f.engine.input();
    in.PointerDown(0, {500, 500});
    // A frame between the press and the first move lets the orbit see where the finger landed.
    f.engine.Frame(0.02f);
    for (int i = 1; i <= 5; ++i) {
        in.PointerMove(0, {500.0f - 20.0f * static_cast<float>(i), 500});
        f.engine.Frame(0.02f);
    }
    // 100 canvas units to the left at a quarter of a degree each.
    EXPECT_NEAR(orbit->rotY, 55.0f, 0.01f);
    // The finger rests, trembling by a pixel as fingers do: the view stays where the drag put it.
    for (int i = 0; i < 50; ++i) {
        // One pixel is worth 0.25 degrees, inside the 0.3 allowed. An orbit that added the whole
        // offset from the landing point each frame would gain some 25 degrees a frame here.
        in.PointerMove(0, {(i % 2) ? 400.0f : 401.0f, 500});
        f.engine.Frame(0.02f);
        EXPECT_NEAR(orbit->rotY, 55.0f, 0.3f);
    }
    const cp::Vec3 e = pivot->transform().eulerAngles();
    // The pivot began with a pitch of 10 degrees; turning the view sets it level.
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, orbit->rotY, 1e-2f);

    f.Touch(0);  // the view turns only while the touch area is held
    const cp::Vec3 before = pivot->transform().eulerAngles();
    // This move would be worth 25 degrees if the touch area were still held.
    in.PointerMove(0, {300, 500});
    f.engine.Frame(0.02f);
    EXPECT_EQ(pivot->transform().eulerAngles(), before);
    EXPECT_FALSE(orbit->initTouch.has_value()) << "a drag that stops driving the camera is over";
    in.PointerUp(0, {300, 500});
    f.engine.Frame(0.02f);
    // The next drag turns on from where the view is, with no jump at its first step.
    f.Touch(1);
    // Two pixels to the right take off half a degree. Measured from the first finger's landing
    // point at x = 500, the same step would jump by about 100 degrees.
    in.PointerDown(1, {900, 300});
    f.engine.Frame(0.02f);
    in.PointerMove(1, {902, 300});
    f.engine.Frame(0.02f);
    EXPECT_NEAR(orbit->rotY, before.y - 0.5f, 0.05f);
}

TEST(ChaseView, StepsInFrontOfAWallAtOnceAndBacksOutGently) {
    cp::GameObject* wall = nullptr;
    cp::GameObject* camObj = nullptr;
    ChaseView* view = nullptr;
    RigFixture f([&](cp::Scene& s, RigFixture& r) {
        cp::GameObject& pivot = s.CreateObject("Pivot", s.Find("Rig"));
        camObj = &s.CreateObject("Camera", &pivot);
        view = &camObj->AddComponent<ChaseView>();
        view->rig = r.cam;
        view->view = {.height = 2.0f, .distance = 6.0f, .pitch = 10.0f, .lookHeight = 1.0f};
        wall = &s.CreateObject("Wall");
        // The box is 0.5 thick, so its near face is at z = -3.75, across the line to a camera that
        // wants to be at z = -6. The camera must end up between -3.5 and -3.0.
        wall->transform().SetPosition({0, 2, -4});
        wall->AddComponent<cp::BoxCollider>().size = {10, 4, 0.5f};
    });
    f.Seconds(0.1f);
    const cp::Vec3 p = camObj->transform().position();
    EXPECT_GT(p.z, -3.75f + 0.25f) << "in front of the wall's face, with room to spare";
    EXPECT_LT(p.z, -3.0f) << "and no nearer the car than it must";
    // Pulling in moves the camera without tilting it: the 10 degree pitch stays.
    EXPECT_NEAR(cp::Dot(camObj->transform().forward(), {0, 0, 1}), std::cos(10.0f * cp::kDeg2Rad), 1e-3f);
    // reach() is 1 when the camera stands at its full distance, as the last checks show, and
    // smaller when something holds it in.
    const float pulled = view->reach();
    EXPECT_LT(pulled, 0.7f);

    // After 0.1 s the reach has grown by less than 0.25, and 1 s later it is exactly 1, not merely
    // close to it.
    wall->SetActive(false);
    f.Seconds(0.1f);
    EXPECT_GT(view->reach(), pulled);
    EXPECT_LT(view->reach(), pulled + 0.25f) << "backs out, not jumps out";
    f.Seconds(1.0f);
    EXPECT_EQ(view->reach(), 1.0f);
    EXPECT_NEAR(camObj->transform().position().z, -6.0f, 1e-3f);
    EXPECT_NEAR(camObj->transform().position().y, 2.0f, 1e-3f);
}

// The car rests unturned at the origin, so the settings can be read as world positions: a yaw of
// 180 puts the camera 6 in front looking back, and a distance of 0 with a pitch of 90 puts it
// straight overhead.
TEST(ChaseView, EachViewPutsTheCameraWhereItSays) {
    struct Case {
        const char* what;
        ChaseView::View view;
        cp::Vec3 position, forward;
    };
    const Case cases[] = {
        {"chase", {.height = 2, .distance = 6, .pitch = 0, .lookHeight = 1}, {0, 2, -6}, {0, 0, 1}},
        {"rear view", {.height = 2, .distance = 6, .pitch = 0, .lookHeight = 1, .yaw = 180}, {0, 2, 6}, {0, 0, -1}},
        {"from above", {.height = 12, .distance = 0, .pitch = 90, .lookHeight = 1}, {0, 12, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cp::GameObject* camObj = nullptr;
        RigFixture f([&](cp::Scene& s, RigFixture& r) {
            cp::GameObject& pivot = s.CreateObject("Pivot", s.Find("Rig"));
            camObj = &s.CreateObject("Camera", &pivot);
            auto& view = camObj->AddComponent<ChaseView>();
            view.rig = r.cam;
            view.view = c.view;
        });
        f.Seconds(0.1f);
        const cp::Vec3 p = camObj->transform().position(), d = camObj->transform().forward();
        EXPECT_LT((p - c.position).Length(), 1e-3f) << p.x << " " << p.y << " " << p.z;
        // Within about 0.8 degrees.
        EXPECT_GT(cp::Dot(d, c.forward), 0.9999f);
    }
}

TEST(CameraSwitch, CyclesThroughItsCamerasShowingOnlyTheCurrent) {
    std::vector<cp::GameObject*> cams;
    CameraSwitch* sw = nullptr;
    cp::Text* label = nullptr;
    RigFixture f([&](cp::Scene& s, RigFixture&) {
        for (const char* n : {"FrontCam", "SideCam", "TopCam"}) cams.push_back(&s.CreateObject(n));
        cp::GameObject& ui = s.CreateObject("Switch");
        label = &ui.AddComponent<cp::Text>();
        sw = &ui.AddComponent<CameraSwitch>();
        sw->objects = cams;
        sw->text = label;
    });
    EXPECT_EQ(label->text, "FrontCam");
    // Starting from camera 0, the third step wraps round to 0 and the fourth shows that the cycle
    // goes on.
    const int expected[] = {1, 2, 0, 1};
    for (int e : expected) {
        sw->NextCamera();
        EXPECT_EQ(sw->m_CurrentActiveObject, e);
        // Checks all three each time, so a camera left on from an earlier step is caught.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cams[static_cast<size_t>(i)]->activeSelf(), i == e);
        EXPECT_EQ(label->text, cams[static_cast<size_t>(e)]->name());
    }
}

// The offset is positive on a screen wider than the reference and negative on a narrower one. For
// 2400 against 1920 at equal height the aspects stand at 0.8 to 1, which leaves 0.2.
TEST(CameraAspectRatioScaler, MovesAlongItsAxesByTheAspectDifference) {
    EXPECT_NEAR(CameraAspectRatioScaler::AspectOffset({1920, 1080}, 2400, 1080), 0.2f, 1e-6f);
    EXPECT_NEAR(CameraAspectRatioScaler::AspectOffset({1920, 1080}, 1920, 1080), 0.0f, 1e-6f);
    EXPECT_LT(CameraAspectRatioScaler::AspectOffset({1920, 1080}, 1440, 1080), 0.0f);

    CameraAspectRatioScaler* sc = nullptr;
    cp::GameObject* camObj = nullptr;
    RigFixture f([&](cp::Scene& s, RigFixture&) {
        camObj = &s.CreateObject("Cam");
        camObj->transform().SetPosition({1, 2, 3});
        camObj->transform().SetEulerAngles({0, 90, 0});  // forward is +X
        sc = &camObj->AddComponent<CameraAspectRatioScaler>();
        // Only the forward axis has a factor: 0.2 × 10 moves the camera 2 units along its own
        // forward, which is +X after the 90 degree turn, so x goes from 1 to 3.
        sc->ZoomFactor = {0, 0, 10};
    });
    f.engine.screen().width = 2400;
    f.engine.Frame(0.02f);
    const cp::Vec3 p = camObj->transform().position();
    EXPECT_NEAR(p.x, 1.0f + 2.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    // A reference width of 0 gives no usable aspect. The screen changes too, so a camera that was
    // still being placed would have reason to move from x = 3.
    sc->ReferenceResolution = {0, 1080};
    f.engine.screen().width = 1920;
    f.engine.Frame(0.02f);
    EXPECT_NEAR(camObj->transform().position().x, 3.0f, 1e-4f) << "a zero reference leaves it alone";
}

TEST(ShowcaseCameras, SpinAndOrbit) {
    cp::GameObject* spinner = nullptr;
    cp::GameObject* orbiter = nullptr;
    cp::GameObject* target = nullptr;
    CameraScript* script = nullptr;
    RigFixture f([&](cp::Scene& s, RigFixture&) {
        spinner = &s.CreateObject("Spinner");
        spinner->AddComponent<CinematicCamRotate>().speed = 30.0f;
        target = &s.CreateObject("Target");
        orbiter = &s.CreateObject("Orbiter");
        orbiter->transform().SetPosition({0, 0, -10});
        script = &orbiter->AddComponent<CameraScript>();
        script->RotateTarget = &target->transform();
    });
    for (int i = 0; i < 30; ++i) f.engine.Frame(0.02f);
    EXPECT_NEAR(spinner->transform().eulerAngles().y, 18.5f, 0.05f);  // 1/60 s + 30 × 0.02 s at 30 degrees a second

    auto& in = f.engine.input();
    in.PointerDown(0, {100, 100});
    // The press and the first move fall in one frame, which is enough to register the click; the
    // next move gives the orbit a drag to follow.
    in.PointerMove(0, {200, 100});
    f.engine.Frame(0.02f);
    EXPECT_TRUE(script->MouseClick);
    in.PointerMove(0, {300, 100});
    f.engine.Frame(0.02f);
    const cp::Vec3 p = orbiter->transform().position();
    // The target stands at the origin, so the length of the position is the distance to it, 10
    // from the start.
    EXPECT_NEAR(p.Length(), 10.0f, 1e-3f) << "orbits at its distance";
    EXPECT_GT(std::fabs(p.x), 0.1f) << "and has moved round";
    in.PointerUp(0, {300, 100});
    f.engine.Frame(0.02f);
    EXPECT_FALSE(script->MouseClick);
}
