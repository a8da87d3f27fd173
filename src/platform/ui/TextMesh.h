#pragma once
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace cp {

/// A text drawn in the world (licence plates).
class TextMesh : public Component {
public:
    using Registry = TextMesh;
    std::string text;
    Color color = Color::Black();
    float characterSize = 0.1f;  // metres
};

}  // namespace cp
