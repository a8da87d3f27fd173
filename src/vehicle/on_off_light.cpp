/*
 * Toggles each non-null light from its own state, so mixed lights stay mixed.
 */
#include "vehicle/on_off_light.h"

#include "platform/render/Render.h"

namespace carpark {

void on_off_light::Update() {
    if (!input().GetKeyDown(keyboard)) return;
    for (cp::Light* l : lights)
        if (l) l->SetEnabled(!l->enabled());
}

}  // namespace carpark
