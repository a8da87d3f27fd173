#include "platform/window/GameWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/window/SdlPads.h"

namespace cp {

namespace {

constexpr int kMouseFinger = 0;
constexpr float kStandardGravity = 9.80665f;

Key FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;  // a phone's back button
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        default: return Key::None;
    }
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const WindowSettings& s, std::string& error) {
    // The mouse is one finger and a touch is a touch: no events made up from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#if defined(__linux__)
    // Nothing to show a window on: say so plainly instead of letting the video back ends probe.
    if (!s.hidden && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display";
        return nullptr;
    }
#endif
#if defined(__linux__)
    // An X display and no Wayland one: go straight to X, not through probes that may fall back
    // to a driver that shows nothing.
    if (std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    // A busy X server now and then refuses a connection: try again briefly before giving up.
    bool up = false;
    for (int attempt = 0; attempt < 4 && !up; ++attempt) {
        up = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (!up) SDL_Delay(static_cast<Uint32>(40 * (attempt + 1)));
    }
    if (!up) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL may fall back to a video driver that shows nothing: a game nobody can
    // see would run for ever. Only a driver asked for by name is taken as it is.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
        !SDL_getenv("SDL_VIDEODRIVER")) {
        error = "no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    // On X, GL through EGL: SDL's GLX set-up makes and throws away a whole GL context first, a
    // good part of the start-up with a software driver. GLX stays the fallback. A choice made in
    // the environment is left alone.
    const bool x11 = std::string_view(driver ? driver : "") == "x11";
    const bool tryEgl = x11 && !SDL_getenv("SDL_VIDEO_X11_FORCE_EGL");
    // 4× multisampling in the window itself lets the renderer draw straight into it; a display
    // without it gets a plain window (the renderer then anti-aliases offscreen).
    SDL_Window* w = nullptr;
    SDL_GLContext ctx = nullptr;
    for (bool egl : {true, false}) {
        if (egl && !tryEgl) continue;
        if (tryEgl) {
            SDL_GL_UnloadLibrary();
            SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, egl ? "1" : "0");
        }
        for (int samples : {4, 0}) {
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
            w = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
            if (!w) continue;
            ctx = SDL_GL_CreateContext(w);
            if (ctx) break;
            SDL_DestroyWindow(w);
            w = nullptr;
        }
        if (w) break;
    }
    if (!w) {
        error = std::string("cannot open a window with an OpenGL 3.3 core context (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(s.hidden ? 0 : 1);
    std::unique_ptr<GameWindow> gw(new GameWindow());
    gw->window_ = w;
    gw->hidden_ = s.hidden;
    gw->context_ = ctx;
    gw->UpdateSize();
    if (!s.hidden) gw->pads_ = std::make_unique<SdlPads>();
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                gw->sensor_ = SDL_SensorOpen(i);
                break;
            }
    }
    return gw;
}

GameWindow::~GameWindow() {
    pads_.reset();
    if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_SENSOR);
}

void GameWindow::UpdateSize() {
    auto* w = static_cast<SDL_Window*>(window_);
    SDL_GL_GetDrawableSize(w, &width_, &height_);
    SDL_GetWindowSize(w, &windowW_, &windowH_);
}

Vec2 GameWindow::ToScreen(float x, float y) const {
    // Window coordinates (top left, points) to screen pixels with the origin at the bottom left.
    float sx = windowW_ > 0 ? static_cast<float>(width_) / static_cast<float>(windowW_) : 1.0f;
    float sy = windowH_ > 0 ? static_cast<float>(height_) / static_cast<float>(windowH_) : 1.0f;
    return {x * sx, static_cast<float>(height_) - y * sy};
}

int GameWindow::FingerSlot(long long id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    // Finger ids 1, 2, ... (0 is the mouse); reuse the lowest free one.
    int slot = 1;
    for (bool taken = true; taken; ++slot) {
        taken = false;
        for (auto& [k, v] : fingers_)
            if (v == slot) taken = true;
        if (!taken) break;
    }
    fingers_[id] = slot;
    return slot;
}

bool GameWindow::PumpEvents(Engine& engine) {
    Input& in = engine.input();
    Scene* scene = engine.activeScene();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateSize();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    keys_.ReleaseAll(scene);
                    in.ReleaseAll();
                    mouseDown_ = false;
                    fingers_.clear();
                }
                OnWindowEvent(e.window.event);
                break;
            // A phone sends the app to the background (a call, the home button) and back.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
            case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = true;
                in.PointerDown(kMouseFinger, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                in.PointerMove(kMouseFinger, ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                in.PointerUp(kMouseFinger, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Vec2 p{e.tfinger.x * static_cast<float>(width_), (1.0f - e.tfinger.y) * static_cast<float>(height_)};
                if (e.type == SDL_FINGERDOWN) {
                    in.PointerDown(FingerSlot(e.tfinger.fingerId), p);
                } else if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                    if (e.type == SDL_FINGERMOTION) {
                        in.PointerMove(it->second, p);
                    } else {
                        in.PointerUp(it->second, p);
                        fingers_.erase(it);
                    }
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
                    auto* w = static_cast<SDL_Window*>(window_);
                    bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    break;
                }
                Key k = FromSdl(e.key.keysym.sym);
                if (k == Key::None) break;
                bool down = e.type == SDL_KEYDOWN;
                in.SetKey(k, down);
                if (scene) keys_.OnKey(*scene, k, down);
                break;
            }
            case SDL_TEXTINPUT: in.AddText(e.text.text); break;
            default: break;
        }
    }
    // The pad counts only while the game is in front, as the keys do.
    if (pads_) padInput_.Feed(focused_ ? pads_->Read() : PadState{}, in, keys_, scene);
    if (scene) keys_.Update(*scene);
    if (sensor_) {
        float a[3] = {0, 0, 0};
        if (SDL_SensorGetData(static_cast<SDL_Sensor*>(sensor_), a, 3) == 0)
            in.SetAcceleration({a[0] / kStandardGravity, a[1] / kStandardGravity, a[2] / kStandardGravity});
    }
    engine.screen().width = width_;
    engine.screen().height = height_;
    engine.screen().inForeground = hidden_ || (focused_ && !minimized_ && !background_);
    FollowTextEditing(in);
    return open;
}

void GameWindow::OnWindowEvent(int event) {
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
        default: break;
    }
}

void GameWindow::FollowTextEditing(const Input& in) {
    // The on-screen keyboard of a phone (or the desktop's text input) only while a field is edited.
    const bool want = in.textEditing();
    if (want == (SDL_IsTextInputActive() == SDL_TRUE) && (!want || textArea_ == in.textArea())) return;
    if (want) {
        textArea_ = in.textArea();
        // Pixels to window points.
        const float sx = width_ > 0 ? static_cast<float>(windowW_) / static_cast<float>(width_) : 1.0f;
        const float sy = height_ > 0 ? static_cast<float>(windowH_) / static_cast<float>(height_) : 1.0f;
        SDL_Rect r{static_cast<int>(textArea_[0] * sx), static_cast<int>(textArea_[1] * sy),
                   static_cast<int>(textArea_[2] * sx), static_cast<int>(textArea_[3] * sy)};
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void GameWindow::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

}  // namespace cp
