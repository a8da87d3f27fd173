/*
 * Scales the opacity of every graphic under the controls by one shared level, which LateUpdate
 * moves and Apply writes out.
 */
#include "vehicle/PadFade.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"

namespace carpark {

void PadFade::LateUpdate() {
    if (input().padInUse()) {
        // With faded 0.2, seconds 0.3 and a 0.03 s frame the step is 0.08, so ten frames.
        const float step = (1.0f - faded) * time().unscaledDeltaTime() / std::max(seconds, 1e-3f);
        level_ = std::max(faded, level_ - step);
    } else {
        level_ = 1.0f;
    }
    // A non-empty seen_ at full level means one last Apply must restore the opacities.
    if (level_ < 1.0f || !seen_.empty()) Apply();
}

void PadFade::OnDisable() {
    level_ = 1.0f;
    Apply();
}

void PadFade::Apply() {
    if (seen_.empty() && level_ < 1.0f)
        for (cp::GameObject* c : controls)
            if (c)
                for (cp::Graphic* g : c->GetComponentsInChildren<cp::Graphic>(true))
                    seen_.push_back({g, g->color.a, g->color.a});
    for (Seen& s : seen_) {
        if (s.graphic->color.a != s.given) s.own = s.graphic->color.a;
        s.given = s.own * level_;
        s.graphic->color.a = s.given;
    }
    // Back in full: nothing more to watch until the next fade.
    if (level_ >= 1.0f) seen_.clear();
}

}  // namespace carpark
