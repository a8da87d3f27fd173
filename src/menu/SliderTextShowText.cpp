/*
 * Turns a slider's number into a word on the Text of its own object, which Start looks up once and
 * ShowValue then rewrites.
 */
#include "menu/SliderTextShowText.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace carpark {

void SliderTextShowText::Start() { txt = gameObject().GetComponent<cp::Text>(); }

void SliderTextShowText::ShowValue(float value) {
    if (!txt || !std::isfinite(value)) return;
    // Floored first, so 2.9 counts as 2 and a gearbox slider reads MANUAL.
    const float n = std::floor(value);
    const char* label = nullptr;
    if (type == Type::GearType) {
        if (n == 1.0f) label = "AUTO";
        else if (n == 2.0f) label = "MANUAL";
    } else if (type == Type::DrivingType) {
        if (n == 1.0f) label = "FWD";
        else if (n == 2.0f) label = "RWD";
        else if (n == 3.0f) label = "AWD";
    }
    if (label) txt->text = label;
}

}  // namespace carpark
