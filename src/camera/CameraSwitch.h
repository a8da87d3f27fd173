#pragma once
// A button that cycles through camera objects and names the active one.
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class GameObject;
class Text;
}  // namespace cp

namespace carpark {

class CameraSwitch : public cp::Component {
public:
    std::vector<cp::GameObject*> objects;
    cp::Text* text = nullptr;
    int m_CurrentActiveObject = 0;

    void NextCamera();
    void OnEnable() override;
};

}  // namespace carpark
