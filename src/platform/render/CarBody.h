#pragma once
// The shape of a car-like body, as data: the game describes each of its cars with one of these
// and the mesh library builds it. The profile's coordinates are in the unit box of the mesh
// (x −0.5 left to 0.5 right, y −0.5 bottom to 0.5 top, z −0.5 tail to 0.5 nose); MeshRenderer::size
// scales it. The body is built for its real size in metres, so bevels and wheel arches are round.
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"

namespace cp {

/// Proportions of the body every car shares: a lower body whose top falls away at both ends, a
/// glass cabin with a painted roof, bumpers, lamps, a grille and sills.
struct CarProfile {
    float clearance = 0.14f;                       ///< from the bottom of the box to the sills
    float belt = 0.02f;                            ///< top of the lower body
    float roof = 0.4f;                             ///< top of the cabin
    float cabinRear = -0.25f, cabinFront = 0.15f;  ///< z of the cabin's base
    float rearSlope = 0.08f, frontSlope = 0.1f;    ///< how far the roof is pulled in from the base, z
    float roofHalfWidth = 0.38f;
    float noseDrop = 0.05f, tailDrop = 0.03f;  ///< the lower body's top edge falls this much at the nose and tail
    bool chromeBumpers = false;
};

/// How a part is coloured: the material's colour, one of the library's fixed finishes, or its own.
enum class Finish { Paint, Glass, Rubber, Trim, Chrome, Headlamp, Taillamp, Own };

/// One extra part of a body: a box between two corners, or a cylinder between two points.
struct MeshPart {
    enum class Shape { Box, Cylinder };
    Shape shape = Shape::Box;
    Vec3 a, b;         ///< box: the low and high corners; cylinder: the ends of its axis
    float radius = 0;  ///< cylinder only
    int segments = 8;  ///< cylinder only
    Finish finish = Finish::Paint;
    Color color = Color::White();  ///< for Finish::Own
};

/// The look of a wheel's rim (the Wheel mesh's variant).
enum class RimStyle { Spokes = 0, Steel = 1, Sport = 2 };

/// Where a body's wheels turn, in metres. At rest the tyres and the bottom of the body's box are
/// on the ground, so a wheel's centre is `radius` above the box's bottom.
struct CarWheelPlace {
    float base = 2.7f;   ///< between the axles
    float track = 1.5f;  ///< between the centres of an axle's wheels
    float radius = 0.34f;
    float width = 0.24f;
};

struct CarBodyShape {
    CarProfile profile;
    std::vector<MeshPart> parts;   ///< drawn after the shared body, in order
    Vec3 size{1.8f, 1.45f, 4.5f};  ///< metres: width, height, length
    CarWheelPlace wheels;
    RimStyle rims = RimStyle::Spokes;
    /// The wheels are part of the body: parked and showroom cars. A driven car turns its own.
    bool withWheels = false;
};

/// A lamp or the plate on a body, in metres from the middle of the bottom of the body's box
/// (x right, y up, z forward): the middle of its face and its half width and height.
struct CarLamp {
    Vec3 centre;
    float halfWidth = 0, halfHeight = 0;
};

/// The lamps of the right side (the left ones mirror x) and the rear plate. Head and front
/// indicator lamps face forward, the others back; each stands a little proud of the body.
struct CarLamps {
    CarLamp head, frontIndicator, tail, reverse, rearIndicator, plate;
};
CarLamps LampsOf(const CarBodyShape& shape);

/// The lower body's outline at a point `z` metres along the car (−length/2 tail .. length/2 nose),
/// heights in metres from the bottom of the box.
struct CarSection {
    float halfWidth;
    float bottom;  ///< the sill, or the top of a wheel arch
    float top;     ///< the hood, the belt or the boot
    float wing;    ///< over a wheel a low body rises round the tyre; elsewhere `top`
};

/// What the mesh builds and the lamps sit on: the body's measures in metres and its outline.
struct CarOutline {
    explicit CarOutline(const CarBodyShape& shape);
    CarSection At(float z) const;

    const CarBodyShape* shape;
    float width, height, length;
    float sill, belt, roof;
    float innerHalfWidth;  ///< the hood between the wheels; the wings and sides are outside it
    float bumperHeight;
    float bumperDepth = 0.04f;  ///< how far the bumpers stand out of the body
    float archRadius;           ///< the opening round a tyre
    float wingRadius;           ///< the wing over it
};

}  // namespace cp
