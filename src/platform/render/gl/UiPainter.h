#pragma once
// Builds the UI of a frame as one list of triangles in canvas units: rounded panels,
// discs and arcs drawn with a smooth edge, text from the font atlas, icons made of those shapes.
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

namespace cp::gl {

struct UiVertex {
    float x, y;    // canvas position (after rotation)
    float cx, cy;  // canvas position before rotation, for clipping
    float u, v;    // atlas coordinates (text)
    float r, g, b, a;
    float lx, ly;          // position relative to the shape's centre, canvas units
    float p0, p1, p2, p3;  // shape parameters (see the fragment shader)
    float mode;            // 0 rounded rect, 1 text, 2 arc, 3 flat, 4 soft shadow
    float clipX0, clipY0, clipX1, clipY1;
};

class UiPainter {
public:
    explicit UiPainter(const FontAtlas* font) : font_(font) {}

    void Begin(Vec2 canvasSize) {
        vertices_.clear();
        canvasSize_ = canvasSize;
        NoClip();
        rotation_ = 0;
    }
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    float canvasWidth() const { return canvasSize_.x; }
    float canvasHeight() const { return canvasSize_.y; }

    // ---- state for the shapes that follow ----
    void SetClip(Rect r) { clip_ = r; }
    void NoClip() { clip_ = {-1e6f, -1e6f, 2e6f, 2e6f}; }
    /// Turns the shapes that follow about `pivot` (degrees, counter-clockwise on screen).
    void SetRotation(float degrees, Vec2 pivot) {
        rotation_ = degrees;
        pivot_ = pivot;
    }

    // ---- shapes, canvas units ----
    void RoundRect(Rect r, float radius, Color c, float outline = 0);
    /// A rounded rectangle shading from `top` to `bottom`.
    void RoundRect(Rect r, float radius, Color top, Color bottom);
    /// The soft shadow of a rounded rectangle, fading out over `blur` canvas units each side.
    void SoftShadow(Rect r, float radius, float blur, Color c);
    /// A button's face in colour `c` over a darker lip, on a soft shadow: every button looks one way.
    void RaisedButton(Rect r, float radius, Color c, bool pressed = false);
    /// A rectangle of half size `half` about `centre`, turned by `angle` degrees (lines, bars).
    void Bar(Vec2 centre, Vec2 half, float angleDeg, float radius, Color c);
    void Line(Vec2 a, Vec2 b, float width, Color c);
    /// Disc or ring (`inner` > 0); an arc of `sweep` radians clockwise from straight up.
    void Arc(Vec2 centre, float outer, float inner, float startRad, float sweepRad, Color c);
    void Circle(Vec2 centre, float radius, Color c) { Arc(centre, radius, 0, 0, 7.0f, c); }
    void Triangle(Vec2 a, Vec2 b, Vec2 c, Color col);
    void Polygon(const std::vector<Vec2>& points, Color c);  // convex, fan from the first point
    /// A rectangle shading from `top` at its top edge to `bottom` at its bottom edge.
    void Gradient(Rect r, Color top, Color bottom);

    /// One or more lines of text laid out in `r`, wrapped at spaces, centred vertically.
    void DrawText(Rect r, std::string_view text, float size, Color c, TextAlign align, bool bold);
    /// Single line of text with its baseline at `pen`.
    void TextLine(Vec2 pen, std::string_view text, float size, Color c, bool bold);

    /// One image: panel, disc or icon, with its fill.
    void DrawImage(const Image& image, Rect r);
    /// The named icon inside `r` in colour `c` (false when the name is unknown).
    bool DrawIcon(std::string_view icon, Rect r, Color c);

private:
    void Push(Vec2 p, float u, float v, Color c, Vec2 local, float p0, float p1, float p2, float p3, float mode);
    void QuadShape(Rect r, Color c, float p0, float p1, float p2, float p3, float mode, const Color* below = nullptr,
                   float pad = 1.5f);
    Vec2 Rotate(Vec2 p) const;

    const FontAtlas* font_;
    std::vector<UiVertex> vertices_;
    Vec2 canvasSize_{kCanvasWidth, kCanvasHeight};
    Rect clip_{};
    float rotation_ = 0;
    Vec2 pivot_{};
};

/// Darker or lighter shade of a colour (factor < 1 darkens), alpha kept.
Color Shade(Color c, float factor);

}  // namespace cp::gl
