// The GL renderer on small scenes: what is in front of the camera is drawn in its colour, glowing
// lenses and headlamps show, shadows come with the top quality level, and one mesh is one draw.
#include <cmath>

#include "WindowFixture.h"
#include "platform/render/Render.h"
#include "platform/ui/TextMesh.h"
#include "play/GateSwing.h"

namespace {

using cp::Vec3;

cp::GameObject& AddCamera(cp::Scene& s, Vec3 at, Vec3 lookAt) {
    auto& o = s.CreateObject("Camera");
    o.transform().SetPosition(at);
    o.transform().LookAt(lookAt);
    o.AddComponent<cp::Camera>();
    return o;
}

class RenderTest : public WindowFixture {};

TEST_F(RenderTest, AMissingFontFoundWhileTheWindowOpenedIsReportedByInit) {
    OPEN_WINDOW_OR_SKIP();
    // The font is read beside the window's opening; Init still gives its error, and draws on.
    std::string error;
    cp::gl::GlRenderer r("/nonexistent-fonts");
    EXPECT_TRUE(r.Init(error));
    EXPECT_NE(error.find("cannot read font /nonexistent-fonts/DejaVuSans.ttf"), std::string::npos) << error;
    cp::gl::GlRenderer fine;
    error.clear();
    EXPECT_TRUE(fine.Init(error));
    EXPECT_EQ(error, "");
}

TEST_F(RenderTest, TheFirstFrameBuildsOnlyTheMeshProgramItDrawsAndTheRestFollowOneAFrame) {
    OPEN_WINDOW_OR_SKIP();
    Load([](cp::Scene& s) {
        AddCamera(s, {0, 1, -6}, {0, 1, 0});
        AddMesh(s, "Box", cp::MeshKind::Box, {0, 1, 0}, {1, 1, 1}, {0.8f, 0.2f, 0.2f, 1});
    });
    EXPECT_EQ(renderer->stats().programsLinked, 1) << "a plain box: the plain program";
    int later = 0;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        EXPECT_LE(renderer->stats().programsLinked, 1) << "frame " << i + 2;
        later += renderer->stats().programsLinked;
    }
    EXPECT_EQ(later, 9) << "one for each other pattern and one for any mix";
    Load([](cp::Scene& s) {
        AddCamera(s, {0, 1, -6}, {0, 1, 0});
        AddMesh(s, "Road", cp::MeshKind::Plane, {0, 0, 0}, {20, 0, 20}, {0.5f, 0.5f, 0.5f, 1}).material->pattern =
            cp::SurfacePattern::Road;
    });
    EXPECT_EQ(renderer->stats().programsLinked, 0) << "a scene opened later finds its program built";
}

TEST_F(RenderTest, BoxInFrontOfTheCameraIsDrawnInItsColourUnderASky) {
    OPEN_WINDOW_OR_SKIP();
    Load([](cp::Scene& s) {
        AddCamera(s, {0, 1, -6}, {0, 1, 0});
        AddMesh(s, "Box", cp::MeshKind::Box, {0, 1, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
    });
    Frames(2);
    Rgba c = At(width / 2, height / 2);
    EXPECT_GT(c.r, 2 * c.g);
    EXPECT_GT(c.r, 2 * c.b);
    Rgba sky = At(width / 2, 5);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 150);
}

TEST_F(RenderTest, EmissionKeywordMakesALensGlow) {
    OPEN_WINDOW_OR_SKIP();
    cp::MeshRenderer* lens = nullptr;
    Load([&lens](cp::Scene& s) {
        AddCamera(s, {0, 1, -4}, {0, 1, 0});
        lens = &AddMesh(s, "Lens", cp::MeshKind::Box, {0, 1, 0}, {2, 1, 0.2f}, {0.25f, 0.02f, 0.02f, 1});
        lens->material->emission = {1.0f, 0.1f, 0.05f, 1};
    });
    Frames(1);
    double off = At(width / 2, height / 2).r;
    lens->material->EnableKeyword("_EMISSION");
    Frames(1);
    double on = At(width / 2, height / 2).r;
    EXPECT_GT(on, off + 100);
    lens->material->DisableKeyword("_EMISSION");
    Frames(1);
    EXPECT_NEAR(At(width / 2, height / 2).r, off, 2);
}

TEST_F(RenderTest, LampLensShowsOnlyWhileItsLightIsOnWithAHaloOnTheSideItShinesTo) {
    OPEN_WINDOW_OR_SKIP();
    cp::Light* light = nullptr;
    cp::GameObject* lamp = nullptr;
    Load([&](cp::Scene& s) {
        AddCamera(s, {0, 1, -4}, {0, 1, 0});
        // A dark wall behind the lamp, so the lens and its halo show against it.
        AddMesh(s, "Wall", cp::MeshKind::Box, {0, 1, 1}, {6, 4, 0.2f}, {0.05f, 0.05f, 0.05f, 1});
        auto& o = s.CreateObject("Lamp");
        o.transform().SetPosition({0, 1, 0});
        o.transform().SetEulerAngles({0, 180, 0});  // shining at the camera
        light = &o.AddComponent<cp::Light>();
        light->intensity = 0.0f;  // what shows is the lens and its halo, not light on the wall
        light->SetEnabled(false);
        auto& lens = o.AddComponent<cp::MeshRenderer>();
        lens.size = {0.6f, 0.3f, 0.05f};
        lens.material->color = lens.material->emission = {1.0f, 0.1f, 0.05f, 1};
        lens.material->EnableKeyword("_EMISSION");
        lens.litBy = light;
        lamp = &o;
    });
    // The lens's middle, and a point of the wall beside it where only the halo reaches.
    auto lens = [&] { return At(width / 2, height / 2).r; };
    auto beside = [&] { return At(width / 2 + 60, height / 2).r; };
    Frames(1);
    const int offLens = lens(), offBeside = beside();
    light->SetEnabled(true);
    Frames(1);
    EXPECT_GT(lens(), offLens + 150);
    EXPECT_GT(beside(), offBeside + 20);
    // Turned away from the camera: the lens is hidden by its own back, and no halo shows.
    lamp->transform().SetEulerAngles({0, 0, 0});
    Frames(1);
    EXPECT_NEAR(beside(), offBeside, 3);
    light->SetEnabled(false);
    lamp->transform().SetEulerAngles({0, 180, 0});
    Frames(1);
    EXPECT_NEAR(lens(), offLens, 3);
}

TEST_F(RenderTest, HeadlampLightsTheGroundOnlyWhenEnabled) {
    OPEN_WINDOW_OR_SKIP();
    cp::Light* lamp = nullptr;
    Load([&lamp](cp::Scene& s) {
        AddCamera(s, {0, 6, -8}, {0, 0, 4});
        AddGround(s);
        auto& o = s.CreateObject("Headlamp");
        o.transform().SetPosition({0, 1, 0});
        o.transform().LookAt({0, 0, 6});
        lamp = &o.AddComponent<cp::Light>();
        lamp->type = cp::LightType::Spot;
        lamp->range = 20;
        lamp->intensity = 1.5f;
        lamp->spotAngle = 50;
    });
    // The lit patch: the ground 6 m ahead of the lamp, where the camera looks below centre.
    lamp->SetEnabled(false);
    Frames(1);
    double dark = Brightness(width / 2, height / 2 + 20);
    lamp->SetEnabled(true);
    Frames(1);
    double lit = Brightness(width / 2, height / 2 + 20);
    EXPECT_GT(lit, dark + 25);
}

TEST_F(RenderTest, TopQualityCastsSunShadowsAndLowQualityDoesNot) {
    OPEN_WINDOW_OR_SKIP();
    Load([](cp::Scene& s) {
        AddCamera(s, {0, 14, -14}, {0, 0, 0});
        AddGround(s);
        // A sun from straight above: the shadow falls under the slab.
        auto& sun = s.CreateObject("Sun");
        sun.transform().LookAt(Vec3{0, -1, 0.001f});
        sun.AddComponent<cp::Light>().type = cp::LightType::Directional;
        AddMesh(s, "Slab", cp::MeshKind::Box, {0, 4, 0}, {6, 0.2f, 6}, {0.8f, 0.8f, 0.8f, 1});
    });
    // The camera looks past the slab's near edge at the ground right under its middle.
    auto groundUnderSlab = [&] { return Brightness(width / 2, height / 2, 3); };
    engine.quality().SetQualityLevel(2);
    Frames(1);
    double low = groundUnderSlab();
    engine.quality().SetQualityLevel(6);
    Frames(1);
    double high = groundUnderSlab();
    EXPECT_LT(high, low - 20);
}

TEST_F(RenderTest, ManyObjectsOfOneMeshAreOneDrawCall) {
    OPEN_WINDOW_OR_SKIP();
    Load([](cp::Scene& s) {
        AddCamera(s, {0, 30, -30}, {0, 0, 0});
        AddGround(s);
        for (int i = 0; i < 300; ++i) {
            auto& m = AddMesh(s, "Post", cp::MeshKind::Box,
                              {static_cast<float>(i % 20) * 2 - 20, 0.5f, static_cast<float>(i / 20) * 2 - 15},
                              {0.5f, 1, 0.5f}, {static_cast<float>(i % 7) / 7.0f, 0.5f, 0.5f, 1});
            // Every post has its own material: batching goes by mesh, not by material.
            m.material = std::make_shared<cp::Material>(*m.material);
        }
    });
    engine.quality().SetQualityLevel(2);
    Frames(1);
    const auto& st = renderer->stats();
    EXPECT_GE(st.instances, 200);
    // Sky, posts, ground, UI at most.
    EXPECT_LE(st.drawCalls, 4);
}

TEST_F(RenderTest, DrawDistanceFollowsQuality) {
    OPEN_WINDOW_OR_SKIP();
    Load([](cp::Scene& s) {
        AddCamera(s, {0, 2, 0}, {0, 2, 10});
        AddMesh(s, "FarTower", cp::MeshKind::Box, {0, 10, 220}, {40, 40, 4}, {0.1f, 0.1f, 0.1f, 1});
    });
    engine.quality().SetQualityLevel(2);
    Frames(1);
    int lowCulled = renderer->stats().culled;
    engine.quality().SetQualityLevel(6);
    Frames(1);
    EXPECT_EQ(lowCulled, 1);
    EXPECT_EQ(renderer->stats().culled, 0);
}

TEST_F(RenderTest, GateWithAnOpenAnimatorSwingsAboutItsBaseAndBack) {
    OPEN_WINDOW_OR_SKIP();
    cp::Animator* anim = nullptr;
    Load([&anim](cp::Scene& s) {
        AddCamera(s, {0, 1, -5}, {0, 1, 0});
        auto& gate = s.CreateObject("Gate");
        anim = &gate.AddComponent<cp::Animator>();
        gate.AddComponent<carpark::GateSwing>();
        auto& post = s.CreateObject("Post", &gate);
        auto& m = post.AddComponent<cp::MeshRenderer>();
        m.size = {0.3f, 2.0f, 0.3f};
        m.offset = {0, 1, 0};
        m.material->color = {0, 1, 0, 1};
    });
    auto green = [&](int x, int y) {
        Rgba p = At(x, y);
        return p.g > 120 && p.r < 80 && p.b < 80;
    };
    // Screen points (about 62 px a metre at the post): the top of the upright post, and the
    // strip either side of its base where the swung post lies.
    const int top = height / 2 - 30, cx = width / 2;
    auto lying = [&] {
        int n = 0;
        for (int y = height / 2 + 25; y <= height / 2 + 65; y += 4) n += green(cx - 80, y) + green(cx + 80, y);
        return n;
    };
    Frames(1);
    EXPECT_TRUE(green(cx, top));
    anim->SetBool("open", true);
    Frames(60);
    EXPECT_FALSE(green(cx, top));
    EXPECT_GT(lying(), 0);
    anim->SetBool("open", false);
    Frames(60);
    EXPECT_TRUE(green(cx, top));
    EXPECT_EQ(lying(), 0);
}

TEST_F(RenderTest, PlateTextIsReadableFromTheSideItFaces) {
    OPEN_WINDOW_OR_SKIP();
    cp::TextMesh* plate = nullptr;
    Load([&plate](cp::Scene& s) {
        AddCamera(s, {0, 0, -1}, {0, 0, 0});
        auto& o = s.CreateObject("Plate");
        // Turned to face the camera, as a rear plate faces out of the car.
        o.transform().SetEulerAngles({0, 180, 0});
        plate = &o.AddComponent<cp::TextMesh>();
        plate->text = "ABC 123";
        plate->characterSize = 0.1f;
    });
    Frames(1);
    auto count = [&](auto pred) {
        int n = 0;
        for (int y = height / 2 - 40; y < height / 2 + 40; ++y)
            for (int x = width / 2 - 200; x < width / 2 + 200; ++x) n += pred(At(x, y));
        return n;
    };
    auto dark = [](Rgba p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    auto white = [](Rgba p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_GT(count(dark), 300);
    EXPECT_GT(count(white), 3000);
    plate->text = "M";
    plate->text.append(6, ' ');
    Frames(1);
    int mLeft = 0, mRight = 0;
    for (int y = height / 2 - 30; y < height / 2 + 30; ++y) {
        for (int x = width / 2 - 200; x < width / 2; ++x) mLeft += dark(At(x, y));
        for (int x = width / 2; x < width / 2 + 200; ++x) mRight += dark(At(x, y));
    }
    // "M" followed by spaces sits at the left end of the line, seen from the front.
    EXPECT_GT(mLeft, 50);
    EXPECT_EQ(mRight, 0);
    plate->text.clear();
    Frames(1);
    EXPECT_EQ(count(white), 0);
}

}  // namespace

namespace {

class GpuPassTest : public WindowFixture {};

TEST_F(GpuPassTest, LowerQualityDrawsTheSceneSmallerAndScalesItUpUnderAFullSizeUi) {
    OPEN_WINDOW_OR_SKIP();
    Load([](cp::Scene& s) {
        AddCamera(s, {0, 1, -6}, {0, 1, 0});
        AddMesh(s, "Box", cp::MeshKind::Box, {0, 1, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
    });
    struct Case {
        int quality;
        int sceneWidth;
    };
    for (Case c : {Case{1, 448}, Case{2, 480}, Case{4, 544}, Case{6, 640}}) {
        engine.quality().SetQualityLevel(c.quality);
        Frames(1);
        const auto& st = renderer->stats();
        EXPECT_EQ(st.sceneWidth, c.sceneWidth) << "quality " << c.quality;
        // The picture still fills the whole frame, the box where it was.
        EXPECT_EQ(width, 640);
        Rgba p = At(width / 2, height / 2);
        EXPECT_GT(p.r, 2 * p.g) << "quality " << c.quality;
    }
}

TEST_F(GpuPassTest, HiddenThingsAndTheSkyBehindThemAreNotLit) {
    OPEN_WINDOW_OR_SKIP();
    Load([](cp::Scene& s) {
        AddCamera(s, {0, 1, -6}, {0, 1, 0});
        // Made far to near, of two meshes: drawn in scene order, each would be lit and then covered.
        AddMesh(s, "FarBall", cp::MeshKind::Sphere, {0, 1, 30}, {40, 40, 1}, {0.2f, 0.2f, 0.8f, 1});
        AddMesh(s, "FarBox", cp::MeshKind::Box, {0, 1, 20}, {60, 40, 1}, {0.2f, 0.8f, 0.2f, 1});
        AddMesh(s, "Wall", cp::MeshKind::Box, {0, 1, 0}, {60, 40, 1}, {0.8f, 0.2f, 0.2f, 1});
    });
    renderer->countFragments = true;
    for (int q : {2, 6}) {
        engine.quality().SetQualityLevel(q);
        Frames(1);
        const auto& st = renderer->stats();
        const double scenePixels = static_cast<double>(st.sceneWidth) * st.sceneHeight;
        // About one lit pixel per scene pixel: the wall, nothing behind it, no sky (a few edge
        // pixels of the multisampled picture count twice).
        EXPECT_GT(st.fragments, 0.95 * scenePixels) << "quality " << q;
        EXPECT_LT(st.fragments, 1.1 * scenePixels) << "quality " << q;
        Rgba p = At(width / 2, height / 2);
        EXPECT_GT(p.r, 2 * p.g);
    }
}

TEST_F(GpuPassTest, TopQualitySmoothsEdges) {
    OPEN_WINDOW_OR_SKIP();
    Load([](cp::Scene& s) {
        AddCamera(s, {0, 1, -6}, {0, 1, 0});
        auto& m = AddMesh(s, "Slanted", cp::MeshKind::Box, {0, 1, 0}, {2, 2, 0.2f}, {0.05f, 0.05f, 0.05f, 1});
        m.gameObject().transform().SetEulerAngles({0, 0, 17});
    });
    engine.quality().SetQualityLevel(6);
    Frames(1);
    EXPECT_EQ(renderer->stats().samples, 4);
    // Along the box's slanted edges, pixels between the dark box and the bright sky.
    int between = 0;
    for (int y = height / 2 - 60; y < height / 2 + 60; ++y)
        for (int x = width / 2 - 120; x < width / 2 + 120; ++x) {
            int b = At(x, y).b;
            between += b > 60 && b < 140;
        }
    EXPECT_GT(between, 100);
}

}  // namespace
