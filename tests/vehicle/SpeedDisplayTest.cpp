// The speed label in the chosen unit, and the plain speed text.
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/SpeedText.h"
#include "vehicle/Speedometer.h"

using namespace carpark;

namespace {

/// A floating body with a Speedometer, and the label it writes.
struct SpeedFixture {
    cp::Engine engine;
    cp::Rigidbody* body = nullptr;
    cp::Text* label = nullptr;
    explicit SpeedFixture(int unit) {
        engine.log().SetEcho(false);
        engine.prefs().SetInt(keys::Speedmeasure, unit);
        engine.scenes().Register(0, "Speed", [this](cp::Scene& s) {
            // The label is not handed to the Speedometer, so the object's name matters.
            label = &s.CreateObject("Speedometer").AddComponent<cp::Text>();
            cp::GameObject& car = s.CreateObject("Car");
            body = &car.AddComponent<cp::Rigidbody>();
            // Without gravity the body does not fall, and the speed a test sets is the speed there
            // is to read.
            body->useGravity = false;
            car.AddComponent<cp::BoxCollider>();
            car.AddComponent<Speedometer>();
        });
        engine.scenes().LoadScene(0);
        engine.Frame(0.02f);
    }
    // Sets the speed along x and returns the label's text two frames later, so the label has a
    // further frame to catch up with the new velocity.
    std::string At(float mps) {
        body->SetVelocity({mps, 0, 0});
        engine.Frame(0.02f);
        engine.Frame(0.02f);
        return label->text;
    }
};

}  // namespace

TEST(Speedometer, ShowsTheRoundedFigureAndUnit) {
    struct Case {
        int unit;
        float mps;
        const char* text;
    };
    // The figures follow a scale of their own, 6 km/h for each m/s rather than 3.6: 10 gives 60,
    // and 0.25 gives 1.5, shown as 2. In mph it is about 3.73 for each m/s, so 10 gives 37 and 0.2
    // gives 0.75, shown as 1.
    const Case cases[] = {
        {0, 10.0f, "60 km/h"}, {1, 10.0f, "37 mph"}, {0, 0.0f, "0 km/h"},
        {0, 0.25f, "2 km/h"},  {1, 0.2f, "1 mph"},   {0, 4.0f, "24 km/h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SpeedFixture f(c.unit);
        EXPECT_EQ(f.At(c.mps), c.text);
    }
}

TEST(Speedometer, AnUnknownUnitKeepsTheLastOneOrShowsABareZero) {
    // The speed stays at 10 m/s throughout, so each change of text comes from the unit alone. With
    // no valid unit yet there is only "0"; after a valid one, an unknown unit leaves the text as
    // it was.
    SpeedFixture f(5);
    EXPECT_EQ(f.At(10.0f), "0");
    f.engine.prefs().SetInt(keys::Speedmeasure, 1);
    EXPECT_EQ(f.At(10.0f), "37 mph");
    f.engine.prefs().SetInt(keys::Speedmeasure, 9);
    EXPECT_EQ(f.At(10.0f), "37 mph");
    f.engine.prefs().SetInt(keys::Speedmeasure, 0);
    EXPECT_EQ(f.At(10.0f), "60 km/h");
}

TEST(SpeedText, WritesTheDriveModelsMilesPerHourUnrounded) {
    cp::Engine engine;
    engine.log().SetEcho(false);
    cp::Rigidbody* body = nullptr;
    cp::Text* text = nullptr;
    engine.scenes().Register(0, "Speed", [&](cp::Scene& s) {
        cp::GameObject& car = s.CreateObject("Car");
        body = &car.AddComponent<cp::Rigidbody>();
        body->useGravity = false;
        car.AddComponent<cp::BoxCollider>();
        auto& cc = car.AddComponent<CarController>();
        cp::GameObject& read = s.CreateObject("SpeedRead");
        text = &read.AddComponent<cp::Text>();
        // This text is given its car directly. It shows true miles per hour, 10 * 2.2369 = 22.369,
        // where the Speedometer shows 37 for the same velocity.
        read.AddComponent<SpeedText>().CarC = &cc;
    });
    engine.scenes().LoadScene(0);
    engine.Frame(0.02f);
    body->SetVelocity({10, 0, 0});
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    EXPECT_EQ(text->text, "22.369364");
}

TEST(Speedometer, ACarSettlingOnItsSpringsReadsZero) {
    // Dropped onto its wheels at the start of a level, the car bobs up and down for a while.
    CarFixture f;
    const cp::Text* label = f.screen.speedometer;
    ASSERT_NE(label, nullptr);
    // Checked after each step, because a flicker of a single step would be missed by looking only
    // at the end.
    for (int step = 0; step < 75; ++step) {
        f.Steps(1);
        EXPECT_EQ(label->text, "0 km/h") << "step " << step;
    }
    // Moving along the road it still reads its speed.
    f.car.body->SetVelocity(f.car.root->transform().forward() * 10.0f);
    f.Steps(1);
    // Only "not zero" is asked for, as the wheels may change the exact speed during the step.
    EXPECT_NE(label->text, "0 km/h");
}
