#include "camera/CameraTouch.h"

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

void CameraTouch::Start() {
    if (!Cam) Cam = &gameObject();
    rotY = Cam->transform().eulerAngles().y;
}

void CameraTouch::FixedUpdate() {
    if (!Cam) return;
    const float dt = time().deltaTime();
    for (const cp::Touch& t : input().touches()) {
        switch (t.phase) {
            case cp::TouchPhase::Began:
                initTouch = t;
                break;
            case cp::TouchPhase::Moved: {
                if (!initTouch) break;
                const float dx = initTouch->position.x - t.position.x;
                rotY -= dx * dt * rotSpeed * dir;
                if (prefs().GetInt(keys::Touch) == 1) Cam->transform().SetEulerAngles({0.0f, rotY, 0.0f});
                break;
            }
            case cp::TouchPhase::Ended:
                initTouch.reset();
                break;
            default:
                break;
        }
    }
}

}  // namespace carpark
