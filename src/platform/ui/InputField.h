#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"

namespace cp {

/// A one-line text editor. Any text is kept as typed; typing stops at `characterLimit` characters
/// when one is set, while a text given by `SetText` (one the player already had) is kept whole.
class InputField : public Component, public PointerHandler {
public:
    std::string text;
    int characterLimit = 0;  // characters (not bytes) typing may reach; 0: none
    bool focused = false;
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    void SetText(std::string t) { text = std::move(t); }
    void OnPointerClick(const PointerEvent&) override;
    /// Feeds typed text and editing keys; called by the UI system while focused.
    void Type(std::string_view utf8);
    void Backspace();
    void EndEdit();
};

}  // namespace cp
