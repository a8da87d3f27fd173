#pragma once
// While a game pad drives, the on-screen controls fade to a faint outline so the road shows; the
// next touch brings them back at once (they keep working faded: a thumb may land on one).
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class GameObject;
class Graphic;
}  // namespace cp

namespace carpark {

class PadFade : public cp::Component {
public:
    /// The controls that fade, each with everything under it.
    std::vector<cp::GameObject*> controls;
    /// How much of each control's own opacity is left while a pad is in use.
    float faded = 0.2f;
    /// Seconds the fade takes (out only: a touch brings them back at once).
    float seconds = 0.3f;

    /// 1 shown in full, down to `faded`.
    float level() const { return level_; }

    void LateUpdate() override;
    void OnDisable() override;

private:
    /// A graphic's own opacity and the one this last gave it: a graphic whose opacity someone
    /// else changed since (a lamp lit) takes that as its own.
    struct Seen {
        cp::Graphic* graphic;
        float own;
        float given;
    };
    void Apply();
    std::vector<Seen> seen_;
    float level_ = 1.0f;
};

}  // namespace carpark
