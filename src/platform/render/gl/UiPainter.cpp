/*
 * Turns canvas shapes, text, images and icons into one list of triangles, leaving the curved and
 * smooth edges to the fragment shader. Everything ends in `Push`, which stamps each vertex with
 * the rotation and clip in force at that moment, so these have to be set before a shape is drawn
 * and put back afterwards. `DrawImage` picks between plain panels, raised buttons, gradients, pies
 * and `DrawIcon`, which in turn builds its pictures from the same few primitives. There is no
 * depth: later triangles cover earlier ones, so the order of the calls is the stacking order.
 */
#include "platform/render/gl/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace cp::gl {

// Up to 1 the factor scales the colour towards black; above 1 the excess is the share of the way
// to white, so 1.45 takes a channel of 0.2 to 0.56. The useful range is 0 to 2, and alpha is left
// alone.
Color Shade(Color c, float f) {
    if (f <= 1.0f) return {c.r * f, c.g * f, c.b * f, c.a};
    float t = f - 1.0f;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Vec2 UiPainter::Rotate(Vec2 p) const {
    if (rotation_ == 0) return p;
    // Canvas y points down, so a counter-clockwise turn on screen is a negative angle here.
    float a = -rotation_ * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    // At a rotation of 90 a point 10 to the right of the pivot ends up 10 above it, which on this
    // canvas means a smaller y.
    Vec2 d{p.x - pivot_.x, p.y - pivot_.y};
    return {pivot_.x + d.x * c - d.y * s, pivot_.y + d.x * s + d.y * c};
}

// Stores the point twice: turned for drawing, and unturned for the clip test in the shader. The
// clip goes in as its two corners, not as a position and size, and is copied into each vertex, so
// a later `SetClip` does not affect shapes already pushed. The order of the values must match the
// attribute layout of `kUiVs`.
void UiPainter::Push(Vec2 p, float u, float v, Color c, Vec2 local, float p0, float p1, float p2, float p3, float mode) {
    Vec2 rp = Rotate(p);
    vertices_.push_back({rp.x,
                         rp.y,
                         p.x,
                         p.y,
                         u,
                         v,
                         c.r,
                         c.g,
                         c.b,
                         c.a,
                         local.x,
                         local.y,
                         p0,
                         p1,
                         p2,
                         p3,
                         mode,
                         clip_.x,
                         clip_.y,
                         clip_.x + clip_.w,
                         clip_.y + clip_.h});
}

void UiPainter::QuadShape(Rect r, Color c, float p0, float p1, float p2, float p3, float mode, const Color* below,
                          float pad) {
    // `below`, when given, shades the shape down to its bottom edge; `pad` is room for the smooth
    // edge.
    const Color bottom = below ? *below : c;
    // Only the quad grows by `pad`; the half sizes in p0 and p1 stay those of the shape. Without
    // the margin the outer half of the smoothed edge would have no pixels to be drawn on.
    Rect q{r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad};
    Vec2 ctr = r.center();
    Vec2 pts[4] = {{q.x, q.y}, {q.x + q.w, q.y}, {q.x + q.w, q.y + q.h}, {q.x, q.y + q.h}};
    int order[6] = {0, 1, 2, 0, 2, 3};
    // Two triangles sharing the diagonal from corner 0 to corner 2. Corners 2 and 3 are the bottom
    // ones, hence the colour choice by index. The local position is measured from the shape's
    // centre, which is where the shader's distance formulas have their origin.
    for (int i : order) {
        Vec2 p = pts[i];
        Push(p, 0, 0, i >= 2 ? bottom : c, {p.x - ctr.x, p.y - ctr.y}, p0, p1, p2, p3, mode);
    }
}

void UiPainter::RoundRect(Rect r, float radius, Color c, float outline) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    // A radius beyond half the shorter side would make the distance formula fold over itself;
    // clamped, a huge radius simply gives a pill or a circle.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    QuadShape(r, c, r.w * 0.5f, r.h * 0.5f, radius, outline, 0);
}

void UiPainter::RoundRect(Rect r, float radius, Color top, Color bottom) {
    if (r.w <= 0 || r.h <= 0 || (top.a <= 0 && bottom.a <= 0)) return;
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    // The quad's corners sit 1.5 units outside the shape: reach the colours at its edges.
    const float k = 1.5f / (r.h + 3.0f);
    auto mix = [](Color a, Color b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    };
    // The colours are extended past both ends to make up for the margin. For a height of 27, k is
    // 0.05, so the quad runs from −0.05 to 1.05 and comes to about 0 and 1 at the shape's own
    // edges.
    const Color low = mix(top, bottom, 1 + k);
    QuadShape(r, mix(top, bottom, -k), r.w * 0.5f, r.h * 0.5f, radius, 0, 0, &low);
}

void UiPainter::SoftShadow(Rect r, float radius, float blur, Color c) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    // Mode 4 fades from `blur` inside the outline to `blur` outside it, so the quad has to reach
    // at least that far; the usual margin would cut the shadow off in a straight line. The floor
    // of 0.5 keeps the two ends of the fade apart when the blur is 0.
    QuadShape(r, c, r.w * 0.5f, r.h * 0.5f, radius, std::max(blur, 0.5f), 4, nullptr, blur + 1.5f);
}

void UiPainter::RaisedButton(Rect r, float radius, Color c, bool pressed) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    // The lip is the strip of darker base that shows under the face. It takes 7% of the height
    // within 4 to 10 units: a button 100 high gets 7, one 40 high gets 4 instead of 2.8.
    const float lip = std::clamp(r.h * 0.07f, 4.0f, 10.0f);
    radius = std::min(radius, std::min(r.w, r.h) * 0.5f);
    if (pressed) {
        // Pushed in: the face sits down on its lip, darker, with only a tight shadow left.
        SoftShadow({r.x + 2, r.y + lip, r.w - 4, r.h - lip}, radius, lip * 0.6f, {0, 0, 0, 0.3f * c.a});
        RoundRect({r.x, r.y + lip, r.w, r.h - lip}, radius, Shade(c, 0.98f), Shade(c, 0.8f));
        return;
    }
    // Back to front: shadow, dark base over the full height, then a face shorter by the lip, which
    // leaves the base visible at the bottom. In the pressed branch the face moves down by the same
    // lip and ends at the same bottom edge, so the button's foot stays put.
    SoftShadow({r.x + 2, r.y + lip, r.w - 4, r.h}, radius, lip * 1.6f, {0, 0, 0, 0.4f * c.a});
    RoundRect(r, radius, Shade(c, 0.62f));
    RoundRect({r.x, r.y, r.w, r.h - lip}, radius, Shade(c, 1.14f), Shade(c, 0.94f));
}

// Draws a rounded bar turned about its own centre, counter-clockwise in degrees. It borrows the
// painter's rotation for this, so the previous angle and pivot are saved first and restored at the
// end; without that, whatever the widget draws next would be tilted as well.
void UiPainter::Bar(Vec2 centre, Vec2 half, float angleDeg, float radius, Color c) {
    float keep = rotation_;
    Vec2 keepPivot = pivot_;
    // Compose the bar's own turn with the widget's.
    if (keep == 0) {
        SetRotation(angleDeg, centre);
        RoundRect({centre.x - half.x, centre.y - half.y, half.x * 2, half.y * 2}, radius, c);
    } else {
        // There is only one rotation to set, so the two turns are merged: the widget's turn moves
        // the bar's centre, and the sum of both angles then turns the bar about that moved centre.
        // The result is the same as applying one after the other.
        Vec2 rc = Rotate(centre);
        SetRotation(angleDeg + keep, rc);
        RoundRect({rc.x - half.x, rc.y - half.y, half.x * 2, half.y * 2}, radius, c);
    }
    SetRotation(keep, keepPivot);
}

void UiPainter::Line(Vec2 a, Vec2 b, float width, Color c) {
    Vec2 d{b.x - a.x, b.y - a.y};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0) return;
    // Negative: canvas y is down, SetRotation turns counter-clockwise on screen.
    float ang = -std::atan2(d.y, d.x) * kRad2Deg;
    Bar({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}, {len * 0.5f + width * 0.5f, width * 0.5f}, ang, width * 0.5f, c);
}

// Angles are in radians, clockwise from straight up. An inner radius of 0 gives a filled pie, and
// a sweep above a full turn, such as the 7 used by the icons, gives a closed ring with no seam at
// the start angle.
void UiPainter::Arc(Vec2 centre, float outer, float inner, float startRad, float sweepRad, Color c) {
    if (outer <= 0 || c.a <= 0) return;
    QuadShape({centre.x - outer, centre.y - outer, outer * 2, outer * 2}, c, outer, inner, startRad, sweepRad, 2);
}

// Mode 3 has no shape test, so the triangle is filled right up to its edges without smoothing.
// Corners come in either winding, for example from the left and right arrows, so face culling must
// be off when these vertices are drawn.
void UiPainter::Triangle(Vec2 a, Vec2 b, Vec2 c, Color col) {
    for (Vec2 p : {a, b, c}) Push(p, 0, 0, col, {0, 0}, 0, 0, 0, 0, 3);
}

void UiPainter::Gradient(Rect r, Color top, Color bottom) {
    if (r.w <= 0 || r.h <= 0 || (top.a <= 0 && bottom.a <= 0)) return;
    const Vec2 p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    const Color c[4] = {top, top, bottom, bottom};
    for (int i : {0, 1, 2, 0, 2, 3}) Push(p[i], 0, 0, c[i], {0, 0}, 0, 0, 0, 0, 3);
}

void UiPainter::Polygon(const std::vector<Vec2>& pts, Color c) {
    // A fan from the first point, so every other point must be visible from it, as in any convex
    // outline. Fewer than three points draw nothing; writing the test as `i + 1 < size` avoids an
    // unsigned wrap for an empty list.
    for (size_t i = 1; i + 1 < pts.size(); ++i) Triangle(pts[0], pts[i], pts[i + 1], c);
}

void UiPainter::TextLine(Vec2 pen, std::string_view text, float size, Color c, bool bold) {
    if (!font_ || !font_->loaded() || c.a <= 0) return;
    // Glyph boxes and advances are in the atlas's own pixels, and this brings them to the wanted
    // size. `pen.y` is the baseline, from which the box offsets are measured.
    float k = size / font_->pixelHeight();
    float x = pen.x;
    for (size_t i = 0; i < text.size();) {
        // Moves `i` on past the character it read; the loop has no other step. A space pushes no
        // quad and only moves the pen by its advance.
        uint32_t cp = FontAtlas::NextCodepoint(text, i);
        const FontAtlas::Glyph& g = font_->Find(cp, bold);
        if (cp != ' ') {
            float x0 = x + g.x0 * k, x1 = x + g.x1 * k, y0 = pen.y + g.y0 * k, y1 = pen.y + g.y1 * k;
            Push({x0, y0}, g.s0, g.t0, c, {}, 0, 0, 0, 0, 1);
            Push({x1, y0}, g.s1, g.t0, c, {}, 0, 0, 0, 0, 1);
            Push({x1, y1}, g.s1, g.t1, c, {}, 0, 0, 0, 0, 1);
            Push({x0, y0}, g.s0, g.t0, c, {}, 0, 0, 0, 0, 1);
            Push({x1, y1}, g.s1, g.t1, c, {}, 0, 0, 0, 0, 1);
            Push({x0, y1}, g.s0, g.t1, c, {}, 0, 0, 0, 0, 1);
        }
        x += g.advance * k;
    }
}

void UiPainter::DrawText(Rect r, std::string_view text, float size, Color c, TextAlign align, bool bold) {
    if (!font_ || !font_->loaded() || text.empty()) return;
    // Lay out: explicit line breaks, then wrap at spaces where a line is wider than the rect.
    std::vector<std::string> lines;
    size_t start = 0;
    // The test includes the end of the text, so a trailing line break still yields its empty last
    // line: "a" followed by a break counts as two lines and is centred as two.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        size_t w = 0;
        while (w <= para.size()) {
            size_t sp = para.find(' ', w);
            std::string_view word = para.substr(w, sp == std::string_view::npos ? std::string_view::npos : sp - w);
            std::string trial = line.empty() ? std::string(word) : line + " " + std::string(word);
            // A word is put on an empty line without measuring, so one wider than the rect stays
            // whole and sticks out instead of looping or vanishing. A width of 0 or less turns
            // wrapping off and leaves only the explicit breaks.
            if (!line.empty() && r.w > 0 && font_->Measure(trial, size, bold) > r.w) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = trial;
            }
            if (sp == std::string_view::npos) break;
            w = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    float lineH = size * 1.15f;
    float total = lineH * static_cast<float>(lines.size());
    // The block as a whole is centred vertically, so text that is too tall spills out equally
    // above and below. With size 20 the lines are 23 apart, and two of them in a rect 100 high
    // start 27 below its top.
    float top = r.y + (r.h - total) * 0.5f;
    for (size_t i = 0; i < lines.size(); ++i) {
        float wdt = font_->Measure(lines[i], size, bold);
        float x = align == TextAlign::Left ? r.x : align == TextAlign::Right ? r.x + r.w - wdt : r.x + (r.w - wdt) * 0.5f;
        // Half of the line's extra 15% goes above the letters, and the ascent, as a share of the
        // size, then leads down to the baseline `TextLine` expects.
        float baseline = top + lineH * static_cast<float>(i) + (lineH - size) * 0.5f + size * font_->ascent();
        TextLine({x, baseline}, lines[i], size, c, bold);
    }
}

namespace {
/// Buttons round their corners by their height, so a small one and a wide one look alike.
float ButtonRadius(const Image& img, Rect r) { return std::max(img.cornerRadius, std::min(28.0f, r.h * 0.22f)); }
}  // namespace

// Settles the style first, then the press effect, then the clip, and only then draws. The order
// matters: the press effect may shrink the rect, and the fill clip has to be measured on the
// shrunken one. The clip is saved before and restored after, so a partly filled image does not cut
// off its siblings.
void UiPainter::DrawImage(const Image& img, Rect r) {
    Color c = img.color;
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    // Which way it is drawn, decided once for the pressed look and the drawing below.
    const bool radial = img.fillMethod == FillMethod::Radial;
    const bool fade = img.icon == "fade-down" || img.icon == "fade-up";
    const bool panel = img.icon == "panel" || img.icon.empty();
    const bool wide = r.w > r.h * 1.6f && img.icon != "round";  // a wide button with an icon
    const bool face = img.raised && !radial && !fade && (panel || wide);
    // Held down: a raised button sits in (below), anything else darkens and gives a little, so
    // a thumb that covers most of it still sees round its edge that it took the touch.
    const bool pressed = img.held > 0;
    // A raised face shows the press by its position, so it is excluded here or it would darken and
    // shrink twice over. The wheel darkens but keeps its size.
    if (pressed && !face) {
        c = Shade(c, 0.78f);
        if (img.icon != "wheel") {
            const float in = std::min(r.w, r.h) * 0.03f;
            r = {r.x + in, r.y + in, r.w - 2 * in, r.h - 2 * in};
        }
    }
    float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    Rect keep = clip_;
    switch (img.fillMethod) {
        case FillMethod::Horizontal: SetClip({r.x, r.y, r.w * fill, r.h}); break;
        // Fills from the bottom up: at 0.25 a rect 100 high is clipped to its lowest 25 units.
        case FillMethod::Vertical: SetClip({r.x, r.y + r.h * (1 - fill), r.w, r.h * fill}); break;
        default: break;
    }
    if (img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) {
        // Keep the parent's clip too.
        float x0 = std::max(clip_.x, keep.x), y0 = std::max(clip_.y, keep.y);
        // The overlap of both clips, with the size held at 0 when they do not meet, so that a
        // negative width never reaches the vertices.
        float x1 = std::min(clip_.x + clip_.w, keep.x + keep.w), y1 = std::min(clip_.y + clip_.h, keep.y + keep.h);
        SetClip({x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
    }
    if (radial) {
        if (fill > 0) {
            SetClip(r);
            // Half the diagonal reaches the corners, so the clip trims the pie to the full
            // rectangle; a round image takes the largest circle that fits instead. A fill of 0.25
            // sweeps a quarter turn clockwise from the top.
            float rad = std::sqrt(r.w * r.w + r.h * r.h) * 0.5f;
            if (img.icon == "round") rad = std::min(r.w, r.h) * 0.5f;
            Arc(r.center(), rad, 0, 0, fill * 2 * kPi, c);
        }
    } else if (fade) {
        // A shade that keeps text readable over the scene: the image's colour at one edge,
        // nothing at the other.
        const Color clear{c.r, c.g, c.b, 0};
        if (img.icon == "fade-down") Gradient(r, c, clear);
        else Gradient(r, clear, c);
    } else if (panel) {
        if (face) RaisedButton(r, ButtonRadius(img, r), c, pressed);
        else RoundRect(r, img.cornerRadius, c);
    } else if (wide) {
        // The button in its colour, the icon at its left end.
        if (face) RaisedButton(r, ButtonRadius(img, r), c, pressed);
        else RoundRect(r, img.cornerRadius, c);
        // In a button 100 high the icon is 70 square, 20 in from the left and 15 down from the
        // top, in a lighter shade than the button so that it stands out.
        float s = r.h * 0.7f;
        if (!DrawIcon(img.icon, {r.x + r.h * 0.2f, r.y + (r.h - s) * 0.5f, s, s}, Shade(c, 1.6f)))
            RoundRect(r, img.cornerRadius, c);
    } else if (!DrawIcon(img.icon, r, c)) {
        // Reached for an icon name that `DrawIcon` does not know; it has drawn nothing by then, so
        // a plain rounded rect takes its place.
        RoundRect(r, img.cornerRadius, c);
    }
    clip_ = keep;
}

namespace {
// Measures angles as `Arc` does, clockwise from straight up, so points and arcs of one icon line
// up.
Vec2 Polar(Vec2 c, float r, float angleFromUp) { return {c.x + r * std::sin(angleFromUp), c.y - r * std::cos(angleFromUp)}; }
}  // namespace

// Draws an icon by name in coordinates from about −1 to 1 around the rect's centre, y down, so
// each picture scales with the shorter side. Details in the darker and lighter shade come after
// the body they sit on. Returns false for an unknown name without having pushed anything, which
// callers use to draw a substitute.
bool UiPainter::DrawIcon(std::string_view icon, Rect r, Color c) {
    const Vec2 o = r.center();
    const float u = std::min(r.w, r.h) * 0.5f;  // icons are drawn in a square of half size u
    auto P = [&](float x, float y) { return Vec2{o.x + x * u, o.y + y * u}; };
    auto Box = [&](float x0, float y0, float x1, float y1, float rad, Color col) {
        RoundRect({o.x + x0 * u, o.y + y0 * u, (x1 - x0) * u, (y1 - y0) * u}, rad * u, col);
    };
    const Color dark = Shade(c, 0.6f), light = Shade(c, 1.45f);
    auto arrow = [&](float dir) {  // dir −1 left, +1 right
        Triangle(P(dir * 0.95f, 0), P(dir * 0.05f, -0.75f), P(dir * 0.05f, 0.75f), c);
        Box(dir > 0 ? -0.85f : 0.0f, -0.28f, dir > 0 ? 0.0f : 0.85f, 0.28f, 0.08f, c);
    };

    if (icon == "round") {
        Circle(o, u, c);
    } else if (icon == "star") {
        std::vector<Vec2> pts;
        // Ten points 36 degrees apart, tips at radius 1 and notches at 0.42 in turn, starting at
        // the top. They are fanned from the centre because a star is not convex: `Polygon`,
        // fanning from the first tip, would fill across the notches.
        for (int i = 0; i < 10; ++i) pts.push_back(Polar(o, (i % 2 ? 0.42f : 1.0f) * u, kPi * static_cast<float>(i) / 5.0f));
        for (int i = 0; i < 10; ++i) Triangle(o, pts[static_cast<size_t>(i)], pts[static_cast<size_t>((i + 1) % 10)], c);
    } else if (icon == "coin") {
        Circle(o, u, dark);
        Circle(o, u * 0.84f, c);
        Arc(o, u * 0.66f, u * 0.56f, 0, 7, light);
        Box(-0.1f, -0.4f, 0.1f, 0.4f, 0.08f, dark);
    } else if (icon == "pedal" || icon == "brake") {
        bool gas = icon == "pedal";
        float hw = gas ? 0.5f : 0.8f, hh = gas ? 0.95f : 0.65f;
        Box(-hw, -hh, hw, hh, 0.2f, dark);
        Box(-hw + 0.08f, -hh + 0.08f, hw - 0.08f, hh - 0.08f, 0.15f, c);
        int ridges = gas ? 5 : 3;
        for (int i = 0; i < ridges; ++i) {
            // Spreads the ridges evenly between margins of 0.3: the gas pedal's five lie at −0.65,
            // −0.325, 0, 0.325 and 0.65.
            float y = -hh + 0.3f + static_cast<float>(i) * (2 * hh - 0.6f) / static_cast<float>(ridges - 1);
            Box(-hw + 0.2f, y - 0.05f, hw - 0.2f, y + 0.05f, 0.05f, dark);
        }
    } else if (icon == "wheel") {
        Arc(o, u * 0.98f, u * 0.76f, 0, 7, c);
        Circle(o, u * 0.24f, c);
        Line(P(-0.8f, 0.05f), P(-0.2f, 0.0f), u * 0.18f, c);
        Line(P(0.8f, 0.05f), P(0.2f, 0.0f), u * 0.18f, c);
        Line(P(0, 0.2f), P(0, 0.82f), u * 0.18f, c);
        Box(-0.12f, -0.98f, 0.12f, -0.76f, 0.02f, light);  // the top mark shows the turn
    } else if (icon == "arrow-left") {
        arrow(-1);
    } else if (icon == "arrow-right") {
        arrow(1);
    } else if (icon == "arrow-up" || icon == "arrow-down") {
        float d = icon == "arrow-up" ? -1.0f : 1.0f;
        Triangle(P(0, d * 0.95f), P(-0.75f, d * 0.05f), P(0.75f, d * 0.05f), c);
        Box(-0.28f, d > 0 ? -0.85f : 0.0f, 0.28f, d > 0 ? 0.0f : 0.85f, 0.08f, c);
    } else if (icon == "indicator-left" || icon == "indicator-right") {
        float d = icon == "indicator-left" ? -1.0f : 1.0f;
        Triangle(P(d * 0.95f, 0), P(d * 0.15f, -0.8f), P(d * 0.15f, 0.8f), c);
        Box(d > 0 ? -0.9f : 0.15f, -0.3f, d > 0 ? -0.15f : 0.9f, 0.3f, 0.06f, c);
        Box(d > 0 ? -0.9f : 0.3f, -0.3f, d > 0 ? -0.3f : 0.9f, 0.3f, 0.06f, c);
    } else if (icon == "hazard") {
        Triangle(P(0, -0.95f), P(-0.95f, 0.75f), P(0.95f, 0.75f), c);
        Triangle(P(0, -0.45f), P(-0.5f, 0.5f), P(0.5f, 0.5f), dark);
        Triangle(P(0, -0.2f), P(-0.25f, 0.32f), P(0.25f, 0.32f), c);
    } else if (icon == "lamp" || icon == "beam") {
        // A headlamp facing left with its beams: angled down for the low beam, level for high.
        Arc(P(0.25f, 0), u * 0.6f, 0, 0, kPi, c);
        Box(0.2f, -0.6f, 0.32f, 0.6f, 0.02f, c);
        float drop = icon == "lamp" ? 0.25f : 0.0f;
        for (int i = 0; i < 4; ++i) {
            float y = -0.5f + 0.33f * static_cast<float>(i);
            Line(P(-0.1f, y), P(-0.95f, y + drop), u * 0.12f, c);
        }
    } else if (icon == "fuel") {
        Box(-0.7f, -0.85f, 0.25f, 0.9f, 0.12f, c);
        Box(-0.55f, -0.7f, 0.1f, -0.25f, 0.05f, dark);
        Line(P(0.25f, -0.4f), P(0.6f, -0.2f), u * 0.13f, c);
        Line(P(0.6f, -0.2f), P(0.6f, 0.55f), u * 0.13f, c);
        Line(P(0.6f, -0.2f), P(0.8f, -0.55f), u * 0.13f, c);
    } else if (icon == "horn") {
        Box(-0.9f, -0.25f, -0.45f, 0.25f, 0.05f, c);
        Polygon({P(-0.45f, -0.25f), P(0.25f, -0.75f), P(0.25f, 0.75f), P(-0.45f, 0.25f)}, c);
        // Both arcs run from 45 to 135 degrees clockwise from the top, which centres them on the
        // right, in front of the horn's mouth.
        Arc(P(0.25f, 0), u * 0.5f, u * 0.38f, kPi * 0.25f, kPi * 0.5f, c);
        Arc(P(0.25f, 0), u * 0.78f, u * 0.66f, kPi * 0.25f, kPi * 0.5f, c);
    } else if (icon == "pause") {
        Box(-0.6f, -0.8f, -0.15f, 0.8f, 0.08f, c);
        Box(0.15f, -0.8f, 0.6f, 0.8f, 0.08f, c);
    } else if (icon == "play") {
        Triangle(P(-0.55f, -0.85f), P(0.85f, 0), P(-0.55f, 0.85f), c);
    } else if (icon == "power" || icon == "engine" || icon == "start" || icon == "key") {
        // The ring ends at 1.82π, leaving a gap of 0.36π, about 65 degrees, centred on the top
        // where the bar stands.
        Arc(o, u * 0.85f, u * 0.65f, kPi * 0.18f, kPi * 1.64f, c);
        Box(-0.1f, -0.95f, 0.1f, -0.05f, 0.08f, c);
    } else if (icon == "camera") {
        Box(-0.9f, -0.5f, 0.9f, 0.7f, 0.15f, c);
        Box(-0.35f, -0.72f, 0.35f, -0.45f, 0.05f, c);
        Circle(P(0, 0.1f), u * 0.42f, dark);
        Circle(P(0, 0.1f), u * 0.26f, light);
    } else if (icon == "lock") {
        // The upper half of a ring, from 90 degrees left of the top to 90 right; the two small
        // boxes lengthen its ends down into the body, which is drawn over them.
        Arc(P(0, -0.25f), u * 0.5f, u * 0.32f, -kPi * 0.5f, kPi, c);
        Box(-0.5f, -0.27f, -0.32f, 0.0f, 0.0f, c);
        Box(0.32f, -0.27f, 0.5f, 0.0f, 0.0f, c);
        Box(-0.7f, -0.05f, 0.7f, 0.9f, 0.12f, c);
        Circle(P(0, 0.35f), u * 0.13f, dark);
    } else if (icon == "check") {
        Line(P(-0.7f, 0.05f), P(-0.2f, 0.55f), u * 0.22f, c);
        Line(P(-0.2f, 0.55f), P(0.75f, -0.55f), u * 0.22f, c);
    } else if (icon == "close") {
        Line(P(-0.65f, -0.65f), P(0.65f, 0.65f), u * 0.22f, c);
        Line(P(-0.65f, 0.65f), P(0.65f, -0.65f), u * 0.22f, c);
    } else if (icon == "gear" || icon == "settings") {
        for (int i = 0; i < 8; ++i) {
            float a = kPi * static_cast<float>(i) / 4.0f;
            Vec2 p = Polar(o, u * 0.78f, a);
            // The sign flips because `Polar` counts clockwise and `Bar` counter-clockwise; with it
            // each tooth points straight out from the centre.
            Bar(p, {u * 0.16f, u * 0.16f}, -a * kRad2Deg, u * 0.04f, c);
        }
        Arc(o, u * 0.75f, u * 0.3f, 0, 7, c);
    } else if (icon == "music") {
        Circle(P(-0.35f, 0.55f), u * 0.3f, c);
        Box(-0.12f, -0.85f, 0.0f, 0.55f, 0.0f, c);
        Polygon({P(0.0f, -0.85f), P(0.6f, -0.5f), P(0.6f, -0.2f), P(0.0f, -0.55f)}, c);
    } else if (icon == "car" || icon == "traction") {
        Box(-0.95f, -0.1f, 0.95f, 0.4f, 0.12f, c);
        Polygon({P(-0.55f, -0.1f), P(-0.35f, -0.55f), P(0.35f, -0.55f), P(0.6f, -0.1f)}, c);
        Circle(P(-0.5f, 0.45f), u * 0.22f, dark);
        Circle(P(0.5f, 0.45f), u * 0.22f, dark);
        if (icon == "traction")
            for (float x : {-0.4f, 0.4f}) {
                Line(P(x - 0.1f, 0.7f), P(x + 0.1f, 0.82f), u * 0.08f, c);
                Line(P(x + 0.1f, 0.82f), P(x - 0.05f, 0.95f), u * 0.08f, c);
            }
    } else if (icon == "sport") {
        Polygon({P(0.2f, -0.95f), P(-0.55f, 0.1f), P(-0.05f, 0.1f)}, c);
        Polygon({P(-0.2f, 0.95f), P(0.55f, -0.1f), P(0.05f, -0.1f)}, c);
        Box(-0.2f, -0.1f, 0.2f, 0.1f, 0.0f, c);
    } else if (icon == "home") {
        Triangle(P(0, -0.9f), P(-0.9f, -0.05f), P(0.9f, -0.05f), c);
        Box(-0.6f, -0.1f, 0.6f, 0.85f, 0.05f, c);
        Box(-0.18f, 0.3f, 0.18f, 0.85f, 0.03f, dark);
    } else if (icon == "replay") {
        // Starts just right of the top and runs clockwise for 288 degrees. The arrowhead sits at
        // the start of the arc and points left, into the gap, so the sign reads as a turn
        // backwards.
        Arc(o, u * 0.8f, u * 0.58f, kPi * 0.1f, kPi * 1.6f, c);
        Triangle(P(0.15f, -1.0f), P(0.15f, -0.35f), P(-0.3f, -0.68f), c);
    } else {
        return false;
    }
    return true;
}

}  // namespace cp::gl
