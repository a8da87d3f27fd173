/*
 * Tests the pause panel, the replay button, the car reset, the parking count and the played time,
 * one small scene at a time. The scene tests pass PlayFixture a callback that builds the objects
 * and keeps pointers to them, then call a component or let frames pass, and read the result from
 * the engine, the stored prefs or the transforms. Most reset tests share ResetFixture; the physics
 * one builds its own scene because its car needs a rigidbody.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

#include "PlayFixture.h"
#include "platform/physics/Physics.h"
#include "play/ParkingTimes.h"
#include "play/PauseScript.h"
#include "play/PlayedGameTime.h"
#include "play/RestartCurrentScene.h"
#include "play/Timer.h"
#include "play/resetCar.h"

namespace carpark::test {
namespace {

TEST(PauseScriptTest, PauseFreezesAndSilencesResumeRestoresFullVolume) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 1);
    PauseScript* pause = nullptr;
    std::vector<cp::Image*> panel;
    cp::AudioSource* click = nullptr;
    Timer* timer = nullptr;
    f.Load([&](cp::Scene& s) {
        pause = &s.CreateObject("Pause").AddComponent<PauseScript>();
        panel = pause->PauseBackground = MakeImages(s, "PauseImage", 2);
        // Switched off first, so the count of 2 after PauseOn shows that the call itself enabled
        // them.
        for (auto* i : panel) i->SetEnabled(false);
        auto& holder = MakeHolder<Audio_Click>(s, "Click", &Audio_Click::Click);
        pause->click = &holder;
        click = holder.Click;
        timer = &s.CreateObject("Timer").AddComponent<Timer>();
    });
    f.engine.audio().volume = 0.4f;  // whatever it was
    pause->PauseOn();
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_EQ(f.volume(), 0.0f);
    EXPECT_EQ(CountEnabled(panel), 2);
    EXPECT_EQ(click->playCount(), 1);
    long steps = f.engine.time().fixedStepCount();
    f.Seconds(5);
    EXPECT_EQ(timer->timeLeft, 400);
    EXPECT_EQ(f.engine.time().fixedStepCount(), steps);  // the car's physics stands still too

    pause->PauseOff();
    EXPECT_EQ(f.timeScale(), 1.0f);
    // Resuming sets full volume; the 0.4 from before the pause is not brought back.
    EXPECT_EQ(f.volume(), 1.0f);
    EXPECT_EQ(CountEnabled(panel), 0);
    EXPECT_EQ(click->playCount(), 2);
    // One and a half seconds hold a single whole tick, 400 to 399, and stay well clear of the next
    // one.
    f.Seconds(1.5f);
    EXPECT_EQ(timer->timeLeft, 399);

    pause->PauseOn();
    pause->Menu();
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.volume(), 1.0f);
    EXPECT_EQ(CountEnabled(panel), 0);
    // One click for each call so far: PauseOn, PauseOff, PauseOn and Menu.
    EXPECT_EQ(click->playCount(), 4);
}

TEST(RestartCurrentSceneTest, ReplayDropsThisAttemptsXpAndReloadsRunning) {
    PlayFixture f;
    RestartCurrentScene* replay = nullptr;
    f.Load([&](cp::Scene& s) { replay = &s.CreateObject("Replay").AddComponent<RestartCurrentScene>(); });
    // Kept for comparing addresses after the reload; the scene behind it is replaced, so it must
    // not be dereferenced then.
    cp::Scene* before = &f.scene();
    f.prefs().SetInt(keys::CurrXP, 30);
    f.engine.time().timeScale = 0.0f;  // replayed from the failed panel
    f.engine.audio().volume = 0.0f;
    replay->ReplayScene();
    // Read before any frame passes, so the cleared XP and the running clock are the work of
    // ReplayScene itself, not of the reloaded scene's start-up.
    EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), 0);
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.volume(), 1.0f);
    f.Frames(1);
    EXPECT_NE(&f.scene(), before);
    EXPECT_EQ(f.scene().buildIndex(), 0);

    // Start-up of a level scene runs at full speed, whatever the last scene left.
    f.engine.time().timeScale = 0.0f;
    f.engine.audio().volume = 0.0f;
    f.engine.scenes().LoadScene(0);
    f.Frames(1);
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.volume(), 1.0f);
}

/// Yaw of a transform's nose about the vertical, degrees.
float NoseYaw(const cp::Transform& t) { return std::atan2(t.forward().x, t.forward().z) * cp::kRad2Deg; }

// A ground, a button and three box cars without rigidbodies, so a car stays exactly where a test
// or the reset puts it. The car's place in `cars` is its stored Character number.
struct ResetFixture : PlayFixture {
    resetCar* reset = nullptr;
    std::vector<cp::GameObject*> cars;
    cp::GameObject* button = nullptr;
    /// `onButton`: the component sits on its own button (a scene fault).
    explicit ResetFixture(bool onButton = false, const std::function<void(cp::Scene&)>& more = {}) {
        // Selects cars[1], the car the tests move and inspect; cars[0] and cars[2] are bystanders.
        prefs().SetInt(keys::Character, 1);
        // `onButton` and `more` are copied into the callback, so it can build the scene again
        // after the constructor has returned.
        Load([this, onButton, more](cp::Scene& s) {
            auto& ground = s.CreateObject("Ground");
            ground.SetTag("Ground");
            // The box is 1 high and centred at -0.5, which puts the top of the ground at y = 0.
            ground.transform().SetPosition({0, -0.5f, 0});
            ground.AddComponent<cp::BoxCollider>().size = {100, 1, 100};
            button = &s.CreateObject("ResetButton");
            // The component normally sits apart from the button, because hiding the button would
            // switch off whatever sits on it too.
            auto& host = onButton ? *button : s.CreateObject("ResetHost");
            reset = &host.AddComponent<resetCar>();
            // Without this a rebuilt scene would append its cars behind pointers to the old ones.
            cars.clear();
            for (int k = 0; k < 3; ++k) {
                cars.push_back(&s.CreateObject("Car" + std::to_string(k)));
                cars.back()->AddComponent<cp::BoxCollider>().size = {1.8f, 1.2f, 4.2f};
            }
            reset->Cars = cars;
            reset->Button = button;
            // Runs last, so an addition finds the cars and the wiring in place. An empty function
            // tests false here; calling it would throw.
            if (more) more(s);
        });
    }
};

TEST(resetCarTest, SetsTheSelectedCarDownUprightWhereItIsOnItsHeading) {
    struct Case {
        const char* what;
        cp::Vec3 euler;
        float heading;
    };
    const Case cases[] = {
        {"on its roof, turned away", {0, 75, 180}, 75},
        {"on its side", {0, -120, 90}, -120},
        {"nose in the air", {-80, 30, 0}, 30},
        {"upright already", {0, 10, 0}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case, so neither the pose nor the hidden button of the last reset
        // carries over.
        ResetFixture f;
        cp::Transform& car = f.cars[1]->transform();
        car.SetPosition({5.0f, 0.8f, 7.0f});
        car.SetEulerAngles(c.euler);
        f.cars[0]->transform().SetPosition({1, 1, 1});
        f.reset->ResCar();
        EXPECT_GT(car.up().y, 0.9999f) << "upright";
        // The remainder folds the difference into -180 to 180 degrees, so headings on either side
        // of the wrap compare as close: 179.8 against -180 differs by 359.8, which becomes -0.2.
        EXPECT_NEAR(std::remainder(NoseYaw(car) - c.heading, 360.0f), 0.0f, 0.5f) << "on its heading";
        const cp::Vec3 p = car.position();
        EXPECT_NEAR(p.x, 5.0f, 1e-4f);
        EXPECT_NEAR(p.y, resetCar::kSetDownHeight, 1e-3f) << "on the ground, not dropped";
        EXPECT_NEAR(p.z, 7.0f, 1e-4f);
        EXPECT_EQ(f.cars[0]->transform().position(), (cp::Vec3{1, 1, 1}));  // only the selected car
    }
}

TEST(resetCarTest, ACarInsideAWallOrOnAVanGoesToTheNearestSpotWhereItFits) {
    cp::GameObject* wall = nullptr;
    ResetFixture f(false, [&](cp::Scene& s) {
        wall = &s.CreateObject("Wall");
        wall->transform().SetPosition({0, 1, 10});
        wall->AddComponent<cp::BoxCollider>().size = {20, 2, 0.3f};  // a thin wall across the world's depth
        auto& van = s.CreateObject("Van");
        van.transform().SetPosition({-20, 1, 0});
        van.AddComponent<cp::BoxCollider>().size = {2, 2, 5};
    });
    struct Case {
        const char* what;
        cp::Vec3 at;
        float yaw;
    };
    // Each car starts inside an obstacle. The wall fills z from 9.85 to 10.15; across it the 4.2
    // long car covers 8.3 to 12.5, and along it the 1.8 wide car covers 9.1 to 10.9. The van's top
    // is at y = 2, while the third car's underside is at 2.5 - 0.6 = 1.9.
    const Case cases[] = {
        {"across the wall", {3, 0.5f, 10.4f}, 0},
        {"along the wall", {3, 0.5f, 10}, 90},
        {"on the van", {-20, 2.5f, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cp::Transform& car = f.cars[1]->transform();
        car.SetPosition(c.at);
        car.SetEulerAngles({0, c.yaw, 0});
        f.reset->ResCar();
        const cp::Vec3 p = car.position();
        EXPECT_NEAR(p.y, resetCar::kSetDownHeight, 1e-3f) << "on the ground beside it";
        float ground = 0.0f;
        // The extents are half of the 1.8 by 4.2 car box. The car already stands at `p`, so this
        // holds only if its own collider does not count as an obstacle.
        EXPECT_TRUE(f.reset->FreeSpot(p, c.yaw, {0.9f, 2.1f}, *f.cars[1], ground)) << p.x << " " << p.z;
        // Measured over the ground, leaving height out. The least moves that clear the obstacles
        // are 10.15 + 2.1 - 10.4 = 1.85 across the wall, 0.15 + 0.9 = 1.05 along it and 1 + 0.9 =
        // 1.9 off the van's side, so the 3.6 limit leaves some slack for the search.
        const float moved = std::hypot(p.x - c.at.x, p.z - c.at.z);
        EXPECT_GT(moved, 0.2f);
        EXPECT_LT(moved, 3.6f) << "the nearest room, not across the map";
        EXPECT_NEAR(std::remainder(NoseYaw(car) - c.yaw, 360.0f), 0.0f, 0.5f);
    }
}

TEST(resetCarTest, ButtonComesBackAfterTwoSecondsOfGameTime) {
    ResetFixture f;
    f.reset->ResCar();
    EXPECT_FALSE(f.button->activeSelf());
    f.Seconds(1.0f);
    f.engine.time().timeScale = 0.0f;  // paused: the wait stands still
    f.Seconds(10.0f);
    EXPECT_FALSE(f.button->activeSelf());
    f.engine.time().timeScale = 1.0f;
    // Game time so far is 1.0 + 0.9 = 1.9 seconds, just short of the two; the ten paused seconds
    // add nothing. The next 0.2 passes the mark.
    f.Seconds(0.9f);
    EXPECT_FALSE(f.button->activeSelf());
    f.Seconds(0.2f);
    EXPECT_TRUE(f.button->activeSelf());
}

TEST(resetCarTest, SceneFaultsAreLoggedAndNeverLoseTheButton) {
    {
        ResetFixture f(/*onButton=*/true);
        f.cars[1]->transform().SetEulerAngles({0, 0, 180});
        f.reset->ResCar();
        // Hiding the button here would also stop the component that has to bring it back, so it
        // stays visible.
        EXPECT_TRUE(f.button->activeSelf());
        EXPECT_GT(f.cars[1]->transform().up().y, 0.999f);  // the car is still reset
        EXPECT_TRUE(f.engine.log().Contains("own button"));
    }
    {
        ResetFixture f;
        // Written after loading, so the reset has to read the selection when it is pressed. Valid
        // numbers in this scene are 0 to 2.
        f.prefs().SetInt(keys::Character, 7);  // no such car in this scene
        f.reset->ResCar();
        EXPECT_TRUE(f.button->activeSelf());
        // The cars were never placed, so a position still at the origin means that none was moved.
        for (auto* c : f.cars) EXPECT_EQ(c->transform().position(), cp::Vec3{});
        EXPECT_TRUE(f.engine.log().Contains("carousel index 7"));
    }
    {
        // No ground anywhere near: upright where it is, and said once.
        ResetFixture f;
        f.scene().Find("Ground")->SetActive(false);
        f.cars[1]->transform().SetPosition({0, 3, 0});
        f.cars[1]->transform().SetEulerAngles({0, 0, 180});
        f.reset->ResCar();
        EXPECT_EQ(f.cars[1]->transform().position(), (cp::Vec3{0, 3, 0}));
        EXPECT_GT(f.cars[1]->transform().up().y, 0.999f);
        EXPECT_TRUE(f.engine.log().Contains("no ground"));
    }
}

TEST(resetCarTest, APhysicsCarIsSetDownAtRestAndStaysThere) {
    PlayFixture f;
    resetCar* reset = nullptr;
    cp::GameObject* car = nullptr;
    f.Load([&](cp::Scene& s) {
        auto& ground = s.CreateObject("Ground");
        ground.SetTag("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<cp::BoxCollider>().size = {100, 1, 100};
        car = &s.CreateObject("Car0");
        // 0.6 is half of the box's 1.2 height, so the car starts with its roof touching the
        // ground.
        car->transform().SetPosition({3, 0.6f, 4});
        car->transform().SetEulerAngles({0, 40, 180});  // on its roof
        car->AddComponent<cp::Rigidbody>().mass = 1200.0f;
        car->AddComponent<cp::BoxCollider>().size = {1.8f, 1.2f, 4.2f};
        reset = &s.CreateObject("ResetHost").AddComponent<resetCar>();
        // A single car and no stored Character, so the test relies on an unset selection meaning
        // index 0.
        reset->Cars = {car};
        reset->Button = &s.CreateObject("ResetButton");
    });
    f.Seconds(1);
    auto* body = car->GetComponent<cp::Rigidbody>();
    // Spin that would carry on after the reset if only the pose were changed.
    body->SetAngularVelocity({0, 0, 3});  // still rolling
    reset->ResCar();
    f.Frames(2);
    EXPECT_NEAR(car->transform().position().x, 3.0f, 0.05f);  // the body took the new pose, not the old one
    EXPECT_NEAR(car->transform().position().z, 4.0f, 0.05f);
    EXPECT_LT(body->angularVelocity().Length(), 0.1f) << "no roll carried over";
    float highest = 0.0f;
    // Tracks the peak over 120 frames, since a look at the final height would miss a hop. At rest
    // the centre is about 0.6 up, so the 0.7 limit allows a rise of 0.1.
    for (int i = 0; i < 120; ++i) {
        f.Frames(1);
        highest = std::max(highest, car->transform().position().y);
    }
    EXPECT_LT(highest, 0.7f) << "set down, never dropped";
    EXPECT_GT(car->transform().up().y, 0.99f);
    EXPECT_NEAR(NoseYaw(car->transform()), 40.0f, 1.0f);
}

TEST(ParkingTimesTest, ShowsTheLifetimeCountFromTheStore) {
    PlayFixture f;
    cp::Text* text = nullptr;
    f.Load([&](cp::Scene& s) {
        // The component is given no pointer to the text, which is created after it under a fixed
        // name and so has to be looked up later.
        s.CreateObject("ParkingTimes").AddComponent<ParkingTimes>();
        text = &MakeText(s, "Parkings(how many)");
    });
    EXPECT_EQ(text->text, "PARKINGS : 0");
    f.prefs().SetInt(keys::Parktimes, 1234);
    // The count changed after start-up, so the text must be refreshed from the store while the
    // scene runs.
    f.Frames(1);
    EXPECT_EQ(text->text, "PARKINGS : 1234");
}

TEST(PlayedGameTimeTest, HoursAndMinutesWithTheHoursWrappingDaily) {
    // Seconds are dropped, not rounded: 59 still shows 000:00. 3900 seconds are 65 minutes, or
    // 001:05, and 90000 are 25 hours, which wrap to 001:00.
    const std::pair<float, const char*> table[] = {
        {0.0f, "PLAY TIME : 000:00"},     {59.0f, "PLAY TIME : 000:00"},    {3900.0f, "PLAY TIME : 001:05"},
        {86399.0f, "PLAY TIME : 023:59"}, {90000.0f, "PLAY TIME : 001:00"},
    };
    for (auto [seconds, text] : table) EXPECT_EQ(PlayedGameTime::Format(seconds), text) << seconds;
}

// A stored time that is no count of seconds (a file edited by hand, an old bug) showed bytes of
// the stack; it shows 000:00, and a vast one still shows hours and minutes.
TEST(PlayedGameTimeTest, ATimeThatIsNoCountOfSecondsShowsZero) {
    // NaN compares false with every number, so a plain check for negative values would let it
    // through.
    for (float odd : {NAN, INFINITY, -INFINITY, -5.0f, -1e30f})
        EXPECT_EQ(PlayedGameTime::Format(odd), "PLAY TIME : 000:00") << odd;
    for (float vast : {1e30f, FLT_MAX}) {
        const std::string t = PlayedGameTime::Format(vast);
        // The exact digits of a vast time are left open. Hours that wrap daily stay below 24, so
        // the first of the three hour digits is 0 and the length is fixed.
        EXPECT_EQ(t.size(), std::string("PLAY TIME : 000:00").size()) << t;
        EXPECT_TRUE(t.starts_with("PLAY TIME : 0")) << t;
    }
}

TEST(PlayedGameTimeTest, AddsScaledFrameTimeToTheStore) {
    PlayFixture f;
    f.prefs().SetFloat(keys::Ingametime, 3899.0f);
    cp::Text* text = nullptr;
    f.Load([&](cp::Scene& s) {
        auto& t = s.CreateObject("PlayTime").AddComponent<PlayedGameTime>();
        t.GameTimeText = text = &MakeText(s, "PlayTimeText");
    });
    f.Seconds(2.0f);
    // 3899 + 2 = 3901 seconds, or 65 minutes and 1 second. The store began at 1:04:59, so the text
    // turns to 001:05 only if the added time reaches it. The tolerance covers the whole frames
    // that make up two seconds.
    EXPECT_NEAR(f.prefs().GetFloat(keys::Ingametime), 3901.0f, 0.05f);
    EXPECT_EQ(text->text, "PLAY TIME : 001:05");
    f.engine.time().timeScale = 0.0f;
    float paused = f.prefs().GetFloat(keys::Ingametime);
    f.Seconds(3.0f);
    EXPECT_EQ(f.prefs().GetFloat(keys::Ingametime), paused);
}

}  // namespace
}  // namespace carpark::test
