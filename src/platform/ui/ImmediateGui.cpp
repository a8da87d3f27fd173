/*
 * BeginFrame stores the press and empties the list, which the Button calls after it then refill.
 */
#include "platform/ui/ImmediateGui.h"

namespace cp {

bool ImmediateGui::Button(Rect r, std::string_view label) {
    items_.push_back({r, std::string(label)});
    return pressed_ && r.Contains(pos_);
}

void ImmediateGui::BeginFrame(bool pressed, Vec2 canvasPos) {
    items_.clear();
    pressed_ = pressed;
    pos_ = canvasPos;
}

}  // namespace cp
