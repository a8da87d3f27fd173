// The renderer's lights and shadows: the sun and lamps of a scene, the shadow map and its pass,
// the soft contact shadow under each car, and the sky.
#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Render.h"
#include "platform/render/gl/GlPasses.h"
#include "platform/render/gl/GlRenderer.h"

namespace cp::gl {

using namespace passes;

void GlRenderer::EnsureShadowMap(int size) {
    if (shadowTex_ && shadowSize_ == size) return;
    if (!shadowTex_) {
        glGenTextures(1, &shadowTex_);
        glGenFramebuffers(1, &shadowFbo_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // GL ES 3.0 takes a 24-bit depth texture only as unsigned ints.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // Depth only; glDrawBuffers is the form both GL 3.3 and GL ES 3.0 have.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
}

void GlRenderer::GatherLights(Scene& scene, View& v) {
    // The sun: the first directional light, or a default afternoon sun.
    Vec3 sunTravel = kDefaultSunTravel;
    Color sunColor{1.0f, 0.96f, 0.88f, 1};
    float sunIntensity = 1.0f;
    bool sunFound = false;
    v.lamps.clear();
    for (Light* l : scene.Registered<Light>()) {
        GameObject* o = &l->gameObject();
        if (!o->activeInHierarchy() || o->destroyed() || !l->enabled()) continue;
        Transform& t = o->transform();
        if (l->type == LightType::Directional) {
            if (!sunFound) {
                sunFound = true;
                sunTravel = Normalized(t.forward());
                sunColor = l->color;
                sunIntensity = l->intensity;
            }
            continue;
        }
        Lamp lamp;
        Quat lampRot;
        t.GetDrawnPose(lamp.position, lampRot);
        lamp.direction = Normalized(lampRot * Vec3::Forward());
        float k = l->intensity * 2.0f;
        lamp.color = {l->color.r * k, l->color.g * k, l->color.b * k};
        lamp.range = std::max(0.1f, l->range);
        float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
        lamp.cosOuter = std::cos(half);
        lamp.cosInner = std::cos(half * 0.75f);
        lamp.spot = l->type == LightType::Spot ? 1.0f : 0.0f;
        Vec3 d = lamp.position - v.camPos;
        lamp.distance = std::sqrt(Dot(d, d));
        if (lamp.distance - lamp.range < v.farClip) v.lamps.push_back(lamp);
    }
    std::sort(v.lamps.begin(), v.lamps.end(), [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });
    if (static_cast<int>(v.lamps.size()) > v.tier.lamps) v.lamps.resize(static_cast<size_t>(v.tier.lamps));
    v.sunTravel = sunTravel;
    v.sunLight = {sunColor.r * sunIntensity, sunColor.g * sunIntensity, sunColor.b * sunIntensity, 1};
}

void GlRenderer::FitShadowMap(View& v) const {
    // Cover the ground in front of the camera, where the eye looks.
    const Vec3 focus = v.camPos + Vec3{v.fwd.x, 0, v.fwd.z} * 18.0f;
    const float extent = 45.0f, back = 120.0f;
    const Quat sunRot = Quat::LookRotation(v.sunTravel, std::fabs(v.sunTravel.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
    // The map moves in whole texels as the camera moves, so shadow edges stand still instead of
    // crawling.
    const float texel = 2.0f * extent / static_cast<float>(v.tier.shadowMapSize);
    const Vec3 ax = sunRot * Vec3::Right(), ay = sunRot * Vec3::Up();
    const float fx = Dot(ax, focus), fy = Dot(ay, focus);
    const Vec3 snapped = focus + ax * (std::round(fx / texel) * texel - fx) + ay * (std::round(fy / texel) * texel - fy);
    const Mat4 lightView = Mat4::View(snapped - v.sunTravel * back, sunRot);
    v.shadowMat = Mat4::Ortho(-extent, extent, -extent, extent, 1.0f, 1.0f + kShadowDepth) * lightView;
    v.shadowTexel = texel;
    FrustumPlanes(v.shadowMat, v.shadowPlanes);
}

void GlRenderer::DrawShadowPass(View& v, int w, int h) {
    EnsureShadowMap(v.tier.shadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Slope-scaled: a face the sun grazes is pushed back further than one it meets square on.
    glPolygonOffset(2.0f, 2.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(U(depthProgram_, "uViewProj"), 1, GL_FALSE, v.shadowMat.m);
    DrawBatches(true, false, v);
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats_.passes;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, w, h);
}

void GlRenderer::AddContactShadow(const Mat4& model, const View& v) {
    ContactShadow c;
    c.centre = model.TransformPoint({0, -0.5f, 0});  // the bottom of the mesh's box
    const Vec3 z{model.at(0, 2), 0, model.at(2, 2)}, x{model.at(0, 0), 0, model.at(2, 0)};
    const float lz = std::sqrt(Dot(z, z)), lx = std::sqrt(Dot(x, x));
    if (lz < 1e-4f || lx < 1e-4f) return;  // on its side or nose: no footprint to speak of
    c.along = z * (1.0f / lz);
    c.side = {c.along.z, 0, -c.along.x};
    c.halfLength = lz * 0.5f;
    c.halfWidth = lx * 0.5f;
    Vec3 d = c.centre - v.camPos;
    if (Dot(d, d) > kContactShadowReach * kContactShadowReach) return;
    contactShadows_.push_back(c);
}

void GlRenderer::DrawContactShadows(const View& v) {
    if (contactShadows_.empty()) return;
    std::vector<float> verts;
    verts.reserve(contactShadows_.size() * 54);
    const float margin = 0.8f;  // metres of soft edge outside the footprint
    for (const ContactShadow& c : contactShadows_) {
        const Vec3 d = c.centre - v.camPos;
        // Faded with distance, so a far one does not darken the fog.
        const float fade = std::clamp(1.0f - std::sqrt(Dot(d, d)) / kContactShadowReach, 0.0f, 1.0f);
        const float a = 0.6f * std::min(1.0f, fade * 2.0f);
        const Vec3 lift = c.centre + Vec3{0, 0.02f, 0};
        const float u = c.halfWidth + margin, w = c.halfLength + margin;
        const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            const float su = corner[k][0] * u, sw = corner[k][1] * w;
            const Vec3 p = lift + c.side * su + c.along * sw;
            // The colour carries the footprint's half sizes and the strength, the UV the metres.
            verts.insert(verts.end(), {p.x, p.y, p.z, c.halfWidth, c.halfLength, 0.0f, a, su, sw});
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    BlendOverOpaque();
    glUseProgram(contactProgram_);
    glUniformMatrix4fv(U(contactProgram_, "uViewProj"), 1, GL_FALSE, v.viewProj.m);
    glBindVertexArray(fxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() / 9));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long long>(verts.size() / 27);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
}

void GlRenderer::SetLampUniforms(unsigned p, const std::vector<Lamp>& lamps) {
    float lp[32] = {}, lc[32] = {}, ld[32] = {}, li[8] = {};
    for (size_t i = 0; i < lamps.size(); ++i) {
        const Lamp& l = lamps[i];
        float* a = lp + i * 4;
        a[0] = l.position.x, a[1] = l.position.y, a[2] = l.position.z, a[3] = l.range;
        float* b = lc + i * 4;
        b[0] = l.color.x, b[1] = l.color.y, b[2] = l.color.z, b[3] = l.spot;
        float* d = ld + i * 4;
        d[0] = l.direction.x, d[1] = l.direction.y, d[2] = l.direction.z, d[3] = l.cosOuter;
        li[i] = l.cosInner;
    }
    glUniform1i(U(p, "uLampCount"), static_cast<int>(lamps.size()));
    glUniform4fv(U(p, "uLampPos"), 8, lp);
    glUniform4fv(U(p, "uLampColor"), 8, lc);
    glUniform4fv(U(p, "uLampDir"), 8, ld);
    glUniform1fv(U(p, "uLampInner"), 8, li);
}

void GlRenderer::DrawSky(const View& v) {
    // At the far plane: it fills what the depth buffer left clear.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    float ty = std::tan(v.fieldOfView * kDeg2Rad * 0.5f), tx = ty * v.aspect;
    Set3(skyProgram_, "uForward", v.fwd);
    Set3(skyProgram_, "uRight", v.right * tx);
    Set3(skyProgram_, "uUp", v.up * ty);
    Set3(skyProgram_, "uSunDir", v.sunTravel * -1.0f);
    Set3(skyProgram_, "uHorizon", kHorizon);
    Set3(skyProgram_, "uZenith", kZenith);
    Set3(skyProgram_, "uFogColor", kFog);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    ++stats_.triangles;
    glDepthFunc(GL_LESS);
}

}  // namespace cp::gl
