#pragma once
// What the renderer's files share (GlRenderer.cpp: frames, meshes and the opaque pass;
// GlLighting.cpp: lights, shadows and the sky; GlOverlays.cpp: effects, world text and the UI).
#include <array>
#include <cmath>

#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlRenderer.h"

namespace cp::gl::passes {

inline GLint U(unsigned program, const char* name) { return glGetUniformLocation(program, name); }
inline void Set3(unsigned p, const char* n, Vec3 v) { glUniform3f(U(p, n), v.x, v.y, v.z); }
inline void Set3(unsigned p, const char* n, Color c) { glUniform3f(U(p, n), c.r, c.g, c.b); }

// See-through things blend their colour over the scene but leave its alpha at 1: a picture read
// back (or a browser canvas) would otherwise show what lies behind it through them.
inline void BlendOverOpaque() {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

inline Vec3 Normalized(Vec3 v) {
    float l = std::sqrt(Dot(v, v));
    return l > 1e-9f ? v * (1.0f / l) : Vec3{0, 1, 0};
}

inline const Vec3 kDefaultSunTravel = Normalized({-0.35f, -0.8f, 0.45f});
inline const Color kHorizon{0.78f, 0.86f, 0.95f, 1};
inline const Color kZenith{0.32f, 0.55f, 0.88f, 1};
inline const Color kFog{0.72f, 0.8f, 0.88f, 1};
inline constexpr float kShadowDepth = 219.0f;        // metres between the shadow map's near and far planes
inline constexpr float kContactShadowReach = 60.0f;  // metres from the eye

// Frustum planes from a view-projection matrix (points inside have a·p + d ≥ 0).
inline void FrustumPlanes(const Mat4& m, GlRenderer::Plane out[6]) {
    auto row = [&](int r) { return std::array<float, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto mk = [&](const std::array<float, 4>& a, float s) {
        GlRenderer::Plane p{r3[0] + s * a[0], r3[1] + s * a[1], r3[2] + s * a[2], r3[3] + s * a[3]};
        float l = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        return GlRenderer::Plane{p.a / l, p.b / l, p.c / l, p.d / l};
    };
    out[0] = mk(r0, 1);
    out[1] = mk(r0, -1);
    out[2] = mk(r1, 1);
    out[3] = mk(r1, -1);
    out[4] = mk(r2, 1);
    out[5] = mk(r2, -1);
}

}  // namespace cp::gl::passes
