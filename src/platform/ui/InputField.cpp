/*
 * Edits UTF-8 text without splitting a character: bytes of the form 10xxxxxx continue the one
 * before, so counting and deleting go by the other bytes.
 */
#include "platform/ui/InputField.h"

namespace cp {

namespace {
size_t Characters(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void InputField::OnPointerClick(const PointerEvent&) { focused = true; }

void InputField::Type(std::string_view utf8) {
    if (characterLimit <= 0) {
        text += utf8;
        return;
    }
    // Whole characters only, up to the limit.
    const size_t limit = static_cast<size_t>(characterLimit), have = Characters(text);
    // Text already over the limit gives no room, where the unsigned subtraction would wrap.
    size_t room = have >= limit ? 0 : limit - have;
    size_t i = 0;
    for (; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            // Stops at a lead byte, so the last character that fits keeps its continuation bytes.
            if (room == 0) break;
            --room;
        }
    }
    text.append(utf8.substr(0, i));
}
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
