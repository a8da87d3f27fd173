// The game binary writes real pictures of the menu, the garage and a driving level, with the UI
// where the scenes lay it out.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "app/HeadlessRun.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "core/CarTable.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    const char* name;
    std::vector<std::string> args;
    const char* script;  // played before the frames ("" for none)
    const char* widget;  // an image the layout puts on this screen
};

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
};

class GameShotTest : public ::testing::TestWithParam<Shot> {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("carpark-shot-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> Args(const Shot& s) const {
        std::vector<std::string> a = s.args;
        a.insert(a.end(), {"--data-dir", (dir / "data").string()});
        if (*s.script) a.insert(a.end(), {"--script", (dir / "script.txt").string()});
        return a;
    }
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

/// Runs the game binary to write a picture of `frames` frames with `args` into `dir`, and reads
/// it. Skips the test without a binary or a display.
void TakeShot(const fs::path& dir, const std::vector<std::string>& args, Picture& pic) {
    const char* bin = std::getenv("CARPARK_BINARY");
    if (!bin) GTEST_SKIP() << "CARPARK_BINARY is not set (CTest sets it)";
    fs::path png = dir / "shot.png";
    std::string cmd = Quote(bin) + " --screenshot " + Quote(png.string()) + " --frames 20";
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " > " + Quote((dir / "out.txt").string()) + " 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream outFile(dir / "out.txt");
    std::string out((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
    if (WEXITSTATUS(rc) == 2 && out.find("no display") != std::string::npos) GTEST_SKIP() << "no display: " << out;
    ASSERT_EQ(WEXITSTATUS(rc), 0) << out;
    int n = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &pic.w, &pic.h, &n, 4);
    ASSERT_NE(data, nullptr) << "not a PNG: " << png;
    pic.rgba.assign(data, data + static_cast<size_t>(pic.w) * static_cast<size_t>(pic.h) * 4);
    stbi_image_free(data);
}

TEST_P(GameShotTest, PictureIsRealAndShowsTheScreensUi) {
    const Shot& shot = GetParam();
    if (*shot.script) std::ofstream(dir / "script.txt") << shot.script << "\n";
    Picture pic;
    TakeShot(dir, Args(shot), pic);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_EQ(pic.w, 1280);
    EXPECT_EQ(pic.h, 720);

    // A real picture: many distinct colours, not a cleared screen or a single flat panel.
    std::set<unsigned> colours;
    for (size_t i = 0; i < pic.rgba.size(); i += 4)
        colours.insert(pic.rgba[i] << 16 | pic.rgba[i + 1] << 8 | pic.rgba[i + 2]);
    EXPECT_GT(colours.size(), 300u) << shot.name;

    // Where the scene's layout puts the widget, the picture has the widget's colour.
    carpark::Options o;
    o.dataDir = (dir / "data").string();
    for (size_t i = 0; i + 1 < shot.args.size(); i += 2)
        if (shot.args[i] == "--level") o.level = std::stoi(shot.args[i + 1]);
    auto engine = carpark::MakeGameEngine(o, true);
    engine->log().SetEcho(false);
    std::string error;
    int scene = carpark::StartSceneOf(o, engine->scenes(), error);
    ASSERT_GE(scene, 0) << error;
    carpark::WriteStartKeys(o, engine->prefs());
    engine->scenes().LoadScene(scene);
    carpark::ScriptRunner runner(*engine, "script");
    runner.Frame();
    if (*shot.script) {
        auto parsed = carpark::ParseScript(shot.script, carpark::keys::kRegistry);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        std::ostringstream err;
        ASSERT_EQ(runner.Run(parsed.actions, err), 0) << err.str();
    }
    for (int i = 0; i < 20; ++i) runner.Frame();
    cp::GameObject* w = engine->activeScene()->Find(shot.widget);
    ASSERT_NE(w, nullptr) << shot.widget;
    ASSERT_TRUE(cp::UiSystem::IsShown(*w)) << shot.widget;
    auto* img = w->GetComponent<cp::Image>();
    auto* rt = w->GetComponent<cp::RectTransform>();
    ASSERT_TRUE(img && rt);
    const cp::CanvasFrame frame = cp::CanvasFrame::Of(1280, 720);
    cp::Rect r = rt->WorldRect(frame);
    const float k = frame.scale;
    int inside = 0, like = 0;
    for (int y = static_cast<int>(r.y * k) + 2; y < static_cast<int>((r.y + r.h) * k) - 2; ++y)
        for (int x = static_cast<int>(r.x * k) + 2; x < static_cast<int>((r.x + r.w) * k) - 2; ++x) {
            if (x < 0 || y < 0 || x >= pic.w || y >= pic.h) continue;
            const unsigned char* p =
                &pic.rgba[(static_cast<size_t>(y) * static_cast<size_t>(pic.w) + static_cast<size_t>(x)) * 4];
            ++inside;
            auto near = [](unsigned char a, float b) { return std::abs(a - b * 255.0f) < 40.0f; };
            if (near(p[0], img->color.r) && near(p[1], img->color.g) && near(p[2], img->color.b)) ++like;
        }
    ASSERT_GT(inside, 100) << shot.widget;
    EXPECT_GT(like, inside / 4) << shot.widget << " at " << r.x << "," << r.y << " " << r.w << "×" << r.h;
    engine->Shutdown();
}

/// The main page shows the selected car on its stage, between the top panels and the tabs.
class MenuStageTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("carpark-stage-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

/// Pixels in the middle of the picture near a car's paint (its hue, lit or in shade).
int PaintedLike(const Picture& pic, int car) {
    const cp::Color paint = carpark::kCars[static_cast<size_t>(car)].look.paint;
    const float pmax = std::max({paint.r, paint.g, paint.b});
    int like = 0;
    for (int y = pic.h * 20 / 100; y < pic.h * 70 / 100; ++y)
        for (int x = pic.w * 30 / 100; x < pic.w * 70 / 100; ++x) {
            const unsigned char* p =
                &pic.rgba[(static_cast<size_t>(y) * static_cast<size_t>(pic.w) + static_cast<size_t>(x)) * 4];
            const float r = p[0], g = p[1], b = p[2], m = std::max({r, g, b});
            if (m < 60) continue;
            auto near = [&](float c, float pc) { return std::fabs(c / m - pc / pmax) < 0.15f; };
            like += near(r, paint.r) && near(g, paint.g) && near(b, paint.b);
        }
    return like;
}

TEST_F(MenuStageTest, MainPageShowsTheSelectedCarOnTheStage) {
    // A red saloon and a blue hatchback: whatever else is red or blue there, the one selected
    // adds its colour to the middle of the main page, seen from any side as the turntable turns
    // (the window runs on the clock).
    Picture red, blue;
    TakeShot(dir, {"--scene", "0", "--car", "0", "--data-dir", (dir / "red").string()}, red);
    if (IsSkipped() || HasFatalFailure()) return;
    TakeShot(dir, {"--scene", "0", "--car", "4", "--data-dir", (dir / "blue").string()}, blue);
    if (HasFatalFailure()) return;
    const int middle = red.w * red.h * 2 / 10;
    EXPECT_GT(PaintedLike(red, 0) - PaintedLike(blue, 0), middle / 60) << "the red saloon";
    EXPECT_GT(PaintedLike(blue, 4) - PaintedLike(red, 4), middle / 60) << "the blue hatchback";
}

INSTANTIATE_TEST_SUITE_P(Screens, GameShotTest,
                         ::testing::Values(Shot{"menu", {"--scene", "0"}, "", "CareerButton"},
                                           Shot{"garage", {"--scene", "0"}, "press GarageButton", "SelectButton"},
                                           Shot{"level", {"--level", "1"}, "", "StartEngineButton"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
