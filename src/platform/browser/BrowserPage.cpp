#include "platform/browser/BrowserPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"

namespace cp::browser {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kMouseFinger = 0;
// How long after a touch the browser may still send the mouse events it makes up from it, ms.
constexpr double kTouchMouseMs = 800;

// Where the browser shows the screen turned (degrees, counter-clockwise): the motion sensor's
// axes stay the device's own.
EM_JS(int, js_screen_angle, (), {
    if (screen.orientation && typeof screen.orientation.angle == "number") return screen.orientation.angle;
    return typeof window.orientation == "number" ? window.orientation : 0;
});

// The page's safe-area insets in CSS pixels, read off an element padded by env(safe-area-inset-*).
EM_JS(void, js_safe_area, (double* out), {
    var probe = document.getElementById("safe-area");
    var v = [ 0, 0, 0, 0 ];
    if (probe) {
        var cs = getComputedStyle(probe);
        v = [ cs.paddingLeft, cs.paddingTop, cs.paddingRight, cs.paddingBottom ].map(
            function(p) { return parseFloat(p) || 0; });
    }
    for (var i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = v[i];
});

// The first pad in the standard layout (a pad the browser cannot map would press buttons at random)
// into `out`: the left stick's x, the left and right triggers, then the buttons in the order of
// the pad keys. The pad in use stays until it goes; the list is polled, so a pad plugged in at
// any time is found on the next frame. 0 without one.
EM_JS(int, js_read_pad, (float* out), {
    var pads = null;
    try {
        pads = navigator.getGamepads ? navigator.getGamepads() : null;
    } catch (e) {
        pads = null;
    }
    if (!pads) return 0;
    var usable = function(p) { return p && p.connected && p.mapping == "standard"; };
    var pad = usable(pads[Module.carparkPad]) ? pads[Module.carparkPad] : null;
    for (var i = 0; !pad && i < pads.length; ++i)
        if (usable(pads[i])) {
            pad = pads[i];
            Module.carparkPad = i;
        }
    if (!pad) return 0;
    var b = pad.buttons || [];
    var f = out >> 2;
    HEAPF32[f] = pad.axes && pad.axes.length > 0 ? Number(pad.axes[0]) : 0;
    HEAPF32[f + 1] = b[6] ? Number(b[6].value) : 0;
    HEAPF32[f + 2] = b[7] ? Number(b[7].value) : 0;
    var order = [ 0, 1, 2, 3, 8, 9, 4, 5, 12, 13, 14, 15 ];
    for (var k = 0; k < order.length; ++k) HEAPF32[f + 3 + k] = b[order[k]] && b[order[k]].pressed ? 1 : 0;
    return 1;
});

}  // namespace

std::unique_ptr<BrowserPage> BrowserPage::Open(Engine& engine, std::string& error) {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    // The renderer draws into its own target and copies the frame out: the page's buffer needs
    // no depth, no alpha and no multisampling (which a copy into it could not take).
    a.alpha = EM_FALSE;
    a.depth = EM_FALSE;
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;
    a.preserveDrawingBuffer = EM_FALSE;
    a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &a);
    if (ctx <= 0) {
        error = "this browser gives no WebGL 2";
        return nullptr;
    }
    emscripten_webgl_make_context_current(ctx);
    std::unique_ptr<BrowserPage> page(new BrowserPage(engine));
    page->context_ = ctx;
    BrowserPage* self = page.get();

    auto touch = [](int type, const EmscriptenTouchEvent* e, void* p) -> EM_BOOL {
        return static_cast<BrowserPage*>(p)->Touch(type, *e);
    };
    emscripten_set_touchstart_callback(kCanvas, self, EM_FALSE, touch);
    emscripten_set_touchmove_callback(kCanvas, self, EM_FALSE, touch);
    emscripten_set_touchend_callback(kCanvas, self, EM_FALSE, touch);
    emscripten_set_touchcancel_callback(kCanvas, self, EM_FALSE, touch);
    auto mouse = [](int type, const EmscriptenMouseEvent* e, void* p) -> EM_BOOL {
        return static_cast<BrowserPage*>(p)->Mouse(type, *e);
    };
    emscripten_set_mousedown_callback(kCanvas, self, EM_FALSE, mouse);
    // Moves and the release are followed off the canvas too, as a held mouse is on the desktop.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, mouse);
    auto key = [](int type, const EmscriptenKeyboardEvent* e, void* p) -> EM_BOOL {
        return static_cast<BrowserPage*>(p)->KeyEvent(type, *e);
    };
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, key);
    emscripten_set_devicemotion_callback(self, EM_FALSE, [](int, const EmscriptenDeviceMotionEvent* e, void* p) -> EM_BOOL {
        static_cast<BrowserPage*>(p)->Motion(*e);
        return EM_FALSE;
    });
    emscripten_set_visibilitychange_callback(self, EM_FALSE,
                                             [](int, const EmscriptenVisibilityChangeEvent* e, void* p) -> EM_BOOL {
                                                 static_cast<BrowserPage*>(p)->Visibility(e->hidden != 0);
                                                 return EM_FALSE;
                                             });
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                                 [](int, const EmscriptenFocusEvent*, void* p) -> EM_BOOL {
                                     auto* page = static_cast<BrowserPage*>(p);
                                     page->Focus(false);
                                     page->ReleaseAll();
                                     return EM_FALSE;
                                 });
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                                  [](int, const EmscriptenFocusEvent*, void* p) -> EM_BOOL {
                                      static_cast<BrowserPage*>(p)->Focus(true);
                                      return EM_FALSE;
                                  });
    page->BeginFrame();
    return page;
}

BrowserPage::~BrowserPage() {
    // Stop the page's events reaching a page object that is gone.
    emscripten_html5_remove_all_event_listeners();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void BrowserPage::BeginFrame() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double dpr = emscripten_get_device_pixel_ratio();
    int w = std::max(1, static_cast<int>(std::lround(cssW * dpr)));
    int h = std::max(1, static_cast<int>(std::lround(cssH * dpr)));
    const double cssPerPixel = cssW > 0 ? cssW / w : 1.0 / dpr;
    // Touches that came since the last frame were put in the old size's pixels; the UI reads them
    // in this frame's, so a tap just before a turn or a change of density would miss its button.
    if ((w != width_ || h != height_ || cssPerPixel != cssPerPixel_) && width_ > 0 && cssPerPixel > 0)
        engine_.input().ScreenResized(static_cast<float>(cssPerPixel_ / cssPerPixel), static_cast<float>(height_),
                                      static_cast<float>(h));
    if (w != width_ || h != height_) {
        emscripten_set_canvas_element_size(kCanvas, w, h);
        width_ = w;
        height_ = h;
    }
    cssPerPixel_ = cssPerPixel;
    Screen& screen = engine_.screen();
    screen.width = width_;
    screen.height = height_;
    screen.safeArea = hasSafeOverride_ ? safeOverride_ : PageSafeArea();

    PadState pad;
    float v[3 + kPadButtons] = {};
    if (focused_ && !hidden_ && js_read_pad(v)) {
        pad.connected = true;
        pad.leftX = v[0];
        pad.leftTrigger = v[1];
        pad.rightTrigger = v[2];
        for (int b = 0; b < kPadButtons; ++b) pad.buttons[static_cast<size_t>(b)] = v[3 + b] != 0.0f;
    }
    pad_.Feed(pad, engine_.input(), keys_, engine_.activeScene());
    if (Scene* scene = engine_.activeScene()) keys_.Update(*scene);
}

SafeInsets BrowserPage::PageSafeArea() const {
    double css[4] = {0, 0, 0, 0};
    js_safe_area(css);
    const float k = static_cast<float>(1.0 / cssPerPixel_);
    return {static_cast<float>(css[0]) * k, static_cast<float>(css[1]) * k, static_cast<float>(css[2]) * k,
            static_cast<float>(css[3]) * k};
}

Vec2 BrowserPage::ToScreen(double cssX, double cssY) const {
    const double k = 1.0 / cssPerPixel_;
    return {static_cast<float>(cssX * k), static_cast<float>(height_ - cssY * k)};
}

bool BrowserPage::Touch(int type, const EmscriptenTouchEvent& e) {
    Input& in = engine_.input();
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        if (!t.isChanged) continue;
        Vec2 p = ToScreen(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            in.PointerDown(fingers_.Of(t.identifier), p);
        } else if (int slot = fingers_.Find(t.identifier); slot >= 0) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                in.PointerMove(slot, p);
            } else {
                in.PointerUp(slot, p);
                fingers_.Lift(t.identifier);
            }
        }
    }
    lastTouchMs_ = emscripten_get_now();
    // The page's CSS (touch-action: none) keeps scrolling and zooming off the canvas; cancelling
    // here as well would only draw the browser's complaint when it sends a touch it cannot cancel.
    return false;
}

bool BrowserPage::Mouse(int type, const EmscriptenMouseEvent& e) {
    if (e.button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
    // The mouse events a browser makes up after a touch are that touch again, not a mouse.
    if (emscripten_get_now() - lastTouchMs_ < kTouchMouseMs && !mouseDown_) return false;
    Input& in = engine_.input();
    // The canvas fills the page from its top left: page coordinates are canvas coordinates, also
    // for the moves and the release that are followed outside it.
    Vec2 p = ToScreen(static_cast<double>(e.clientX), static_cast<double>(e.clientY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            mouseDown_ = true;
            in.PointerDown(kMouseFinger, p);
            return true;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (mouseDown_) in.PointerMove(kMouseFinger, p);
            return false;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (!mouseDown_) return false;
            mouseDown_ = false;
            in.PointerUp(kMouseFinger, p);
            return false;
        default: return false;
    }
}

bool BrowserPage::BackWanted() {
    Scene* scene = engine_.activeScene();
    return scene && keys_.Reaches(*scene, Key::Escape);
}

void BrowserPage::Back() {
    Scene* scene = engine_.activeScene();
    if (!scene) return;
    keys_.OnKey(*scene, Key::Escape, true);
    keys_.OnKey(*scene, Key::Escape, false);
}

bool BrowserPage::KeyEvent(int type, const EmscriptenKeyboardEvent& e) {
    Key k = KeyFromDomCode(e.code);
    // Function keys stay the browser's (reload, full screen, its tools).
    if (k == Key::None || (k >= Key::F1 && k <= Key::F12)) return false;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (e.repeat) return true;
    keyboardUsed_ = true;
    Input& in = engine_.input();
    in.SetKey(k, down);
    if (Scene* scene = engine_.activeScene()) keys_.OnKey(*scene, k, down);
    // Typed text for a focused field: one printable character, no shortcut.
    if (down && !e.ctrlKey && !e.metaKey && !e.altKey && std::strlen(e.key) > 0 &&
        (std::strlen(e.key) == 1 ? e.key[0] >= ' '
                                 : (static_cast<unsigned char>(e.key[0]) >= 0xC0 && std::strlen(e.key) <= 4)))
        in.AddText(e.key);
    // Arrows and the space bar would scroll the page.
    return true;
}

void BrowserPage::Motion(const EmscriptenDeviceMotionEvent& e) {
    if (!(e.supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY)) return;
    Vec3 device{static_cast<float>(e.accelerationIncludingGravityX), static_cast<float>(e.accelerationIncludingGravityY),
                static_cast<float>(e.accelerationIncludingGravityZ)};
    engine_.input().SetAcceleration(TiltFromMotion(device, js_screen_angle()));
}

void BrowserPage::Visibility(bool hidden) {
    hidden_ = hidden;
    if (hidden) ReleaseAll();
    engine_.screen().inForeground = !hidden;
    if (onVisibility) onVisibility(hidden);
}

void BrowserPage::ReleaseAll() {
    keys_.ReleaseAll(engine_.activeScene());
    engine_.input().ReleaseAll();
    mouseDown_ = false;
    fingers_.Clear();
}

}  // namespace cp::browser
