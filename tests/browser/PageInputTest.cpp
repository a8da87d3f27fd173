// What the page's events mean to the game: key codes, the motion sensor turned with the screen,
// finger numbers.
#include <gtest/gtest.h>

#include "platform/browser/PageInput.h"

namespace {

using cp::Key;
using cp::browser::KeyFromDomCode;
using cp::browser::TiltFromMotion;

TEST(PageInput, KeyCodesNameTheKeysTheGameUses) {
    struct Case {
        const char* code;
        Key key;
    };
    const Case cases[] = {
        {"KeyA", Key::A},
        {"KeyW", Key::W},
        {"KeyZ", Key::Z},
        {"Digit0", Key::Num0},
        {"Digit9", Key::Num9},
        {"ArrowUp", Key::Up},
        {"ArrowLeft", Key::Left},
        {"Escape", Key::Escape},
        {"Space", Key::Space},
        {"Enter", Key::Return},
        {"NumpadEnter", Key::Return},
        {"F1", Key::F1},
        {"F12", Key::F12},
        {"ShiftRight", Key::RightShift},
        // Not ours: nothing.
        {"F13", Key::None},
        {"F0", Key::None},
        {"Key", Key::None},
        {"Keya", Key::None},
        {"KeyAB", Key::None},
        {"Digit", Key::None},
        {"Numpad1", Key::None},
        {"", Key::None},
        {"F1x", Key::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyFromDomCode(c.code), c.key) << '"' << c.code << '"';
}

TEST(PageInput, TiltIsGravityAlongTheShownScreenSoDippingItsRightEdgeSteersRight) {
    constexpr float g = 9.80665f;
    const float s = std::sin(0.3f) * g, c = std::cos(0.3f) * g;
    struct Case {
        const char* what;
        cp::Vec3 device;  // as devicemotion reports it: +g up the axis pointing away from the ground
        int angle;
        float x, y;
    };
    const Case cases[] = {
        {"flat on a table", {0, 0, g}, 90, 0, 0},
        {"upright, held as shown (portrait)", {0, g, 0}, 0, 0, -1},
        // Landscape, turned counter-clockwise: the device's +x axis points up the shown screen.
        {"upright landscape (90)", {g, 0, 0}, 90, 0, -1},
        {"landscape (90), right edge dipped", {c, s, 0}, 90, std::sin(0.3f), -std::cos(0.3f)},
        // Turned the other way: the device's +x points down the shown screen.
        {"upright landscape (270)", {-g, 0, 0}, 270, 0, -1},
        {"landscape (270), right edge dipped", {-c, -s, 0}, 270, std::sin(0.3f), -std::cos(0.3f)},
        {"landscape (-90 is 270)", {-c, -s, 0}, -90, std::sin(0.3f), -std::cos(0.3f)},
        {"portrait, right edge dipped", {-s, c, 0}, 0, std::sin(0.3f), -std::cos(0.3f)},
        {"upside down", {0, -g, 0}, 180, 0, -1},
    };
    for (const Case& k : cases) {
        cp::Vec3 t = TiltFromMotion(k.device, k.angle);
        EXPECT_NEAR(t.x, k.x, 1e-5f) << k.what;
        EXPECT_NEAR(t.y, k.y, 1e-5f) << k.what;
    }
    EXPECT_NEAR(TiltFromMotion({0, 0, g}, 0).z, -1.0f, 1e-6f);
}

TEST(PageInput, FingersAreNumberedFromOneAndALiftedNumberIsReused) {
    cp::browser::FingerSlots f;
    EXPECT_EQ(f.Of(17), 1);
    EXPECT_EQ(f.Of(4), 2);
    EXPECT_EQ(f.Of(17), 1);
    EXPECT_EQ(f.Find(99), -1);
    f.Lift(17);
    EXPECT_EQ(f.Find(17), -1);
    EXPECT_EQ(f.Of(23), 1);
    EXPECT_EQ(f.Of(5), 3);
    f.Clear();
    EXPECT_EQ(f.Of(5), 1);
}

}  // namespace
