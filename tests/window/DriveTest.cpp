// A scripted run in the window build: the mouse starts the engine and holds the accelerator for two
// seconds; the car moves, and the accelerating engine loops swell while the pedal is held and
// fade after it is let go.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/HeadlessRun.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"
#include "platform/audio/openal/OpenAlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/GameWindow.h"

namespace {

namespace fs = std::filesystem;

class DriveTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("carpark-drive-" + std::to_string(::getpid()));
    std::unique_ptr<cp::GameWindow> window;
    std::unique_ptr<cp::Engine> engine;
    cp::OpenAlBackend* al = nullptr;

    void TearDown() override {
        if (engine) engine->Shutdown();
        engine.reset();
        window.reset();
        fs::remove_all(dir);
    }

    void Frame() {
        window->PumpEvents(*engine);
        engine->Frame(1.0f / 60.0f);
    }
    // The mouse, in window coordinates, at the centre of a widget of the driving screen.
    void Mouse(Uint32 type, const char* widget) {
        cp::GameObject* o = engine->activeScene()->Find(widget);
        ASSERT_NE(o, nullptr) << widget;
        ASSERT_TRUE(cp::UiSystem::IsShown(*o)) << widget;
        auto* ui = engine->activeScene()->FindSystem<cp::UiSystem>();
        // A point of the widget that is not under another one, as a player would press it.
        cp::Rect r = o->GetComponent<cp::RectTransform>()->WorldRect(ui->frame());
        cp::Vec2 c = r.center();
        for (float fy = 0.5f, found = 0; fy > 0.05f && !found; fy -= 0.1f)
            for (float fx = 0.5f; fx > 0.05f; fx -= 0.1f) {
                cp::Vec2 p{r.x + r.w * fx, r.y + r.h * fy};
                cp::GameObject* hit = ui->HitTest(p);
                if (hit && (hit == o || hit->transform().IsChildOf(o->transform()))) {
                    c = p;
                    found = 1;
                    break;
                }
            }
        const float k = ui->frame().scale;
        SDL_Event e{};
        e.type = type;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(c.x * k);
        e.button.y = static_cast<Sint32>(c.y * k);
        SDL_PushEvent(&e);
    }
    float AccelVolume() const {
        float v = 0;
        for (auto* s : engine->activeScene()->FindObjectsOfType<cp::AudioSource>())
            if (s->clip && s->isPlaying() && s->clip->name.find("_accel") != std::string::npos) v += s->volume;
        return v;
    }
};

TEST_F(DriveTest, MouseOnThePedalMovesTheCarAndTheEngineSwellsThenFades) {
    std::string error;
    cp::WindowSettings ws;
    ws.hidden = true;
    ws.width = 320;
    ws.height = 180;
    window = cp::GameWindow::Open(ws, error);
    if (!window) GTEST_SKIP() << "no display: " << error;

    carpark::Options o;
    o.dataDir = (dir / "data").string();
    o.level = 1;
    engine = carpark::MakeGameEngine(o, false);
    engine->log().SetEcho(false);
    // The pedal and the engine's sound are under test, not the picture: the cheapest frames, in a
    // small window (the frames' cost is in lighting its pixels).
    engine->quality().SetQualityLevel(0);
    auto r = std::make_unique<cp::gl::GlRenderer>();
    ASSERT_TRUE(r->Init(error)) << error;
    r->presentToWindow = false;
    engine->SetRenderer(std::move(r));
    if (auto b = cp::OpenAlBackend::Open(engine->log())) {
        al = b.get();
        engine->audio().SetBackend(std::move(b));
    }
    cp::InstallSynth(engine->audio());
    int scene = carpark::StartSceneOf(o, engine->scenes(), error);
    ASSERT_GE(scene, 0) << error;
    carpark::WriteStartKeys(o, engine->prefs());
    engine->scenes().LoadScene(scene);
    for (int i = 0; i < 30; ++i) Frame();

    Mouse(SDL_MOUSEBUTTONDOWN, "StartEngineButton");
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, "StartEngineButton");
    for (int i = 0; i < 90; ++i) Frame();

    cp::GameObject* car = engine->activeScene()->FindWithTag("Player");
    ASSERT_NE(car, nullptr);
    const cp::Vec3 start = car->transform().position();
    const float idle = AccelVolume();

    Mouse(SDL_MOUSEBUTTONDOWN, "GasPedal");
    for (int i = 0; i < 120; ++i) Frame();
    const float held = AccelVolume();
    float heldGain = 0;
    if (al)
        for (auto* s : engine->activeScene()->FindObjectsOfType<cp::AudioSource>())
            if (s->clip && s->isPlaying() && s->clip->name.find("_accel") != std::string::npos)
                heldGain += al->EffectiveGain(*s);
    Mouse(SDL_MOUSEBUTTONUP, "GasPedal");
    for (int i = 0; i < 120; ++i) Frame();
    const float released = AccelVolume();

    cp::Vec3 d = car->transform().position() - start;
    EXPECT_GT(std::sqrt(d.x * d.x + d.z * d.z), 2.0f) << "the car did not move";
    EXPECT_GT(held, idle + 0.1f);
    EXPECT_LT(released, held - 0.1f);
    // What OpenAL was told follows the source (the null device still keeps source state).
    if (al) {
        EXPECT_NEAR(heldGain, held * engine->audio().volume, 0.05f);
    }
}

}  // namespace
