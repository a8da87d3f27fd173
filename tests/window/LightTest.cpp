// Light and shadow: the sun's shadows are whole, start at the foot of what casts them and come
// only from things that cast; out-of-sight casters still throw them into sight; cars stand on a
// soft contact shadow at every quality level; shade is lit by the sky.
#include <algorithm>
#include <cmath>

#include "WindowFixture.h"
#include "platform/render/CarBody.h"
#include "platform/render/Render.h"
#include "platform/render/gl/Mat4.h"

namespace {

using cp::Vec3;

class LightTest : public WindowFixture {
protected:
    cp::Camera* camera = nullptr;

    void AddCamera(cp::Scene& s, Vec3 at, Vec3 lookAt) {
        auto& o = s.CreateObject("Camera");
        o.transform().SetPosition(at);
        o.transform().LookAt(lookAt);
        camera = &o.AddComponent<cp::Camera>();
    }
    static cp::MeshRenderer& AddMesh(cp::Scene& s, const char* name, cp::MeshKind kind, Vec3 at, Vec3 size, cp::Color c) {
        auto& o = s.CreateObject(name);
        o.transform().SetPosition(at);
        auto& m = o.AddComponent<cp::MeshRenderer>();
        m.mesh = kind;
        m.size = size;
        m.material->color = c;
        return m;
    }
    static void AddGround(cp::Scene& s) {
        AddMesh(s, "Ground", cp::MeshKind::Plane, {0, 0, 0}, {200, 0, 200}, {0.5f, 0.5f, 0.5f, 1});
    }
    static void AddSun(cp::Scene& s, Vec3 travel) {
        auto& sun = s.CreateObject("Sun");
        sun.transform().LookAt(travel);
        sun.AddComponent<cp::Light>().type = cp::LightType::Directional;
    }
    /// Where a world point lands in the picture, as the renderer projects it.
    void PixelOf(Vec3 p, int& x, int& y) const {
        const cp::Transform& t = camera->gameObject().transform();
        const auto m = cp::gl::Mat4::Perspective(camera->fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                                                 0.1f, 100.0f) *
                       cp::gl::Mat4::View(t.position(), t.rotation());
        const float cx = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
        const float cy = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
        const float cw = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
        x = static_cast<int>(std::lround((cx / cw * 0.5f + 0.5f) * static_cast<float>(width)));
        y = static_cast<int>(std::lround((0.5f - cy / cw * 0.5f) * static_cast<float>(height)));
    }
    double GroundBrightness(Vec3 p, int half = 2) const {
        int x = 0, y = 0;
        PixelOf(p, x, y);
        return Brightness(x, y, half);
    }
};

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
