#pragma once
// Camera shake computed in the game: each shake is smooth noise that fades in, then out. The sum of
// the running shakes is written, once per frame, on the main camera of the active scene.
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/services/CameraShake.h"

namespace cp {

class Engine;
class Scene;

class LocalCameraShake final : public CameraShake {
public:
    /// With an engine, every Tick also places the offset on its active scene's main camera.
    explicit LocalCameraShake(Engine* engine = nullptr) : engine_(engine) {}

    /// `magnitude`: strength (1 is a light bump); `roughness`: how fast it trembles; fades in seconds.
    void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) override;
    void Tick(float unscaledDt) override;
    void Offset(float& px, float& py, float& pz, float& rx, float& ry, float& rz) const override;
    Vec3 positionOffset() const { return position_; }  // metres
    Vec3 rotationOffset() const { return rotation_; }  // degrees
    int activeShakes() const { return static_cast<int>(shakes_.size()); }

    /// Offset per unit of magnitude at full strength.
    static constexpr float kMetresPerMagnitude = 0.06f;
    static constexpr float kDegreesPerMagnitude = 0.5f;
    /// Trembles per second per unit of roughness.
    static constexpr float kHzPerRoughness = 2.5f;
    /// Older shakes give way beyond this many at once.
    static constexpr size_t kMaxShakes = 16;

    /// Writes the shake's offset on the scene's main camera and clears it on every other camera.
    static void ApplyTo(Scene& scene, const CameraShake& shake);

private:
    struct Shake {
        float magnitude, roughness, fadeIn, fadeOut;
        float age = 0.0f;    // seconds
        float phase = 0.0f;  // noise time
        uint32_t seed = 0;
    };
    static float Strength(const Shake& s);
    Engine* engine_;
    std::vector<Shake> shakes_;
    uint32_t nextSeed_ = 1;
    Vec3 position_{}, rotation_{};
};

}  // namespace cp
