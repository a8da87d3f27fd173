// How the cars are drawn in the scenes: the plate can be read from the chase camera, and the
// garage shows each car as it drives, wheels and all.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelFixture.h"
#include "core/CarTable.h"
#include "core/SceneIndex.h"
#include "platform/render/CarBody.h"
#include "platform/render/Render.h"
#include "platform/ui/TextMesh.h"
#include "scenes/CarBodies.h"

namespace carpark::test {
namespace {

TEST(CarLook, PlateLettersAreTallEnoughToReadFromTheChaseCameraOnAPhone) {
    for (int car = 0; car < kCarCount; ++car) {
        LevelFixture f;
        f.prefs().SetInt(keys::Character, car);
        f.Load(kCarParkScene, 0);
        f.Frames(60);
        cp::GameObject* root = f.Car();
        ASSERT_NE(root, nullptr);
        cp::Transform* plateAt = root->transform().Find("Plate");
        ASSERT_NE(plateAt, nullptr) << "car " << car;
        auto* plate = plateAt->gameObject().GetComponent<cp::TextMesh>();
        cp::GameObject* rig = f.scene().Find("ChaseCamera");  // the rig leaves the car once it starts
        auto* camera = rig ? rig->GetComponent<cp::Camera>() : nullptr;
        ASSERT_TRUE(plate && camera) << "car " << car;
        const cp::Vec3 eye = camera->gameObject().transform().position(), at = plateAt->position();
        const cp::Vec3 toEye = eye - at;
        // The plate faces the camera behind the car.
        EXPECT_GT(cp::Dot(plateAt->forward(), toEye), 0.0f) << "car " << car;
        // A phone held sideways: 1080 pixels over the camera's vertical field of view.
        const float pixelsPerRadian = 1080.0f / (2.0f * std::tan(camera->fieldOfView * cp::kDeg2Rad * 0.5f));
        const float letter = plate->characterSize / toEye.Length() * pixelsPerRadian;
        // 14 pixels of bold letter (10 of capital) read at a glance; the old 6 cm plate gave 9.
        EXPECT_GE(letter, 14.0f) << "car " << car << ": letters " << letter << " px high";
    }
}

TEST(CarLook, TheGarageShowsEachCarAsItDrivesWithItsWheels) {
    LevelFixture f;
    f.Load(kMenuScene, 0);
    for (int car = 0; car < kCarCount; ++car) {
        char name[32];
        std::snprintf(name, sizeof name, "DisplayCar%02d", car + 1);
        cp::GameObject* shown = f.Any(name);
        ASSERT_NE(shown, nullptr) << name;
        auto* body = shown->GetComponent<cp::MeshRenderer>();
        ASSERT_TRUE(body && body->carBody) << name;
        const cp::CarBodyShape& driven = CarBodyOf(car);
        EXPECT_TRUE(body->carBody->withWheels) << name;
        EXPECT_EQ(body->carBody->profile.roof, driven.profile.roof) << name;
        EXPECT_EQ(body->carBody->parts.size(), driven.parts.size()) << name;
        EXPECT_EQ(body->size, kCars[static_cast<size_t>(car)].tuning.size) << name;
        // Standing on the turntable: the bottom of the body's box is where the tyres touch.
        EXPECT_FLOAT_EQ(body->offset.y - body->size.y * 0.5f, 0.0f) << name;
    }
}

}  // namespace
}  // namespace carpark::test
