#pragma once
// One-shot camera shakes, and the recording double that only notes them.
#include <vector>

namespace cp {

struct ShakeRequest {
    float magnitude, roughness, fadeIn, fadeOut;
};

/// One-shot camera shakes applied to the drawing camera.
class CameraShake {
public:
    virtual ~CameraShake() = default;
    virtual void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) = 0;
    /// Current offset (position, metres; rotation, degrees) after `unscaledDt` more seconds.
    virtual void Tick(float /*unscaledDt*/) {}
    virtual void Offset(float& px, float& py, float& pz, float& rx, float& ry, float& rz) const {
        px = py = pz = rx = ry = rz = 0;
    }
};

class RecordingCameraShake final : public CameraShake {
public:
    std::vector<ShakeRequest> shakes;
    void ShakeOnce(float m, float r, float fi, float fo) override { shakes.push_back({m, r, fi, fo}); }
};

}  // namespace cp
