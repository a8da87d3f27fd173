// The car and its chase view drawn between physics steps in a real level: they move on every
// frame at 60 Hz, and the game plays exactly as it does with the drawing left stepped.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/engine/Interpolation.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

struct Drive {
    std::vector<float> state;  // the car's stepped pose and speed, the signal keys, every frame
    int carStill = 0, viewStill = 0, moving = 0;
};

Drive DriveTheCity(bool smooth) {
    LevelFixture f;
    f.Load(kCityScene, 12);
    if (!smooth)
        for (cp::InterpolatedMotion* m : f.scene().FindObjectsOfType<cp::InterpolatedMotion>()) m->SetEnabled(false);
    f.Frames(10);
    EXPECT_TRUE(f.Press("StartEngineButton"));
    f.Frames(30);
    EXPECT_TRUE(f.Press("DriveButton"));
    auto& ui = f.scene().System<cp::UiSystem>();
    EXPECT_TRUE(ui.Down(*f.Any("GasPedal")));
    cp::Transform& car = f.Car()->transform();
    auto* body = f.Car()->GetComponent<cp::Rigidbody>();
    Drive d;
    cp::Vec3 lastCar = car.drawnPosition(), lastView = cp::MainCamera(f.scene())->transform().drawnPosition();
    for (int frame = 0; frame < 240; ++frame) {
        f.engine.input().SetKey(cp::Key::D, frame > 120 && frame < 150);
        f.Frames(1);
        const cp::Vec3 p = car.position(), v = body->velocity();
        const cp::Quat q = car.rotation();
        d.state.insert(d.state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, f.prefs().GetFloat(keys::Health),
                                       static_cast<float>(f.prefs().GetInt(keys::Tleft))});
        const cp::Vec3 drawnCar = car.drawnPosition();
        const cp::Vec3 drawnView = cp::MainCamera(f.scene())->transform().drawnPosition();
        if (v.Length() > 2.0f) {
            ++d.moving;
            if ((drawnCar - lastCar).Length() < 1e-3f) ++d.carStill;
            if ((drawnView - lastView).Length() < 1e-3f) ++d.viewStill;
        }
        lastCar = drawnCar;
        lastView = drawnView;
    }
    return d;
}

TEST(SmoothMotion, TheCarAndItsViewMoveEveryFrameAndThePlayIsUnchanged) {
    const Drive smooth = DriveTheCity(true);
    const Drive stepped = DriveTheCity(false);
    ASSERT_GT(smooth.moving, 120);
    EXPECT_EQ(smooth.carStill, 0);
    EXPECT_EQ(smooth.viewStill, 0);
    // Drawn as stepped, the car stands still on every sixth frame.
    EXPECT_GT(stepped.carStill, smooth.moving / 8);
    ASSERT_EQ(smooth.state.size(), stepped.state.size());
    EXPECT_EQ(std::memcmp(smooth.state.data(), stepped.state.data(), smooth.state.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace carpark::test
