#pragma once
// Desktop keys that stand in for the driving screen's buttons. A held key acts exactly like a
// finger held on the button: the same pointer-down on press and pointer-up on release, through
// the UI system, so the game cannot tell a key from a touch. A key reaches only a button a finger
// could: one that shows and that no panel covers.
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace cp {

class Scene;
class GameObject;

struct KeyBinding {
    Key key;
    /// Buttons the key presses, by object name; the first one a tap at its middle would reach
    /// (shown, and not covered by a panel) is used.
    std::vector<std::string_view> buttons;
    /// Held like a pedal (down on press, up on release) rather than tapped.
    bool hold;
    std::string_view help;
};

/// One line of a key map's help text: the keys and what they do.
struct KeyHelp {
    std::string_view keys, action;
};

/// Presses buttons for keys. The game gives the map; without one no key presses anything.
class KeyButtons {
public:
    explicit KeyButtons(std::vector<KeyBinding> bindings = {}) : bindings_(std::move(bindings)) {}
    /// Replaces the map; buttons held under the old one are let go first.
    void SetBindings(Scene* scene, std::vector<KeyBinding> bindings);
    /// A key went down or up (repeats are not passed). Acts on the scene's shown buttons.
    void OnKey(Scene& scene, Key key, bool down);
    /// Once a frame: a pedal key held while its button was hidden (the engine not yet started, a
    /// level still loading) holds the button as soon as it shows, as a finger kept there would.
    void Update(Scene& scene);
    /// Releases every held button (window focus lost).
    void ReleaseAll(Scene* scene);
    /// A press of `key` now would reach one of its buttons.
    bool Reaches(Scene& scene, Key key) const;

private:
    struct Held {
        Key key;
        GameObject* target;
    };
    const KeyBinding* Find(Key k) const;
    GameObject* TargetOf(Scene& scene, const KeyBinding& b) const;
    bool Alive(Scene& scene, GameObject* o) const;
    void Forget(Scene* scene);
    void Hold(Scene& scene, Key key, GameObject& target);
    std::vector<KeyBinding> bindings_;
    std::vector<Held> held_;
    std::vector<Key> waiting_;  // pedal keys held down that reach no button yet
    const Scene* scene_ = nullptr;
};

}  // namespace cp
