#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"

namespace cp {

/// A one-line text editor. Any text is kept as typed (up to `characterLimit` if set).
class InputField : public Component, public PointerHandler {
public:
    std::string text;
    int characterLimit = 0;  // 0: none
    bool focused = false;
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    void SetText(std::string t);
    void OnPointerClick(const PointerEvent&) override;
    /// Feeds typed text and editing keys; called by the UI system while focused.
    void Type(std::string_view utf8);
    void Backspace();
    void EndEdit();
};

}  // namespace cp
