#include "platform/render/gl/CarMeshes.h"

#include <algorithm>
#include <vector>

#include "platform/render/gl/MeshBuilder.h"

namespace cp::gl::mesh {

namespace {

/// Colour, paint share and surface of a face.
struct Look {
    Rgb colour;
    float paint;
    MeshSurface surface;
};
const Look kPaintLook{kWhite, 1, MeshSurface::ClearCoat};
const Look kUnderLook{{0.05f, 0.05f, 0.055f}, 0, MeshSurface::Matte};
const Look kTrimLook{kTrim, 0, MeshSurface::Matte};
const Look kGrilleLook{{0.06f, 0.06f, 0.07f}, 0, MeshSurface::Matte};
const Look kGlassLook{kGlass, 0, MeshSurface::Glass};
const Look kChromeLook{kChrome, 0, MeshSurface::Chrome};
const Look kHeadlampLook{{0.72f, 0.75f, 0.78f}, 0, MeshSurface::Glass};
const Look kTaillampLook{{0.42f, 0.03f, 0.03f}, 0, MeshSurface::Glass};
const Look kReverseLook{{0.7f, 0.7f, 0.72f}, 0, MeshSurface::Glass};
const Look kIndicatorLook{{0.75f, 0.42f, 0.05f}, 0, MeshSurface::Glass};
const Look kPlateRecessLook{{0.04f, 0.04f, 0.05f}, 0, MeshSurface::Matte};
const Look kTyreLook{kRubber, 0, MeshSurface::Matte};
const Look kTreadLook{{0.1f, 0.1f, 0.11f}, 0, MeshSurface::Matte};

void Face(Builder& b, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, const Look& l) {
    Vec3 n = Cross(p1 - p0, p2 - p0) + Cross(p2 - p0, p3 - p0);
    if (Dot(n, n) < 1e-14f) return;  // nothing to see
    b.SetSurface(l.surface);
    b.Quad(p0, p1, p2, p3, l.colour, l.paint);
}

/// Rings of the same number of points joined one to the next: edge k of a ring (point k to k+1,
/// the last back to the first) takes `edges[k]`; the end rings are closed with `caps`.
void Loft(Builder& b, const std::vector<std::vector<Vec3>>& rings, const std::vector<Look>& edges, const Look& caps) {
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const auto &r0 = rings[i], &r1 = rings[i + 1];
        for (size_t k = 0; k < r0.size(); ++k) {
            const size_t k1 = (k + 1) % r0.size();
            Face(b, r0[k], r0[k1], r1[k1], r1[k], edges[k]);
        }
    }
    for (const auto* ring : {&rings.front(), &rings.back()}) {
        Vec3 c{};
        for (Vec3 p : *ring) c += p;
        c = c / static_cast<float>(ring->size());
        for (size_t k = 0; k < ring->size(); ++k) {
            const Vec3 a = (*ring)[k], d = (*ring)[(k + 1) % ring->size()];
            Vec3 n = Cross(d - a, c - a);
            if (Dot(n, n) < 1e-14f) continue;
            b.SetSurface(caps.surface);
            b.Tri(a, d, c, caps.colour, caps.paint);
        }
    }
}

/// A box with its edges cut off at 45°, `bevel` metres (lamps, bumpers, mirrors).
void BevelBox(Builder& b, Vec3 lo, Vec3 hi, float bevel, const Look& l) {
    bevel = std::min({bevel, (hi.x - lo.x) * 0.45f, (hi.y - lo.y) * 0.45f, (hi.z - lo.z) * 0.45f});
    auto ring = [&](float z, float in) {
        return std::vector<Vec3>{{lo.x + bevel + in, lo.y + in, z}, {hi.x - bevel - in, lo.y + in, z},
                                 {hi.x - in, lo.y + bevel + in, z}, {hi.x - in, hi.y - bevel - in, z},
                                 {hi.x - bevel - in, hi.y - in, z}, {lo.x + bevel + in, hi.y - in, z},
                                 {lo.x + in, hi.y - bevel - in, z}, {lo.x + in, lo.y + bevel + in, z}};
    };
    Loft(b, {ring(lo.z, bevel * 0.7f), ring(lo.z + bevel, 0), ring(hi.z - bevel, 0), ring(hi.z, bevel * 0.7f)},
         std::vector<Look>(8, l), l);
}

/// A planar quad (corners counter-clockwise from the bottom left, seen from outside) as a pane
/// in a frame: the frame's bottom, right, top and left widths in metres, each side its own look.
void FramedPane(Builder& b, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, const std::array<float, 4>& widths,
                const std::array<Look, 4>& frame, const Look& pane) {
    const float along = std::max(1e-3f, (std::sqrt(Dot(p1 - p0, p1 - p0)) + std::sqrt(Dot(p2 - p3, p2 - p3))) * 0.5f);
    const float up = std::max(1e-3f, (std::sqrt(Dot(p3 - p0, p3 - p0)) + std::sqrt(Dot(p2 - p1, p2 - p1))) * 0.5f);
    const float u0 = std::min(0.45f, widths[3] / along), u1 = std::max(0.55f, 1.0f - widths[1] / along);
    const float v0 = std::min(0.45f, widths[0] / up), v1 = std::max(0.55f, 1.0f - widths[2] / up);
    auto at = [&](float u, float v) { return (p0 * (1 - u) + p1 * u) * (1 - v) + (p3 * (1 - u) + p2 * u) * v; };
    const Vec3 i0 = at(u0, v0), i1 = at(u1, v0), i2 = at(u1, v1), i3 = at(u0, v1);
    Face(b, i0, i1, i2, i3, pane);
    Face(b, p0, p1, i1, i0, frame[0]);
    Face(b, p1, p2, i2, i1, frame[1]);
    Face(b, p2, p3, i3, i2, frame[2]);
    Face(b, p3, p0, i0, i3, frame[3]);
}

/// Where the body is cut into rings along its length: often enough for the hood's fall, closely
/// round the wheels so the arches are round.
std::vector<float> Stations(const CarOutline& o, float endBevel) {
    const float half = o.length * 0.5f;
    std::vector<float> z{-half,
                         half,
                         -half + endBevel,
                         half - endBevel,
                         o.shape->profile.cabinFront * o.length,
                         o.shape->profile.cabinRear * o.length};
    const int n = std::max(4, static_cast<int>(std::ceil((o.length - 2 * endBevel) / 0.45f)));
    for (int i = 1; i < n; ++i)
        z.push_back(-half + endBevel + (o.length - 2 * endBevel) * static_cast<float>(i) / static_cast<float>(n));
    for (float axle : {o.shape->wheels.base * 0.5f, -o.shape->wheels.base * 0.5f})
        for (int k = 0; k <= 8; ++k) z.push_back(axle + o.wingRadius * std::cos(kPi * static_cast<float>(k) / 8.0f));
    for (float& v : z) v = std::clamp(v, -half, half);
    std::sort(z.begin(), z.end());
    std::vector<float> out;
    for (float v : z)
        if (out.empty() || v - out.back() > 0.02f) out.push_back(v);
    out.back() = half;
    return out;
}

/// The lower body in metres: a middle block between the wheels and a side block on each side
/// holding the arches and the wings, all with bevelled edges.
void LowerBody(Builder& b, const CarOutline& o) {
    const float half = o.length * 0.5f, endBevel = 0.08f, inner = o.innerHalfWidth;
    std::vector<std::vector<Vec3>> middle, right, left;
    for (float z : Stations(o, endBevel)) {
        CarSection s = o.At(z);
        // The very ends are pulled in, so the nose and tail have bevelled edges too.
        const float in = std::fabs(z) > half - 1e-3f ? endBevel : 0.0f;
        s.halfWidth -= in;
        s.top -= in * 0.6f;
        s.wing -= in * 0.6f;
        s.bottom += in * 0.3f;
        const float sill = o.sill + in * 0.3f;
        middle.push_back({{inner, sill, z}, {inner, s.top, z}, {-inner, s.top, z}, {-inner, sill, z}});
        const float cb = 0.04f, cs = std::clamp((s.wing - s.bottom) * 0.18f, 0.02f, 0.07f);
        const float w = s.halfWidth;
        for (float side : {1.0f, -1.0f}) {
            auto& ring = side > 0 ? right : left;
            ring.push_back({{side * inner, s.bottom, z},
                            {side * (w - cb), s.bottom, z},
                            {side * w, s.bottom + cb, z},
                            {side * w, s.wing - cs, z},
                            {side * (w - cs), s.wing, z},
                            {side * inner, s.wing, z}});
        }
    }
    // Seen through the arches, the middle block's sides are the dark wheel wells.
    Loft(b, middle, {kUnderLook, kPaintLook, kUnderLook, kUnderLook}, kPaintLook);
    const std::vector<Look> sideLooks{kUnderLook, kTrimLook, kPaintLook, kPaintLook, kPaintLook, kPaintLook};
    Loft(b, right, sideLooks, kPaintLook);
    Loft(b, left, sideLooks, kPaintLook);
}

/// The cabin in metres: windscreen, rear window and side windows in painted frames, split by
/// dark pillars, under a roof with bevelled edges.
void Cabin(Builder& b, const CarOutline& o) {
    const CarProfile& p = o.shape->profile;
    const float half = o.length * 0.5f;
    const float z0 = std::max(p.cabinRear * o.length, -half + 0.02f), z1 = std::min(p.cabinFront * o.length, half - 0.02f);
    const float rz0 = std::min((p.cabinRear + p.rearSlope) * o.length, z1 - 0.2f);
    const float rz1 = std::max((p.cabinFront - p.frontSlope) * o.length, rz0 + 0.1f);
    const float bw = std::min(o.width * 0.46f, o.At((z0 + z1) * 0.5f).halfWidth - 0.05f),
                rw = std::min(p.roofHalfWidth * o.width, bw);
    const float y0 = o.belt, y2 = o.roof, y1 = y2 - (y2 - y0) * 0.18f, bevel = std::min(0.035f, (y2 - y1) * 0.4f);
    auto lerp = [](float a, float c, float t) { return a + (c - a) * t; };
    const float gz0 = lerp(z0, rz0, 0.82f), gz1 = lerp(z1, rz1, 0.82f), gw = lerp(bw, rw, 0.82f);
    // Corners: rear left, rear right, front right, front left.
    auto ring = [](float y, float x, float za, float zb) {
        return std::array<Vec3, 4>{Vec3{-x, y, za}, {x, y, za}, {x, y, zb}, {-x, y, zb}};
    };
    const auto base = ring(y0, bw, z0, z1), glassTop = ring(y1, gw, gz0, gz1);
    const auto edge = ring(y2 - bevel, rw, rz0, rz1), top = ring(y2, rw - bevel, rz0 + bevel, rz1 - bevel);

    const std::array<Look, 4> painted{kPaintLook, kPaintLook, kPaintLook, kPaintLook};
    FramedPane(b, base[3], base[2], glassTop[2], glassTop[3], {0.03f, 0.07f, 0.05f, 0.07f}, painted, kGlassLook);
    FramedPane(b, base[1], base[0], glassTop[0], glassTop[1], {0.05f, 0.09f, 0.05f, 0.09f}, painted, kGlassLook);
    const int windows = std::clamp(static_cast<int>(std::lround((z1 - z0) / 1.0f)), 1, 4);
    for (float side : {1.0f, -1.0f}) {
        // Rear to front along the side; seen from outside, the right side runs left to right.
        const Vec3 r0 = side > 0 ? base[1] : base[0], f0 = side > 0 ? base[2] : base[3];
        const Vec3 r1 = side > 0 ? glassTop[1] : glassTop[0], f1 = side > 0 ? glassTop[2] : glassTop[3];
        for (int i = 0; i < windows; ++i) {
            const float t0 = static_cast<float>(i) / static_cast<float>(windows),
                        t1 = static_cast<float>(i + 1) / static_cast<float>(windows);
            const Vec3 a = r0 * (1 - t0) + f0 * t0, c = r0 * (1 - t1) + f0 * t1;
            const Vec3 d = r1 * (1 - t0) + f1 * t0, e = r1 * (1 - t1) + f1 * t1;
            const float rearW = i == 0 ? 0.1f : 0.035f, frontW = i == windows - 1 ? 0.05f : 0.035f;
            const Look rearLook = i == 0 ? kPaintLook : kTrimLook, frontLook = i == windows - 1 ? kPaintLook : kTrimLook;
            FramedPane(b, a, c, e, d, {0.03f, frontW, 0.035f, rearW}, {kPaintLook, frontLook, kPaintLook, rearLook},
                       kGlassLook);
        }
    }
    for (int k = 0; k < 4; ++k) {
        const int k1 = (k + 1) % 4;
        Face(b, glassTop[k], glassTop[k1], edge[k1], edge[k], kPaintLook);
        Face(b, edge[k], edge[k1], top[k1], top[k], kPaintLook);
    }
    Face(b, top[0], top[1], top[2], top[3], kPaintLook);
    // Door mirrors at the foot of the windscreen pillars.
    for (float side : {1.0f, -1.0f}) {
        const float x = side * std::min(bw + 0.07f, o.width * 0.5f - 0.01f), z = z1 - 0.14f;
        BevelBox(b, {x - 0.06f, y0 + 0.06f, z - 0.05f}, {x + 0.06f, y0 + 0.14f, z + 0.05f}, 0.02f, kPaintLook);
    }
}

void Lamp(Builder& b, const CarLamp& l, float depth, const Look& look) {
    for (float side : {1.0f, -1.0f}) {
        const Vec3 c{l.centre.x * side, l.centre.y, l.centre.z};
        const float z0 = c.z > 0 ? c.z - depth : c.z, z1 = c.z > 0 ? c.z : c.z + depth;
        BevelBox(b, {c.x - l.halfWidth, c.y - l.halfHeight, z0}, {c.x + l.halfWidth, c.y + l.halfHeight, z1}, 0.015f, look);
    }
}

/// Bumpers, grille, lamps, plate recess and exhaust, in metres.
void Ends(Builder& b, const CarOutline& o) {
    const float half = o.length * 0.5f;
    const Look bumper = o.shape->profile.chromeBumpers ? kChromeLook : kPaintLook;
    for (float end : {1.0f, -1.0f}) {
        const float w = o.At(end * (half - 0.1f)).halfWidth - 0.02f;
        const float zOut = end * (half + o.bumperDepth), zIn = end * (half - 0.12f);
        BevelBox(b, {-w, o.sill - 0.02f, std::min(zOut, zIn)}, {w, o.sill + o.bumperHeight, std::max(zOut, zIn)}, 0.03f,
                 bumper);
        // A dark lip under the bumper sets the car on the ground.
        const float zLip = end * (half + o.bumperDepth * 0.5f);
        BevelBox(b, {-w + 0.05f, o.sill - 0.05f, std::min(zLip, zIn)}, {w - 0.05f, o.sill + 0.01f, std::max(zLip, zIn)},
                 0.015f, kTrimLook);
    }
    const CarLamps l = LampsOf(*o.shape);
    Lamp(b, l.head, 0.03f, kHeadlampLook);
    Lamp(b, l.frontIndicator, 0.03f, kIndicatorLook);
    Lamp(b, l.tail, 0.03f, kTaillampLook);
    Lamp(b, l.reverse, 0.03f, kReverseLook);
    Lamp(b, l.rearIndicator, 0.03f, kIndicatorLook);
    const float gx = l.head.centre.x - l.head.halfWidth - 0.04f;
    if (gx > 0.1f)
        BevelBox(b, {-gx, o.sill + o.bumperHeight + 0.01f, half - 0.03f},
                 {gx, l.head.centre.y + l.head.halfHeight * 0.6f, half + 0.006f}, 0.015f, kGrilleLook);
    const CarLamp& plate = l.plate;
    // The plate's own backing is drawn just in front of this dark surround.
    BevelBox(b, {-plate.halfWidth - 0.02f, plate.centre.y - plate.halfHeight - 0.015f, plate.centre.z},
             {plate.halfWidth + 0.02f, plate.centre.y + plate.halfHeight + 0.015f, plate.centre.z + 0.03f}, 0.01f,
             kPlateRecessLook);
    const float ex = o.width * 0.28f, ey = o.sill + 0.03f;
    b.SetSurface(MeshSurface::Chrome);
    b.Cylinder({ex, ey, -half - o.bumperDepth - 0.03f}, {ex, ey, -half + 0.1f}, 0.035f, 8, kChrome, 0);
    b.SetSurface(MeshSurface::Matte);
    b.Cylinder({ex, ey, -half - o.bumperDepth - 0.031f}, {ex, ey, -half - o.bumperDepth - 0.02f}, 0.024f, 8, kRubber, 0);
}

// ------------------------------------------------------------------ wheels

/// Turns a profile of (radius, x) points about the x axis, `segments` around; segment k of the
/// profile (point k to k+1) takes `looks[k]`. Positions are `centre + (x, y, z) * scale`.
void Lathe(Builder& b, const std::vector<Vec2>& profile, const std::vector<Look>& looks, int segments, Vec3 centre,
           Vec3 scale) {
    auto at = [&](Vec2 rx, int i) {
        const float a = kPi * 2 * static_cast<float>(i) / static_cast<float>(segments);
        return centre + Vec3{rx.y * scale.x, rx.x * std::cos(a) * scale.y, rx.x * std::sin(a) * scale.z};
    };
    for (size_t k = 0; k + 1 < profile.size(); ++k)
        for (int i = 0; i < segments; ++i)
            Face(b, at(profile[k], i), at(profile[k + 1], i), at(profile[k + 1], i + 1), at(profile[k], i + 1), looks[k]);
}

struct RimLooks {
    Look rim, dish, spoke;
};
RimLooks RimLooksOf(RimStyle style) {
    switch (style) {
        case RimStyle::Steel:
            return {{{0.55f, 0.56f, 0.58f}, 0, MeshSurface::Matte},
                    {{0.3f, 0.3f, 0.32f}, 0, MeshSurface::Matte},
                    kChromeLook};
        case RimStyle::Sport:
            // Gunmetal, not black: on a phone a black rim in a black tyre reads as no rim at all.
            return {{{0.36f, 0.37f, 0.4f}, 0, MeshSurface::Chrome},
                    {{0.1f, 0.1f, 0.11f}, 0, MeshSurface::Matte},
                    {{0.42f, 0.43f, 0.46f}, 0, MeshSurface::Chrome}};
        case RimStyle::Spokes: break;
    }
    return {{{0.7f, 0.71f, 0.74f}, 0, MeshSurface::Chrome},
            {{0.12f, 0.12f, 0.13f}, 0, MeshSurface::Matte},
            {{0.72f, 0.73f, 0.76f}, 0, MeshSurface::Chrome}};
}

/// One wheel on the x axle, in a unit box (diameter 1, width 1) placed by `centre` and `scale`:
/// a tyre with rounded shoulders, a recessed rim and spokes that show the turn. `detailed`
/// false: fewer sides and no spokes, for wheels that never turn (parked and showroom cars keep a
/// mark on the rim).
void AddWheel(Builder& b, Vec3 centre, Vec3 scale, RimStyle style, bool detailed) {
    const int segments = detailed ? 18 : 12;
    Lathe(b,
          {{0.34f, -0.46f},
           {0.41f, -0.5f},
           {0.475f, -0.46f},
           {0.5f, -0.34f},
           {0.5f, 0.34f},
           {0.475f, 0.46f},
           {0.41f, 0.5f},
           {0.34f, 0.46f}},
          {kTyreLook, kTyreLook, kTreadLook, kTreadLook, kTreadLook, kTyreLook, kTyreLook}, segments, centre, scale);
    const RimLooks rim = RimLooksOf(style);
    auto P = [&](float x, float y, float z) { return centre + Vec3{x * scale.x, y * scale.y, z * scale.z}; };
    for (float s : {1.0f, -1.0f}) {
        // Lip, dish and hub, from the tyre's bead inwards.
        Lathe(b,
              {{0.34f, s * 0.46f},
               {0.31f, s * 0.44f},
               {0.3f, s * 0.3f},
               {0.12f, s * 0.3f},
               {0.1f, s * 0.42f},
               {0.0f, s * 0.43f}},
              {rim.rim, rim.rim, rim.dish, rim.spoke, rim.spoke}, segments, centre, scale);
        const int spokes = style == RimStyle::Sport ? 10 : 5;
        const float half = style == RimStyle::Sport ? 0.025f : 0.045f;
        for (int i = 0; i < spokes; ++i) {
            const float a = kPi * 2 * static_cast<float>(i) / static_cast<float>(spokes);
            const float cy = std::cos(a), sz = std::sin(a), ty = -std::sin(a), tz = std::cos(a);
            auto Q = [&](float r, float x, float t) { return P(x, r * cy + t * ty, r * sz + t * tz); };
            if (style == RimStyle::Steel || !detailed) {
                // A vent in the dish: enough to see the wheel turn.
                Face(b, Q(0.17f, s * 0.31f, -0.035f), Q(0.17f, s * 0.31f, 0.035f), Q(0.25f, s * 0.31f, 0.035f),
                     Q(0.25f, s * 0.31f, -0.035f), kUnderLook);
                continue;
            }
            const float x0 = s * 0.32f, x1 = s * 0.4f;
            Face(b, Q(0.1f, x1, -half), Q(0.1f, x1, half), Q(0.3f, s * 0.43f, half), Q(0.3f, s * 0.43f, -half), rim.spoke);
            Face(b, Q(0.1f, x0, -half), Q(0.1f, x1, -half), Q(0.3f, s * 0.43f, -half), Q(0.3f, x0, -half), rim.spoke);
            Face(b, Q(0.1f, x0, half), Q(0.1f, x1, half), Q(0.3f, s * 0.43f, half), Q(0.3f, x0, half), rim.spoke);
        }
    }
}

Rgb FinishColour(const MeshPart& part) {
    switch (part.finish) {
        case Finish::Paint: return kWhite;
        case Finish::Glass: return kGlass;
        case Finish::Rubber: return kRubber;
        case Finish::Trim: return kTrim;
        case Finish::Chrome: return kChrome;
        case Finish::Headlamp: return kHeadlamp;
        case Finish::Taillamp: return kTaillamp;
        case Finish::Own: break;
    }
    return {part.color.r, part.color.g, part.color.b};
}

MeshSurface SurfaceOf(Finish f) {
    switch (f) {
        case Finish::Paint: return MeshSurface::ClearCoat;
        case Finish::Glass:
        case Finish::Headlamp:
        case Finish::Taillamp: return MeshSurface::Glass;
        case Finish::Chrome: return MeshSurface::Chrome;
        default: return MeshSurface::Matte;
    }
}

}  // namespace

void BuildCar(Builder& b, const CarBodyShape& shape) {
    const CarOutline o(shape);
    LowerBody(b, o);
    Cabin(b, o);
    Ends(b, o);
    if (shape.withWheels) {
        const CarWheelPlace& w = shape.wheels;
        for (float x : {-w.track * 0.5f, w.track * 0.5f})
            for (float z : {-w.base * 0.5f, w.base * 0.5f})
                AddWheel(b, {x, w.radius, z}, {w.width, w.radius * 2, w.radius * 2}, shape.rims, false);
    }
    // Built in metres above the middle of the box's bottom; the mesh fills the unit box. Normals
    // go the other way: scaled by the size, so the renderer's scale turns them back.
    const Vec3 size = o.shape->size;
    for (MeshVertex& v : b.data.vertices) {
        v.px /= size.x;
        v.py = v.py / size.y - 0.5f;
        v.pz /= size.z;
        Vec3 n{v.nx * size.x, v.ny * size.y, v.nz * size.z};
        n = n * (1.0f / std::sqrt(Dot(n, n)));
        v.nx = n.x, v.ny = n.y, v.nz = n.z;
    }
    for (const MeshPart& part : shape.parts) {
        const Rgb col = FinishColour(part);
        const float paint = part.finish == Finish::Paint ? 1.0f : 0.0f;
        b.SetSurface(SurfaceOf(part.finish));
        if (part.shape == MeshPart::Shape::Cylinder) b.Cylinder(part.a, part.b, part.radius, part.segments, col, paint);
        else b.Box(part.a, part.b, col, paint);
    }
    b.SetSurface(MeshSurface::Matte);
}

void BuildWheel(Builder& b, RimStyle style) { AddWheel(b, {0, 0, 0}, {1, 1, 1}, style, true); }

}  // namespace cp::gl::mesh
