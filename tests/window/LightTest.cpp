// Light and shadow: the sun's shadows are whole, start at the foot of what casts them and come
// only from things that cast; out-of-sight casters still throw them into sight; cars stand on a
// soft contact shadow at every quality level; shade is lit by the sky.
#include <algorithm>
#include <cmath>

#include "LitSceneFixture.h"
#include "platform/render/CarBody.h"
#include "platform/render/Render.h"
#include "platform/render/gl/Mat4.h"

namespace {

using cp::Vec3;

class LightTest : public LitSceneFixture {};

TEST_F(LightTest, ShadowsComeFromWhatCastsThemInSightOrNot) {
    struct Case {
        const char* what;
        Vec3 slabAt;
        bool casts;
        bool shaded;
    };
    // The camera looks down at the ground under the slab from 10 m away; a sun from straight
    // above. The high slab is far above the picture's top edge.
    const Case cases[] = {
        {"a slab in sight", {0, 1.5f, 0}, true, true},
        {"a slab out of sight above", {0, 25, 0}, true, true},
        {"a slab that casts no shadow", {0, 1.5f, 0}, false, false},
    };
    OPEN_WINDOW_OR_SKIP();
    for (const Case& c : cases) {
        cp::MeshRenderer* slab = nullptr;
        Load([&](cp::Scene& s) {
            AddCamera(s, {0, 3, -10}, {0, 0, 0});
            AddGround(s);
            AddSun(s, {0, -1, 0.001f});
            slab = &AddMesh(s, "Slab", cp::MeshKind::Box, c.slabAt, {8, 0.2f, 8}, {0.8f, 0.8f, 0.8f, 1});
            slab->castShadows = c.casts;
        });
        engine.quality().SetQualityLevel(2);  // no shadow map
        Frames(1);
        const double unshaded = GroundBrightness({0, 0, 0});
        engine.quality().SetQualityLevel(6);
        Frames(1);
        const double now = GroundBrightness({0, 0, 0});
        if (c.shaded) EXPECT_LT(now, unshaded * 0.75) << c.what;
        else EXPECT_NEAR(now, unshaded, unshaded * 0.04) << c.what;
    }
}

TEST_F(LightTest, ShadowsAreWholeAndTouchTheFootOfTheirCaster) {
    OPEN_WINDOW_OR_SKIP();
    Load([&](cp::Scene& s) {
        // A low sun from −x (27° up) over a slab 0.2 m thick: its shadow lies on the ground from
        // the slab's +x side at x = 1 to x = 1.4. The camera looks down on it.
        AddCamera(s, {1.5f, 5, -3}, {1.5f, 0, 0});
        AddGround(s);
        AddSun(s, {1, -0.5f, 0});
        AddMesh(s, "Slab", cp::MeshKind::Box, {0, 0.1f, 0}, {2, 0.2f, 2}, {0.8f, 0.8f, 0.8f, 1});
    });
    engine.quality().SetQualityLevel(2);
    Frames(1);
    const double unshaded = GroundBrightness({3, 0, 0});
    engine.quality().SetQualityLevel(6);
    Frames(1);
    // In the shadow right by the slab's foot: no gap of light between the two.
    for (float x : {1.05f, 1.15f}) EXPECT_LT(GroundBrightness({x, 0, 0}, 1), unshaded * 0.8) << "x = " << x;
    // Sunlit ground the sun grazes, all over: no stripes or speckles of self-shadowing.
    double lo = 1e9, hi = 0;
    for (float x = 2.0f; x <= 4.0f; x += 0.25f)
        for (float z = -1.5f; z <= 1.5f; z += 0.25f) {
            const double b = GroundBrightness({x, 0, z}, 1);
            lo = std::min(lo, b);
            hi = std::max(hi, b);
        }
    EXPECT_GT(lo, unshaded * 0.95);
    EXPECT_LT(hi - lo, 8.0);
}

TEST_F(LightTest, AWallTheSunGrazesFromHighUpIsLitEvenly) {
    OPEN_WINDOW_OR_SKIP();
    Load([&](cp::Scene& s) {
        // The levels' sun (50° up), a little over 70° off the wall's face: the shadow map's
        // texels fall on it as tall strips, where acne shows as stripes.
        AddCamera(s, {7, 2, -3}, {0.25f, 2, 2});
        AddGround(s);
        AddSun(s, cp::Quat::Euler(50.0f, -30.0f, 0.0f) * Vec3::Forward());
        AddMesh(s, "Wall", cp::MeshKind::Box, {0, 2, 0}, {0.5f, 4, 14}, {0.8f, 0.8f, 0.8f, 1});
    });
    auto spread = [&](double& lo, double& hi) {
        lo = 1e9, hi = 0;
        for (float y = 0.8f; y <= 3.6f; y += 0.35f)
            for (float z = -2.0f; z <= 5.0f; z += 0.5f) {
                const double b = GroundBrightness({0.25f, y, z}, 1);
                lo = std::min(lo, b);
                hi = std::max(hi, b);
            }
    };
    double lo = 0, hi = 0;
    engine.quality().SetQualityLevel(2);
    Frames(1);
    spread(lo, hi);
    const double unshadedLo = lo;
    engine.quality().SetQualityLevel(6);
    Frames(1);
    spread(lo, hi);
    EXPECT_GT(lo, unshadedLo * 0.95);
    EXPECT_LT(hi - lo, 12.0);
}

TEST_F(LightTest, CarsStandOnAContactShadowAtEveryQuality) {
    struct Case {
        const char* what;
        cp::MeshKind kind;
        bool flag;
        bool shaded;
    };
    const Case cases[] = {
        {"a car body", cp::MeshKind::CarBody, false, true},
        {"a plain box", cp::MeshKind::Box, false, false},
        {"a box that asks for one", cp::MeshKind::Box, true, true},
    };
    OPEN_WINDOW_OR_SKIP();
    for (const Case& c : cases) {
        Load([&](cp::Scene& s) {
            // The camera looks across the car's right side at the ground beside it.
            AddCamera(s, {7, 4, 0}, {0, 0, 0});
            AddGround(s);
            AddSun(s, {0, -1, 0.001f});
            auto& m = AddMesh(s, "Car", c.kind, {0, 0.725f, 0}, {1.9f, 1.45f, 4.5f}, {0.7f, 0.2f, 0.2f, 1});
            m.contactShadow = c.flag;
        });
        for (int q : {2, 6}) {
            engine.quality().SetQualityLevel(q);
            Frames(1);
            // 15 cm beside the car against 3 m away (the sun from above casts nothing there).
            const double beside = GroundBrightness({1.1f, 0, 0}), away = GroundBrightness({4, 0, 0});
            if (c.shaded) EXPECT_LT(beside, away * 0.85) << c.what << ", quality " << q;
            else EXPECT_NEAR(beside, away, away * 0.04) << c.what << ", quality " << q;
        }
    }
}

TEST_F(LightTest, WhatBlendsOverTheSceneLeavesThePictureOpaque) {
    OPEN_WINDOW_OR_SKIP();
    Load([&](cp::Scene& s) {
        AddCamera(s, {7, 4, 0}, {0, 0, 0});
        AddGround(s);
        AddMesh(s, "Car", cp::MeshKind::CarBody, {0, 0.725f, 0}, {1.9f, 1.45f, 4.5f}, {0.7f, 0.2f, 0.2f, 1});
        AddMesh(s, "Glass", cp::MeshKind::Box, {2.5f, 0.5f, 2}, {1, 1, 1}, {0.2f, 0.9f, 0.3f, 0.35f});
    });
    Frames(1);
    // A read-back picture (or a browser's canvas) shows its alpha: the page would show through.
    int x = 0, y = 0;
    for (Vec3 p : {Vec3{1.1f, 0, 0}, Vec3{2.5f, 0.5f, 2}}) {
        PixelOf(p, x, y);
        EXPECT_EQ(At(x, y).a, 255) << p.x << ", " << p.y << ", " << p.z;
    }
}

TEST_F(LightTest, ShadeIsLitByTheSkyNotAFlatGrey) {
    OPEN_WINDOW_OR_SKIP();
    Load([&](cp::Scene& s) {
        // A white box; the sun behind it, so the faces the camera sees are in shade.
        AddCamera(s, {0, 3, -6}, {0, 1, 0});
        AddSun(s, {0, -0.5f, -1});
        AddMesh(s, "Box", cp::MeshKind::Box, {0, 1, 0}, {2, 2, 2}, {0.9f, 0.9f, 0.9f, 1});
    });
    engine.quality().SetQualityLevel(6);
    Frames(1);
    int x = 0, y = 0;
    PixelOf({0, 1, -1}, x, y);  // the front face, away from the sun
    const Rgba side = At(x, y);
    // Shade has the sky's blue in it, and is not black.
    EXPECT_GT(side.b, side.r + 10);
    EXPECT_GT(side.r, 60);
}

}  // namespace
