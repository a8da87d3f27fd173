#pragma once
#include "platform/engine/Component.h"

namespace cp {
class Text;
}

namespace carpark {

/// Label of a slider that picks a named choice: gearbox or driven wheels.
class SliderTextShowText : public cp::Component {
public:
    enum class Type : int { GearType = 0, DrivingType = 1 };
    Type type = Type::GearType;
    cp::Text* txt = nullptr;

    void Start() override;
    /// The value is rounded down; a number without a name leaves the text as it was.
    void ShowValue(float value);
};

}  // namespace carpark
