#pragma once
#include "platform/engine/Component.h"
#include "platform/prefs/Prefs.h"

namespace cp {
class Slider;
class Image;
class RectTransform;
class Text;
}  // namespace cp

namespace carpark {

class Audio_Click;

/// A volume slider of the settings page: 0 to 100 %, kept in the store under `key` (0..1) as the
/// thumb moves, and following the store every frame (its fill, knob and percentage). The effects
/// slider ticks the click sound at every tenth it passes, so the player hears the new loudness
/// while dragging.
class VolumeSlider : public cp::Component {
public:
    cp::FloatKey key{};
    cp::Slider* slider = nullptr;
    cp::Image* fill = nullptr;          ///< the track up to the value (horizontal fill)
    cp::RectTransform* knob = nullptr;  ///< moved along the track
    float trackWidth = 0.0f;            ///< canvas units the knob's left edge travels
    cp::Text* valueText = nullptr;      ///< "80%"
    Audio_Click* tick = nullptr;        ///< null: no ticks (the music slider is heard itself)

    void Start() override;
    void Update() override;

private:
    void Moved(float percent);
    void Show(float level);
    int lastTenth_ = -1;
};

}  // namespace carpark
