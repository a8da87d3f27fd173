#pragma once
#include "platform/engine/Component.h"
#include "platform/input/Input.h"

namespace cp {
class Animator;
}

namespace carpark {

/// Opens and closes an animated element with a keyboard key ("EtatAnim": 1 open, 2 closed).
class OpenElement : public cp::Component {
public:
    cp::Animator* Opening = nullptr;
    cp::Key keyboard = cp::Key::None;

    void Start() override;
    void Update() override;
};

}  // namespace carpark
