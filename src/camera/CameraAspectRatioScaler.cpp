/*
 * Re-places the object every frame at its stored start position plus a shift along its current
 * axes, sized by how far the screen's aspect is from the reference. Measuring from that start
 * keeps the shifts from piling up.
 */
#include "camera/CameraAspectRatioScaler.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace carpark {

float CameraAspectRatioScaler::AspectOffset(cp::Vec2 reference, float screenWidth, float screenHeight) {
    if (screenHeight <= 0.0f) return 0.0f;
    // Against 1920x1080, a 2400x1080 screen gives 1 - 1.778/2.222 = 0.2.
    return 1.0f - (reference.x / reference.y) / (screenWidth / screenHeight);
}

void CameraAspectRatioScaler::Start() { OriginPosition = transform().position(); }

void CameraAspectRatioScaler::Update() {
    if (ReferenceResolution.y == 0.0f || ReferenceResolution.x == 0.0f) return;
    const cp::Screen& s = engine().screen();
    const float k = AspectOffset(ReferenceResolution, static_cast<float>(s.width), static_cast<float>(s.height));
    cp::Transform& t = transform();
    t.SetPosition(OriginPosition + t.forward() * (k * ZoomFactor.z) + t.right() * (k * ZoomFactor.x) +
                  t.up() * (k * ZoomFactor.y));
}

}  // namespace carpark
