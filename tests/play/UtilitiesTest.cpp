#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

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
    EXPECT_EQ(f.volume(), 1.0f);
    EXPECT_EQ(CountEnabled(panel), 0);
    EXPECT_EQ(click->playCount(), 2);
    f.Seconds(1.5f);
    EXPECT_EQ(timer->timeLeft, 399);

    pause->PauseOn();
    pause->Menu();
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.volume(), 1.0f);
    EXPECT_EQ(CountEnabled(panel), 0);
    EXPECT_EQ(click->playCount(), 4);
}

TEST(RestartCurrentSceneTest, ReplayDropsThisAttemptsXpAndReloadsRunning) {
    PlayFixture f;
    RestartCurrentScene* replay = nullptr;
    f.Load([&](cp::Scene& s) { replay = &s.CreateObject("Replay").AddComponent<RestartCurrentScene>(); });
    cp::Scene* before = &f.scene();
    f.prefs().SetInt(keys::CurrXP, 30);
    f.engine.time().timeScale = 0.0f;  // replayed from the failed panel
    f.engine.audio().volume = 0.0f;
    replay->ReplayScene();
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

struct ResetFixture : PlayFixture {
    resetCar* reset = nullptr;
    std::vector<cp::GameObject*> cars;
    cp::GameObject* button = nullptr;
    /// `onButton`: the component sits on its own button (a scene fault).
    explicit ResetFixture(bool onButton = false) {
        prefs().SetInt(keys::Character, 1);
        Load([this, onButton](cp::Scene& s) {
            button = &s.CreateObject("ResetButton");
            auto& host = onButton ? *button : s.CreateObject("ResetHost");
            reset = &host.AddComponent<resetCar>();
            cars.clear();
            for (int k = 0; k < 3; ++k) cars.push_back(&s.CreateObject("Car" + std::to_string(k)));
            reset->Cars = cars;
            reset->Button = button;
        });
    }
};

TEST(resetCarTest, PutsTheSelectedCarUprightNineUpAndTwoBack) {
    ResetFixture f;
    cp::Transform& car = f.cars[1]->transform();
    car.SetPosition({5.0f, 0.3f, 7.0f});
    car.SetEulerAngles({0.0f, 75.0f, 180.0f});  // on its roof, turned away
    f.cars[0]->transform().SetPosition({1, 1, 1});
    f.reset->ResCar();
    cp::Quat q = car.rotation();
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-6f);
    cp::Vec3 p = car.position();
    EXPECT_NEAR(p.x, 5.0f, 1e-5f);
    EXPECT_NEAR(p.y, 9.3f, 1e-5f);
    EXPECT_NEAR(p.z, 5.0f, 1e-5f);
    EXPECT_EQ(f.cars[0]->transform().position(), (cp::Vec3{1, 1, 1}));  // only the selected car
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
    f.Seconds(0.9f);
    EXPECT_FALSE(f.button->activeSelf());
    f.Seconds(0.2f);
    EXPECT_TRUE(f.button->activeSelf());
}

TEST(resetCarTest, SceneFaultsAreLoggedAndNeverLoseTheButton) {
    {
        ResetFixture f(/*onButton=*/true);
        f.reset->ResCar();
        EXPECT_TRUE(f.button->activeSelf());
        EXPECT_NEAR(f.cars[1]->transform().position().y, 9.0f, 1e-5f);  // the car is still reset
        EXPECT_TRUE(f.engine.log().Contains("own button"));
    }
    {
        ResetFixture f;
        f.prefs().SetInt(keys::Character, 7);  // no such car in this scene
        f.reset->ResCar();
        EXPECT_TRUE(f.button->activeSelf());
        for (auto* c : f.cars) EXPECT_EQ(c->transform().position(), cp::Vec3{});
        EXPECT_TRUE(f.engine.log().Contains("carousel index 7"));
    }
}

TEST(resetCarTest, APhysicsCarFollowsTheResetAndDropsBackOntoItsWheels) {
    PlayFixture f;
    resetCar* reset = nullptr;
    cp::GameObject* car = nullptr;
    f.Load([&](cp::Scene& s) {
        auto& ground = s.CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<cp::BoxCollider>().size = {100, 1, 100};
        car = &s.CreateObject("Car0");
        car->transform().SetPosition({3, 0.6f, 4});
        car->transform().SetEulerAngles({0, 40, 180});  // on its roof
        car->AddComponent<cp::Rigidbody>().mass = 1200.0f;
        car->AddComponent<cp::BoxCollider>().size = {1.8f, 1.2f, 4.2f};
        reset = &s.CreateObject("ResetHost").AddComponent<resetCar>();
        reset->Cars = {car};
        reset->Button = &s.CreateObject("ResetButton");
    });
    f.Seconds(1);
    reset->ResCar();
    f.Frames(2);
    EXPECT_GT(car->transform().position().y, 8.0f);  // the body took the new pose, not the old one
    EXPECT_NEAR(car->transform().position().z, 2.0f, 0.1f);
    f.Seconds(4);
    EXPECT_NEAR(car->transform().position().y, 0.6f, 0.1f);  // landed upright
    EXPECT_GT(car->transform().up().y, 0.99f);
}

TEST(ParkingTimesTest, ShowsTheLifetimeCountFromTheStore) {
    PlayFixture f;
    cp::Text* text = nullptr;
    f.Load([&](cp::Scene& s) {
        s.CreateObject("ParkingTimes").AddComponent<ParkingTimes>();
        text = &MakeText(s, "Parkings(how many)");
    });
    EXPECT_EQ(text->text, "PARKINGS : 0");
    f.prefs().SetInt(keys::Parktimes, 1234);
    f.Frames(1);
    EXPECT_EQ(text->text, "PARKINGS : 1234");
}

TEST(PlayedGameTimeTest, HoursAndMinutesWithTheHoursWrappingDaily) {
    const std::pair<float, const char*> table[] = {
        {0.0f, "PLAY TIME : 000:00"},     {59.0f, "PLAY TIME : 000:00"},    {3900.0f, "PLAY TIME : 001:05"},
        {86399.0f, "PLAY TIME : 023:59"}, {90000.0f, "PLAY TIME : 001:00"},
    };
    for (auto [seconds, text] : table) EXPECT_EQ(PlayedGameTime::Format(seconds), text) << seconds;
}

// A stored time that is no count of seconds (a file edited by hand, an old bug) showed bytes of
// the stack; it shows 000:00, and a vast one still shows hours and minutes.
TEST(PlayedGameTimeTest, ATimeThatIsNoCountOfSecondsShowsZero) {
    for (float odd : {NAN, INFINITY, -INFINITY, -5.0f, -1e30f})
        EXPECT_EQ(PlayedGameTime::Format(odd), "PLAY TIME : 000:00") << odd;
    for (float vast : {1e30f, FLT_MAX}) {
        const std::string t = PlayedGameTime::Format(vast);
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
    EXPECT_NEAR(f.prefs().GetFloat(keys::Ingametime), 3901.0f, 0.05f);
    EXPECT_EQ(text->text, "PLAY TIME : 001:05");
    f.engine.time().timeScale = 0.0f;
    float paused = f.prefs().GetFloat(keys::Ingametime);
    f.Seconds(3.0f);
    EXPECT_EQ(f.prefs().GetFloat(keys::Ingametime), paused);
}

}  // namespace
}  // namespace carpark::test
