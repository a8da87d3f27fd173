#pragma once
// The page the game runs in: a canvas filling it at the device's pixel density with a WebGL 2
// context, and the page's events fed to the engine's input as the desktop window feeds SDL's:
// every touch its own finger, the mouse as finger 0, keys (with the key buttons), the motion
// sensor as tilt, a game pad through the page's Gamepad API. Page hidden and focus lost let go of
// every held control.
#include <functional>
#include <memory>
#include <string>

#include "platform/browser/PageInput.h"
#include "platform/engine/Screen.h"
#include "platform/window/KeyButtons.h"
#include "platform/window/PadInput.h"

struct EmscriptenTouchEvent;
struct EmscriptenMouseEvent;
struct EmscriptenKeyboardEvent;
struct EmscriptenDeviceMotionEvent;

namespace cp {

class Engine;

namespace browser {

class BrowserPage {
public:
    /// Makes a WebGL 2 context current on the page's `#canvas` and listens to its events, which go
    /// to `engine`'s input. Null and `error` when the browser gives no WebGL 2.
    static std::unique_ptr<BrowserPage> Open(Engine& engine, std::string& error);
    ~BrowserPage();
    BrowserPage(const BrowserPage&) = delete;
    BrowserPage& operator=(const BrowserPage&) = delete;

    /// Before each frame: follows the canvas's size on the page (resizes, rotations, density) and
    /// tells the engine's screen the drawable size and the safe area; reads the game pad.
    void BeginFrame();
    /// Safe-area insets that stand in for the page's own (a test's notch), pixels.
    void OverrideSafeArea(SafeInsets insets) {
        safeOverride_ = insets;
        hasSafeOverride_ = true;
    }
    /// Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    /// CSS pixels per drawable pixel, for the page's own coordinates (the test hook).
    double cssPerPixel() const { return cssPerPixel_; }
    /// The safe area's insets as the page's CSS reports them (env(safe-area-inset-*)), pixels.
    SafeInsets PageSafeArea() const;
    KeyButtons& keyButtons() { return keys_; }
    /// The phone's back button (the page's history going back): true when the game has something
    /// to close or pause now, which `Back` then does as Esc would.
    bool BackWanted();
    void Back();
    /// A key of the game's was pressed on this page: there is a keyboard to show help for.
    bool keyboardUsed() const { return keyboardUsed_; }
    /// Called when the page is hidden (true) or shown again (false), after the held controls
    /// have been let go.
    std::function<void(bool hidden)> onVisibility;

    // The page's events (called by the listeners Open installs); true: the page's own handling
    // (scrolling, zooming, the long-press menu) is not wanted.
    bool Touch(int type, const EmscriptenTouchEvent& e);
    bool Mouse(int type, const EmscriptenMouseEvent& e);
    bool KeyEvent(int type, const EmscriptenKeyboardEvent& e);
    void Motion(const EmscriptenDeviceMotionEvent& e);
    void Visibility(bool hidden);
    void Focus(bool focused) { focused_ = focused; }
    /// Every held key, button and finger let go (focus lost, page hidden).
    void ReleaseAll();

private:
    explicit BrowserPage(Engine& engine) : engine_(engine) {}
    /// Drawable pixels, origin at the bottom left, from CSS pixels on the canvas.
    Vec2 ToScreen(double cssX, double cssY) const;

    Engine& engine_;
    int context_ = 0;
    int width_ = 0, height_ = 0;
    double cssPerPixel_ = 1.0;
    bool mouseDown_ = false;
    bool keyboardUsed_ = false;
    // The pad counts only while the page is in front and focused, as the keys do.
    bool focused_ = true, hidden_ = false;
    double lastTouchMs_ = -1e9;
    bool hasSafeOverride_ = false;
    SafeInsets safeOverride_;
    FingerSlots fingers_;
    KeyButtons keys_;
    PadInput pad_;
};

}  // namespace browser
}  // namespace cp
