/*
 * Steps through the list, leaving just the new entry active and the caption matching it; a null
 * entry still takes its turn but leaves the old caption.
 */
#include "camera/CameraSwitch.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace carpark {

void CameraSwitch::OnEnable() {
    // A negative index becomes huge here and fails the bounds check.
    const auto i = static_cast<size_t>(m_CurrentActiveObject);
    if (text && i < objects.size() && objects[i]) text->text = objects[i]->name();
}

void CameraSwitch::NextCamera() {
    if (objects.empty()) return;
    const int next = m_CurrentActiveObject + 1 >= static_cast<int>(objects.size()) ? 0 : m_CurrentActiveObject + 1;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]) objects[i]->SetActive(static_cast<int>(i) == next);
    m_CurrentActiveObject = next;
    if (text && objects[static_cast<size_t>(next)]) text->text = objects[static_cast<size_t>(next)]->name();
}

}  // namespace carpark
