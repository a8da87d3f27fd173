#pragma once
// The SDL window with its OpenGL 3.3 core context, and the events that feed the engine's input:
// the mouse as one finger, real touches, the accelerometer, keys (with the key buttons) and a
// game pad.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/window/KeyButtons.h"
#include "platform/window/PadInput.h"

namespace cp {

class Engine;
class Input;
class SdlPads;

struct WindowSettings {
    std::string title = "carpark";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// No window on screen (screenshots, tests); drawing still happens off screen.
    bool hidden = false;
};

class GameWindow {
public:
    /// Opens the window and its GL context; null and `error` when there is no display or no GL 3.3.
    static std::unique_ptr<GameWindow> Open(const WindowSettings& s, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Handles pending events; returns false when the window was closed.
    bool PumpEvents(Engine& engine);
    void Swap();
    /// Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    bool hasAccelerometer() const { return sensor_ != nullptr; }
    KeyButtons& keyButtons() { return keys_; }

private:
    GameWindow() = default;
    Vec2 ToScreen(float windowX, float windowY) const;
    int FingerSlot(long long sdlFinger);
    void UpdateSize();
    void OnWindowEvent(int sdlWindowEvent);
    void FollowTextEditing(const Input& in);

    void* window_ = nullptr;
    void* context_ = nullptr;
    void* sensor_ = nullptr;
    /// Game pads; none for a hidden window, so a pad left on the desk cannot steer a screenshot.
    std::unique_ptr<SdlPads> pads_;
    PadInput padInput_;
    int width_ = 0, height_ = 0;
    int windowW_ = 0, windowH_ = 0;
    bool mouseDown_ = false;
    // What decides whether the game is on screen; a hidden window (screenshots) never changes them.
    bool hidden_ = false, focused_ = true, minimized_ = false, background_ = false;
    std::array<float, 4> textArea_{};
    std::map<long long, int> fingers_;
    KeyButtons keys_;
};

}  // namespace cp
