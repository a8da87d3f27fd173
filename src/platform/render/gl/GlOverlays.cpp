// What the renderer draws over the lit scene: wheel smoke and skid marks, text standing in the
// world, and the UI.
#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Render.h"
#include "platform/render/gl/GlPasses.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/services/WheelEffects.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "platform/ui/UiSystem.h"

namespace cp::gl {

using namespace passes;

// Gathers skid marks, smoke and haloes into one list of nine floats per vertex (position, colour,
// UV) and draws it in a single call. Blending and depth state are not touched here, so the
// caller's settings apply. Turning smoke off drops only the puffs; skid marks and haloes are still
// drawn.
void GlRenderer::DrawEffects(Scene& scene, const Mat4& viewProj, Vec3 camRight, Vec3 camUp, bool smoke) {
    std::vector<float> v;
    auto vert = [&](Vec3 p, Color c, float u, float w) { v.insert(v.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, w}); };
    for (auto* fx : scene.FindObjectsOfType<WheelEffects>()) {
        // Skid marks: a dark ribbon just above the road, fading after the skid ends.
        for (const auto& trail : fx->trails()) {
            // A negative age means full strength. Halfway through kTrailFadeSeconds fade is 0.5,
            // so the ribbon's alpha is 0.275. One point makes no segment, hence the size check
            // below.
            float fade = trail.age < 0 ? 1.0f : std::clamp(1.0f - trail.age / WheelEffects::kTrailFadeSeconds, 0.0f, 1.0f);
            if (fade <= 0 || trail.points.size() < 2) continue;
            Color c{0.05f, 0.05f, 0.05f, 0.55f * fade};
            for (size_t i = 0; i + 1 < trail.points.size(); ++i) {
                Vec3 a = trail.points[i], b = trail.points[i + 1];
                Vec3 d = b - a;
                // The segment's direction turned a quarter in the ground plane, scaled to half the
                // ribbon's width: the mark is 0.22 wide. The small lift keeps it from fighting the
                // road for depth.
                Vec3 side = Normalized(Vec3{-d.z, 0, d.x}) * 0.11f;
                Vec3 lift{0, 0.02f, 0};
                Vec3 q[4] = {a - side + lift, a + side + lift, b + side + lift, b - side + lift};
                // Two triangles per quad. The constant UV lies far outside the -1 to 1 range of
                // the smoke quads; the text plates pass the same value to this program.
                for (int k : {0, 1, 2, 0, 2, 3}) vert(q[k], c, -10, -10);
            }
        }
        if (!smoke) continue;
        for (const auto& puff : fx->puffs()) {
            // Over its life a puff grows from half-size 0.3 to 1.5 while its alpha falls from 0.45
            // to 0; at mid-life they are 0.9 and 0.225. The rise below uses the unclamped age.
            float life = std::clamp(puff.age / WheelEffects::kPuffLifeSeconds, 0.0f, 1.0f);
            float size = 0.3f + 1.2f * life;
            Color c{0.85f, 0.85f, 0.85f, 0.45f * (1.0f - life)};
            Vec3 ctr = puff.position + Vec3{0, 0.3f + 0.8f * puff.age, 0};
            // Built from the camera's own axes, so the quad always faces the viewer.
            Vec3 r = camRight * size, u = camUp * size;
            Vec3 q[4] = {ctr - r - u, ctr + r - u, ctr + r + u, ctr - r + u};
            float uv[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k : {0, 1, 2, 0, 2, 3}) vert(q[k], c, uv[k][0], uv[k][1]);
        }
    }
    for (const Halo& halo : haloes_) {
        Vec3 r = camRight * halo.radius, u = camUp * halo.radius;
        Vec3 q[4] = {halo.centre - r - u, halo.centre + r - u, halo.centre + r + u, halo.centre - r + u};
        float uv[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k : {0, 1, 2, 0, 2, 3}) vert(q[k], halo.color, uv[k][0], uv[k][1]);
    }
    if (v.empty()) return;
    glUseProgram(fxProgram_);
    glUniformMatrix4fv(U(fxProgram_, "uViewProj"), 1, GL_FALSE, viewProj.m);
    glBindVertexArray(fxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    // Nine floats make a vertex and 27 a triangle, so one quad of 54 floats counts as six vertices
    // and two triangles.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long long>(v.size() / 27);
    glBindVertexArray(0);
}

// Lays out each text as a backing plate and a run of glyph quads, batched separately because they
// use different programs. Plates are drawn first, and the glyphs sit 4 mm further forward so they
// win the depth test against their plate.
void GlRenderer::DrawWorldText(Scene& scene, const Mat4& viewProj) {
    if (!font_.loaded()) return;
    std::vector<float> plates, glyphs;
    auto vert = [](std::vector<float>& v, Vec3 p, Color c, float u, float w) {
        v.insert(v.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, w});
    };
    for (auto* tm : scene.FindObjectsOfType<TextMesh>()) {
        if (!tm->enabled() || tm->text.empty()) continue;
        Transform& t = tm->gameObject().transform();
        Vec3 pos;
        Quat rot;
        t.GetDrawnPose(pos, rot);
        // The object's scale applies on top of characterSize, so the letter height is in metres
        // only at scale 1.
        Mat4 m = Mat4::TRS(pos, rot, t.lossyScale());
        const float h = tm->characterSize;  // letter height, metres
        // Converts atlas pixels to metres: with glyphs packed at 64 and letters 0.32 high, one
        // pixel is 0.005.
        const float k = h / font_.pixelHeight();
        const float width = font_.Measure(tm->text, h, true);
        // The text faces its object's forward: seen from there, the line runs along local −x.
        auto local = [&](float x, float y, float z) { return m.TransformPoint({-x, y, z}); };
        const float padX = h * 0.35f, padY = h * 0.3f;
        Vec3 q[4] = {local(-width * 0.5f - padX, -h * 0.5f - padY, 0.004f),
                     local(width * 0.5f + padX, -h * 0.5f - padY, 0.004f),
                     local(width * 0.5f + padX, h * 0.5f + padY, 0.004f),
                     local(-width * 0.5f - padX, h * 0.5f + padY, 0.004f)};
        for (int i : {0, 1, 2, 0, 2, 3}) vert(plates, q[i], {0.95f, 0.95f, 0.92f, 1}, -10, -10);
        float x = -width * 0.5f;
        // The line box is centred on the object's origin, so its top is at h / 2 and the baseline
        // lies one ascent lower. With h = 1 and ascent 0.8 that is -0.3.
        const float baseline = h * 0.5f - font_.ascent() * h;
        for (size_t i = 0; i < tm->text.size();) {
            // NextCodepoint moves i past the whole UTF-8 sequence, which is why the loop has no
            // step of its own.
            const FontAtlas::Glyph& g = font_.Find(FontAtlas::NextCodepoint(tm->text, i), true);
            float x0 = x + g.x0 * k, x1 = x + g.x1 * k;
            // Glyph y runs down and local y runs up, hence the subtraction; y0 is the top edge.
            float y0 = baseline - g.y0 * k, y1 = baseline - g.y1 * k;
            Vec3 a = local(x0, y0, 0.008f), b = local(x1, y0, 0.008f), c = local(x1, y1, 0.008f), d = local(x0, y1, 0.008f);
            vert(glyphs, a, tm->color, g.s0, g.t0);
            vert(glyphs, b, tm->color, g.s1, g.t0);
            vert(glyphs, c, tm->color, g.s1, g.t1);
            vert(glyphs, a, tm->color, g.s0, g.t0);
            vert(glyphs, c, tm->color, g.s1, g.t1);
            vert(glyphs, d, tm->color, g.s0, g.t1);
            x += g.advance * k;
        }
    }
    // Each text that adds a plate also adds at least one glyph, so this check covers both lists.
    if (plates.empty()) return;
    glBindVertexArray(fxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    glUseProgram(fxProgram_);
    glUniformMatrix4fv(U(fxProgram_, "uViewProj"), 1, GL_FALSE, viewProj.m);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plates.size() * sizeof(float)), plates.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(plates.size() / 9));
    glUseProgram(textProgram_);
    glUniformMatrix4fv(U(textProgram_, "uViewProj"), 1, GL_FALSE, viewProj.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTex_);
    glUniform1i(U(textProgram_, "uFont"), 0);
    // Refills the buffer the plates used. Their draw was already issued, and GL keeps its data
    // intact.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(glyphs.size() * sizeof(float)), glyphs.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(glyphs.size() / 9));
    stats_.drawCalls += 2;
    stats_.triangles += static_cast<long long>((plates.size() + glyphs.size()) / 27);
    glBindVertexArray(0);
}

// Collects everything into painter_ and sends it as one draw. With depth testing off, order
// decides what is on top: scene graphics, then immediate-mode items, then the overlay callback.
// Without a scene nothing is collected.
void GlRenderer::DrawUi(Engine& engine, Scene* scene, int w, int h) {
    const CanvasFrame frame = CanvasFrame::Of(w, h, engine.screen().safeArea);
    painter_.Begin(frame.size);
    if (scene) {
        if (auto* ui = scene->FindSystem<UiSystem>()) {
            for (Graphic* g : ui->DrawList()) {
                auto* rt = g->gameObject().GetComponent<RectTransform>();
                if (!rt) continue;
                Rect r = rt->WorldRect(frame);
                // The pivot is a fraction of the rectangle: 0.5, 0.5 in a 40 by 20 box at 100, 200
                // turns about 120, 210.
                if (rt->rotation != 0)
                    painter_.SetRotation(rt->rotation, {r.x + rt->pivot.x * r.w, r.y + rt->pivot.y * r.h});
                if (auto* img = dynamic_cast<Image*>(g)) painter_.DrawImage(*img, r);
                else if (auto* txt = dynamic_cast<Text*>(g))
                    painter_.DrawText(r, txt->text, txt->fontSize, txt->color, txt->align, txt->bold);
                // Cleared after each graphic so the next one, and the items after the loop, do not
                // inherit the turn.
                painter_.SetRotation(0, {});
            }
        }
        for (const auto& item : engine.gui().items()) {
            painter_.RoundRect(item.rect, 10, {0.1f, 0.12f, 0.16f, 0.85f});
            painter_.RoundRect(item.rect, 10, {1, 1, 1, 0.6f}, 2);
            // The label takes half the item's height, up to 36: a height of 50 gives 25, and from
            // 72 on it stays at 36.
            painter_.DrawText(item.rect, item.label, std::min(36.0f, item.rect.h * 0.5f), Color::White(), TextAlign::Center,
                              false);
        }
        // Must run before the vertices are read below, as it adds to the same painter.
        if (overlay_) overlay_(painter_, *scene);
    }
    const auto& verts = painter_.vertices();
    // Set before the early return so that an empty UI reports zero rather than the previous
    // frame's count.
    stats_.uiVertices = static_cast<int>(verts.size());
    if (verts.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so translucent UI does not thin the target's alpha: 0.5 over 1
    // stays 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    glUniform2f(U(uiProgram_, "uCanvas"), frame.size.x, frame.size.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTex_);
    glUniform1i(U(uiProgram_, "uFont"), 0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long long>(verts.size() / 3);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace cp::gl
