#pragma once
// Moves a camera along its own axes so framing made for one aspect ratio fits the screen.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace carpark {

class CameraAspectRatioScaler : public cp::Component {
public:
    cp::Vec2 ReferenceResolution{1920.0f, 1080.0f};
    cp::Vec3 ZoomFactor{1.0f, 1.0f, 1.0f};
    cp::Vec3 OriginPosition{};

    /// 1 − reference aspect ÷ screen aspect: positive on a screen wider than the reference.
    static float AspectOffset(cp::Vec2 reference, float screenWidth, float screenHeight);

    void Start() override;
    void Update() override;
};

}  // namespace carpark
