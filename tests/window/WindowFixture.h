#pragma once
// A hidden window with the GL renderer on an engine whose one scene a test builds. Tests that
// use it skip when no display can be opened (CTest runs them under Xvfb).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Render.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/window/GameWindow.h"

struct Rgba {
    int r, g, b, a;
};

class WindowFixture : public ::testing::Test {
protected:
    std::unique_ptr<cp::GameWindow> window;
    cp::Engine engine;
    cp::gl::GlRenderer* renderer = nullptr;
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;

    /// Opens the window; false (the test skips) when there is no display.
    bool OpenWindow() {
        std::string error;
        cp::WindowSettings s;
        s.hidden = true;
        s.width = 640;
        s.height = 360;
        window = cp::GameWindow::Open(s, error);
        if (!window) {
            skipReason = error;
            return false;
        }
        auto r = std::make_unique<cp::gl::GlRenderer>();
        if (!r->Init(error) && !error.empty()) {
            skipReason = error;
            return false;
        }
        r->presentToWindow = false;
        renderer = r.get();
        engine.SetRenderer(std::move(r));
        engine.log().SetEcho(false);
        engine.screen().width = 640;
        engine.screen().height = 360;
        return true;
    }
    std::string skipReason;

    void Load(std::function<void(cp::Scene&)> build) {
        engine.scenes().Register(0, "Test", std::move(build));
        engine.scenes().LoadScene(0);
        // The scene is built and started in the next frame.
        Frames(1);
    }
    cp::Scene& scene() { return *engine.activeScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
        pixels = renderer->ReadPixels(width, height);
    }
    /// Pixel at x, y from the top left.
    Rgba At(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    /// Mean brightness (0..255) of a block around x, y.
    double Brightness(int x, int y, int half = 4) const {
        double s = 0;
        int n = 0;
        for (int yy = y - half; yy <= y + half; ++yy)
            for (int xx = x - half; xx <= x + half; ++xx) {
                Rgba p = At(xx, yy);
                s += (p.r + p.g + p.b) / 3.0;
                ++n;
            }
        return s / n;
    }
};

#define OPEN_WINDOW_OR_SKIP()                                            \
    do {                                                                 \
        if (!OpenWindow()) GTEST_SKIP() << "no display: " << skipReason; \
    } while (0)

/// A mesh of a kind, size and colour standing at a point: the scenes the picture tests build.
inline cp::MeshRenderer& AddMesh(cp::Scene& s, const char* name, cp::MeshKind kind, cp::Vec3 at, cp::Vec3 size,
                                 cp::Color c) {
    auto& o = s.CreateObject(name);
    o.transform().SetPosition(at);
    auto& m = o.AddComponent<cp::MeshRenderer>();
    m.mesh = kind;
    m.size = size;
    m.material->color = c;
    return m;
}

/// A wide grey ground plane under everything.
inline void AddGround(cp::Scene& s) {
    AddMesh(s, "Ground", cp::MeshKind::Plane, {0, 0, 0}, {200, 0, 200}, {0.5f, 0.5f, 0.5f, 1});
}
