/*
 * Ties a slider's thumb to a stored level in both directions. A drag reaches Moved, which writes
 * the store and may tick; Update reads the level back each frame and Show draws it, so the fill,
 * knob and text follow the store rather than the thumb.
 */
#include "menu/VolumeSlider.h"

#include <cmath>
#include <string>

#include "core/Keys.h"
#include "core/SoundHolders.h"
#include "core/SoundMix.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace carpark {

void VolumeSlider::Start() {
    if (!slider) return;
    const float level = SoundMix::Level(prefs(), key);
    slider->minValue = 0.0f;
    slider->maxValue = 100.0f;
    slider->wholeNumbers = true;
    // Set before the listener is added, so placing the thumb here neither writes the store nor
    // ticks.
    slider->SetValue(std::round(level * 100.0f));
    lastTenth_ = static_cast<int>(slider->value()) / 10;
    slider->onValueChanged.push_back([this](float percent) { Moved(percent); });
    Show(level);
}

void VolumeSlider::Moved(float percent) {
    prefs().SetFloat(key, percent / 100.0f);
    // Integer division: 79 to 80 goes from 7 to 8 and ticks, 80 to 89 stays at 8.
    const int tenth = static_cast<int>(percent) / 10;
    if (tick && tick->Click && tenth != lastTenth_) tick->Click->Play();
    lastTenth_ = tenth;
}

void VolumeSlider::Update() {
    const float level = SoundMix::Level(prefs(), key);
    // A value set elsewhere (the command line, another page) moves the thumb too.
    if (slider && std::round(level * 100.0f) != slider->value()) {
        // Updated ahead of SetValue, so a Moved call coming from it finds the same tenth and stays
        // silent.
        lastTenth_ = static_cast<int>(std::round(level * 100.0f)) / 10;
        slider->SetValue(std::round(level * 100.0f));
    }
    Show(level);
}

void VolumeSlider::Show(float level) {
    if (fill) fill->fillAmount = level;
    if (knob) knob->position.x = level * trackWidth;
    if (valueText) {
        std::string text = std::to_string(static_cast<int>(std::round(level * 100.0f))) + "%";
        if (valueText->text != text) valueText->text = std::move(text);
    }
}

}  // namespace carpark
