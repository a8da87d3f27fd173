// The proving ground as the game opens it: build index 7, the selected car, the driving screen.
#include <gtest/gtest.h>

#include "core/CarTable.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SceneList.h"

// Loads the proving ground through the real scene list for three stored car choices, then drives
// off using the screen's own controls. Choice 99 is outside the table and must fall back to car 0.
TEST(TestGround, OpensWithTheSelectedCarReadyToDrive) {
    struct Case {
        int character;
        const char* car;
    };
    for (const Case c :
         {Case{0, carpark::TuningOf(0).name}, Case{12, carpark::TuningOf(12).name}, Case{99, carpark::TuningOf(0).name}}) {
        SCOPED_TRACE(c.character);
        cp::Engine engine;
        engine.log().SetEcho(false);
        // Stored before the scene loads, because the choice decides which car is built.
        engine.prefs().SetInt(carpark::keys::Character, c.character);
        carpark::RegisterScenes(engine.scenes());
        engine.scenes().LoadScene(carpark::kTestGroundScene);
        for (int i = 0; i < 5; ++i) engine.Frame(0.02f);
        cp::Scene& scene = *engine.activeScene();
        // The number is written out so that a change to the scene constant or the build order
        // shows up here.
        ASSERT_EQ(scene.buildIndex(), 7);
        cp::GameObject* car = scene.FindWithTag("Player");
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->name(), c.car);
        EXPECT_NE(scene.FindWithTag("Ground"), nullptr);
        EXPECT_GE(scene.FindGameObjectsWithTag("Wall").size(), 3u);

        auto& ui = scene.System<cp::UiSystem>();
        // The engine is started before the pedal goes down, with a frame between them.
        ASSERT_TRUE(ui.Press(*scene.Find("StartEngineButton")));
        engine.Frame(0.02f);
        ASSERT_TRUE(ui.Down(*scene.Find("GasPedal")));
        // The pedal stays down for 100 frames of 0.02 s, so the car has 2 s to pass 3 m/s.
        for (int i = 0; i < 100; ++i) engine.Frame(0.02f);
        EXPECT_GT(car->GetComponent<cp::Rigidbody>()->velocity().Length(), 3.0f);
    }
}
