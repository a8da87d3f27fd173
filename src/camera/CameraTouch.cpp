#include "camera/CameraTouch.h"

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UiSystem.h"

namespace carpark {

namespace {
constexpr int kAfterTheRig = 10;  // the rig settles first, then the orbit turns on it
}

CameraTouch::CameraTouch() { SetExecutionOrder(kAfterTheRig); }

void CameraTouch::Start() {
    if (!Cam) Cam = &gameObject();
    rotY = Cam->transform().localEulerAngles().y;
}

void CameraTouch::Update() { Latch(); }

void CameraTouch::Latch() {
    if (!Cam) return;
    const cp::UiSystem& ui = scene().System<cp::UiSystem>();
    for (const cp::Touch& t : input().touches()) {
        if (initTouch) {
            if (t.fingerId != initTouch->fingerId) continue;
            latest_ = t.position;
            if (t.phase == cp::TouchPhase::Ended || t.phase == cp::TouchPhase::Canceled) ended_ = true;
        } else if (t.phase == cp::TouchPhase::Began && (!area || ui.PressedBy(t.fingerId) == area)) {
            initTouch = t;
            latest_ = t.position;
            ended_ = false;
            drives_ = false;
            // The view may have eased back since the last drag: this one turns from where it is.
            rotY = yawAtStart_ = Cam->transform().localEulerAngles().y;
        }
    }
    // "Touch" drops in the very frame the finger lifts; a flick that drove the camera while it was
    // down still ends where the finger left it.
    if (initTouch && !ended_ && prefs().GetInt(keys::Touch) == 1) drives_ = true;
}

void CameraTouch::FixedUpdate() {
    Latch();
    if (!Cam || !initTouch) return;
    if (!ended_ && prefs().GetInt(keys::Touch) != 1) {
        // Not driving the camera: this drag is over, and nothing of it is kept for later.
        initTouch.reset();
        return;
    }
    if (drives_) {
        const cp::UiSystem& ui = scene().System<cp::UiSystem>();
        // Canvas units, so a drag turns the view as far on every screen size.
        const float dx = ui.ScreenToCanvas(initTouch->position).x - ui.ScreenToCanvas(latest_).x;
        rotY = yawAtStart_ - dx * rotSpeed * dir;
        Cam->transform().SetLocalRotation(cp::Quat::AngleAxis(rotY, cp::Vec3::Up()));
    }
    if (ended_) {
        initTouch.reset();
        ended_ = false;
    }
}

}  // namespace carpark
