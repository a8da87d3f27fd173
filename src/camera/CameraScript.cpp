/*
 * Latches the button between its down and up frames and, while it is latched, turns about the
 * target's own up axis, not the world's.
 */
#include "camera/CameraScript.h"

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"

namespace carpark {

void CameraScript::Update() {
    const cp::Input& in = input();
    if (in.GetMouseButtonDown(0)) MouseClick = true;
    if (in.GetMouseButtonUp(0)) {
        MouseClick = false;
        // The release frame turns nothing.
        return;
    }
    if (MouseClick && RotateTarget)
        transform().RotateAround(RotateTarget->position(), RotateTarget->up(), in.GetAxis("Mouse X") * cameraRotateSpeed);
}

}  // namespace carpark
