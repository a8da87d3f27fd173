#pragma once
// The procedural low-poly meshes of every MeshKind, built on the CPU (no GL needed, so tests and
// tools can look at them). Each mesh fills the unit box [-0.5, 0.5]³ of its object and is scaled by
// MeshRenderer::size; the axes are the object's (x right, y up, z forward).
//
//   Box        unit cube. Variants: 1 building (walls in the material colour, rows of windows),
//              2 fuel pump, 3 striped barrier along x (gate arm), 4 kerb (red and white blocks
//              along z).
//   Cylinder   along y. Variants: 1 conifer (trunk and cone crown); 2 round to the eye (a
//              turntable seen close); 3 broadleaf tree (a tapered trunk under a crown of
//              faceted clumps of leaves).
//   Sphere     diameter 1.
//   Plane      the square y = 0, facing up. Variant 1: a painted bay outline (white lines, open
//              at +z, where a car drives in).
//   Wedge      a ramp: full height at +z, down to nothing at −z.
//   Ring       a hoop in the xy plane (drive through it along z), tube 0.1 thick.
//   Arrow      a flat arrow lying in xz, pointing +z. Variant 1: pointing down (−y), to float
//              over a bay.
//   Wheel      tyre and rim on the x axle; the rim shows the turn. Variants: the RimStyles
//              (0 five spokes, 1 steel with vents, 2 ten thin sport spokes).
//   CarBody    a car from the CarBodyShape the game gives (MeshRenderer::carBody), with its
//              wheels when the shape says so; a plain body without one.
//   Text3D     a licence-plate blank (the TextMesh on the object writes on it).
//
// Vertex colours carry fixed details (glass, tyres, lamps); vertices with `paint` 1 take the
// material's colour. `surface` says how a vertex takes the light (MeshSurface).
#include <cstdint>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/render/CarBody.h"
#include "platform/render/Render.h"

namespace cp::gl {

/// How a surface takes the light: matte things only by their colour; glass, chrome and a car's
/// clear-coated paint also mirror the sky; foliage lets the light wrap round and through it.
enum class MeshSurface { Matte = 0, Glass = 1, Chrome = 2, ClearCoat = 3, Foliage = 4 };

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float r, g, b;
    float paint;    // 0 fixed colour, 1 material colour
    float surface;  // a MeshSurface as a number
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
};

/// Builds the mesh of a kind and variant; unknown variants fall back to variant 0. `carBody` is
/// the shape of a CarBody (null: a plain body) and is ignored by the other kinds.
MeshData BuildMesh(MeshKind kind, int variant, const CarBodyShape* carBody = nullptr);

}  // namespace cp::gl
