#include "platform/render/gl/CarMeshes.h"

#include "platform/render/gl/MeshBuilder.h"

namespace cp::gl::mesh {

namespace {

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

}  // namespace

void BuildCar(Builder& b, const CarBodyShape& shape) {
    const CarProfile& c = shape.profile;
    const float bottom = -0.5f + c.clearance;
    const float half = 0.48f, front = 0.47f, rear = -0.47f;
    // Lower body, the hood and boot falling away at the ends.
    b.Hexa({Vec3{-half, bottom, rear}, {half, bottom, rear}, {half, bottom, front}, {-half, bottom, front},
            {-half, c.belt - c.tailDrop, rear}, {half, c.belt - c.tailDrop, rear},
            {half, c.belt - c.noseDrop, front}, {-half, c.belt - c.noseDrop, front}},
           kWhite, 1);
    // Cabin: glass all round, the roof in paint.
    float roofBase = c.roof - (c.roof - c.belt) * 0.18f;
    float rz0 = c.cabinRear + c.rearSlope, rz1 = c.cabinFront - c.frontSlope;
    auto lerp = [](float a, float bb, float t) { return a + (bb - a) * t; };
    float gz0 = lerp(c.cabinRear, rz0, 0.82f), gz1 = lerp(c.cabinFront, rz1, 0.82f);
    float gx = lerp(0.46f, c.roofHalfWidth, 0.82f);
    b.SetSurface(MeshSurface::Glass);
    b.Frustum(c.belt, roofBase, 0.46f, c.cabinRear, c.cabinFront, gx, gz0, gz1, kGlass, 0);
    b.SetSurface(MeshSurface::Matte);
    b.Frustum(roofBase, c.roof, gx, gz0, gz1, c.roofHalfWidth, rz0, rz1, kWhite, 1);
    // Pillars between the side windows, so the cabin reads as a car and not a block of glass.
    float mid = (c.cabinRear + c.cabinFront) * 0.5f;
    for (float s : {-1.0f, 1.0f}) b.Box({s * 0.465f - 0.01f, c.belt, mid - 0.02f}, {s * 0.465f + 0.01f, roofBase, mid + 0.02f}, kWhite, 1);

    const Rgb bumper = c.chromeBumpers ? kChrome : kTrim;
    b.Box({-0.49f, bottom, 0.46f}, {0.49f, bottom + 0.12f, 0.5f}, bumper);
    b.Box({-0.49f, bottom, -0.5f}, {0.49f, bottom + 0.12f, -0.46f}, bumper);
    // Lamps and grille.
    float lampY = c.belt - c.noseDrop - 0.1f;
    for (float s : {-1.0f, 1.0f}) {
        b.Box({s * 0.36f - 0.08f, lampY, 0.465f}, {s * 0.36f + 0.08f, lampY + 0.07f, 0.48f}, kHeadlamp);
        float tailY = c.belt - c.tailDrop - 0.1f;
        b.Box({s * 0.37f - 0.08f, tailY, -0.48f}, {s * 0.37f + 0.08f, tailY + 0.07f, -0.465f}, kTaillamp);
    }
    b.Box({-0.2f, lampY - 0.02f, 0.465f}, {0.2f, lampY + 0.06f, 0.478f}, kTrim);
    // Sills, dark under the doors.
    for (float s : {-1.0f, 1.0f}) b.Box({s * 0.485f - 0.01f, bottom, -0.3f}, {s * 0.485f + 0.01f, bottom + 0.05f, 0.3f}, kTrim);

    for (const MeshPart& part : shape.parts) {
        const Rgb col = FinishColour(part);
        const float paint = part.finish == Finish::Paint ? 1.0f : 0.0f;
        if (part.shape == MeshPart::Shape::Cylinder) b.Cylinder(part.a, part.b, part.radius, part.segments, col, paint);
        else b.Box(part.a, part.b, col, paint);
    }
}

// ------------------------------------------------------------------ the rest

void BuildWheel(Builder& b) {
    b.Cylinder({-0.44f, 0, 0}, {0.44f, 0, 0}, 0.5f, 18, kRubber, 0);
    for (float s : {-1.0f, 1.0f}) {
        b.Cylinder({s * 0.44f, 0, 0}, {s * 0.47f, 0, 0}, 0.32f, 14, kChrome, 1);
        // Five spokes: what shows the wheel turning.
        for (int i = 0; i < 5; ++i) {
            float a = kPi * 2 * static_cast<float>(i) / 5.0f;
            Vec3 d{0, std::cos(a), std::sin(a)}, side{0, -std::sin(a), std::cos(a)};
            Vec3 o{s * 0.485f, 0, 0};
            Vec3 p0 = o + side * 0.04f, p1 = o - side * 0.04f, p2 = o - side * 0.04f + d * 0.3f, p3 = o + side * 0.04f + d * 0.3f;
            Rgb dark{0.25f, 0.25f, 0.27f};
            if (s > 0) b.Quad(p0, p3, p2, p1, dark, 0);
            else b.Quad(p0, p1, p2, p3, dark, 0);
        }
        b.Cylinder({s * 0.47f, 0, 0}, {s * 0.5f, 0, 0}, 0.08f, 8, kTrim, 0);
    }
}

}  // namespace cp::gl::mesh
