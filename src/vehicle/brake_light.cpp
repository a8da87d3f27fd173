/*
 * Toggles each non-null light once per key edge seen in the frame, so two edges together leave the
 * lights as they were.
 */
#include "vehicle/brake_light.h"

#include "platform/render/Render.h"

namespace carpark {

void brake_light::Update() {
    const cp::Input& in = input();
    const int flips = int(in.GetKeyDown(keyboard)) + int(in.GetKeyDown(keyboard2)) + int(in.GetKeyUp(keyboard)) +
                      int(in.GetKeyUp(keyboard2));
    for (cp::Light* l : lights)
        if (l)
            for (int i = 0; i < flips; ++i) l->SetEnabled(!l->enabled());
}

}  // namespace carpark
