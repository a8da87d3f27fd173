#pragma once
// The shape of a car-like body, as data: the game describes each of its cars with one of these
// and the mesh library builds it. Coordinates are in the unit box of the mesh (x −0.5 left to
// 0.5 right, y −0.5 bottom to 0.5 top, z −0.5 tail to 0.5 nose); MeshRenderer::size scales it.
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

struct CarBodyShape {
    CarProfile profile;
    std::vector<MeshPart> parts;  ///< drawn after the shared body, in order
};

}  // namespace cp
