#pragma once
// A scene built piece by piece in a test: a camera, a ground, a sun, meshes of a kind, size and
// colour, and where a world point lands in the picture.
#include <cmath>

#include "WindowFixture.h"
#include "platform/render/Render.h"
#include "platform/render/gl/Mat4.h"

class LitSceneFixture : public WindowFixture {
protected:
    using Vec3 = cp::Vec3;
    cp::Camera* camera = nullptr;

    void AddCamera(cp::Scene& s, Vec3 at, Vec3 lookAt) {
        auto& o = s.CreateObject("Camera");
        o.transform().SetPosition(at);
        o.transform().LookAt(lookAt);
        camera = &o.AddComponent<cp::Camera>();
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
