#include "platform/ui/InputField.h"

namespace cp {

void InputField::SetText(std::string t) {
    if (characterLimit > 0) {
        // Cut on a UTF-8 character boundary.
        size_t count = 0, i = 0;
        for (; i < t.size(); ++i) {
            if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) {
                if (count == static_cast<size_t>(characterLimit)) break;
                ++count;
            }
        }
        t.resize(i);
    }
    text = std::move(t);
}
void InputField::OnPointerClick(const PointerEvent&) { focused = true; }
void InputField::Type(std::string_view utf8) { SetText(text + std::string(utf8)); }
void InputField::Backspace() {
    if (text.empty()) return;
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.resize(i);
}
void InputField::EndEdit() {
    focused = false;
    auto handlers = onEndEdit;
    for (auto& f : handlers) f(text);
}

}  // namespace cp
