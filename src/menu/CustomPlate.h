#pragma once
#include <string_view>

#include "platform/engine/Component.h"

namespace cp {
class TextMesh;
}

namespace carpark {

/// A car's licence plate: shows the player's plate text, or the default plate when none is set.
class CustomPlate : public cp::Component {
public:
    static constexpr std::string_view kDefaultPlate = "Korvalen";

    /// The 3D text of the plate, set in the scene.
    cp::TextMesh* PlateNo = nullptr;

    void Update() override;
};

}  // namespace carpark
