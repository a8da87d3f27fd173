#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cp {

class Scene;
class Engine;
class Light;
struct CarBodyShape;

/// A texture the renderer paints on a surface from its position, in metres (no image files).
enum class SurfacePattern {
    None,
    Asphalt,      ///< grain, blotches and cracks, by world position
    Concrete,     ///< grain and stains, formwork joints every 1.2 m up a wall
    Paint,        ///< road paint in the material's colour, worn through in places
    Kerb,         ///< stripes of the material's colour and white along the longer side, `patternScale` long
    Facade,       ///< a street front of buildings: floors `patternScale` high, windows, shops, a parapet
    Paving,       ///< square slabs `patternScale` wide, a kerbstone edge round the border
    Road,         ///< asphalt of a street segment along z: dashed centre line, edge lines, zebra crossings at both ends
    BayOutline,   ///< a glowing outline round the plane, in the material's colour (drawn unlit)
    BayChevrons,  ///< chevrons gliding along +z, in the material's colour (drawn unlit)
};

/// Surface look of a mesh. Shared between renderers: changing it changes every user.
struct Material {
    Color color = Color::White();
    Color emission = Color::Black();
    float metallic = 0.0f;
    float smoothness = 0.3f;
    SurfacePattern pattern = SurfacePattern::None;
    float patternScale = 1.0f;  ///< metres of one repeat of the pattern, where it has one
    bool IsKeywordEnabled(std::string_view k) const { return keywords.find(std::string(k)) != keywords.end(); }
    void EnableKeyword(std::string_view k) { keywords.insert(std::string(k)); }
    void DisableKeyword(std::string_view k) { keywords.erase(std::string(k)); }
    /// "_EMISSION" makes the emission colour glow.
    std::set<std::string> keywords;
};

/// Procedural meshes the renderer knows how to build.
enum class MeshKind { Box, Cylinder, Sphere, Plane, Wedge, Ring, Arrow, Wheel, CarBody, Text3D };

/// Draws a procedural mesh with a material at its object's transform (scaled by `size`).
class MeshRenderer : public Component {
public:
    using Registry = MeshRenderer;
    MeshKind mesh = MeshKind::Box;
    Vec3 size{1, 1, 1};    // metres, along the object's local axes
    Vec3 offset{0, 0, 0};  // local centre offset, metres
    std::shared_ptr<Material> material = std::make_shared<Material>();
    /// Variant of a procedural mesh (arrow style, box style...).
    int variant = 0;
    /// MeshKind::CarBody: the body's shape, owned by the game and kept for as long as the program
    /// runs (meshes are cached by it); none draws a plain body.
    const CarBodyShape* carBody = nullptr;
    bool castShadows = true;
    /// A lamp's lens: drawn only while this light is on, glowing with a soft halo. The light is
    /// on the same object or a parent, so it lives as long as this renderer.
    const Light* litBy = nullptr;
    /// A soft dark patch on the ground under the mesh's box, where it stands (cars always have
    /// one: MeshKind::CarBody sets it whatever this says).
    bool contactShadow = false;
};

enum class LightType { Directional, Point, Spot };

/// A light source; enabled means on.
class Light : public Component {
public:
    using Registry = Light;
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;      // metres
    float spotAngle = 60.0f;  // degrees
};

/// A view into the scene. The first enabled camera with the highest depth draws.
class Camera : public Component {
public:
    using Registry = Camera;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    float depth = 0.0f;
    /// Offset added for one frame by the camera shake (world space).
    Vec3 shakeOffset{};
    Vec3 shakeRotation{};  // degrees
};

/// Chooses the camera that draws: enabled, active, highest depth, then first in scene order.
Camera* MainCamera(Scene& scene);

/// Quality levels 0..6; the menu uses 2, 4 and 6.
class QualitySettings {
public:
    int level() const { return level_; }
    void SetQualityLevel(int level) { level_ = level < 0 ? 0 : level > 6 ? 6 : level; }

private:
    int level_ = 6;
};

/// Draws a scene. The null renderer draws nothing and costs nothing.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(Engine& engine, Scene* scene) = 0;
    virtual bool headless() const { return true; }
};

class NullRenderer final : public Renderer {
public:
    void Render(Engine&, Scene*) override {}
};

}  // namespace cp
