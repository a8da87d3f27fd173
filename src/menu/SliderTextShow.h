#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace cp {
class Text;
}

namespace carpark {

/// Label of a slider: the value followed by a unit suffix.
class SliderTextShow : public cp::Component {
public:
    cp::Text* txt = nullptr;
    /// Suffix after the number (" KG", "%", ...), set in the scene.
    std::string add;

    void Start() override;
    void ShowValue(float value);
};

/// The shortest decimal form that reads back as the same float ("2.5", "3", "0.1").
std::string DefaultDecimal(float value);

}  // namespace carpark
