/*
 * Turns a slider's float into label text, so 2.5 with the suffix "%" shows "2.5%"; ShowValue
 * writes nothing until Start has found the label.
 */
#include "menu/SliderTextShow.h"

#include <charconv>

#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace carpark {

std::string DefaultDecimal(float value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

void SliderTextShow::Start() { txt = gameObject().GetComponent<cp::Text>(); }

void SliderTextShow::ShowValue(float value) {
    if (txt) txt->text = DefaultDecimal(value) + add;
}

}  // namespace carpark
