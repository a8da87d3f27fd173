/*
 * Holds the content and style of a UI text.
 */
#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace cp {

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
public:
    // Off by default, so a label does not take touches itself.
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 36.0f;  // canvas units
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

}  // namespace cp
