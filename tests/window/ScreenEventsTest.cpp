// The window tells the game when it leaves the screen, and opens text input only for a field.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/window/GameWindow.h"

namespace {

// Queues a window event as if the system had sent it. SDL copies the event, so the local may go
// out of scope, but the engine sees nothing until the window's next PumpEvents; each test
// therefore pumps between a push and its check.
void Push(Uint8 windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
}

/// A 320 × 180 window and an engine whose screen it has reported once; null without a display.
std::unique_ptr<cp::GameWindow> OpenOn(cp::Engine& engine, bool hidden, std::string& error) {
    cp::WindowSettings ws;
    ws.hidden = hidden;
    ws.width = 320;
    ws.height = 180;
    auto window = cp::GameWindow::Open(ws, error);
    engine.log().SetEcho(false);
    // The first pump gives the engine its screen state, which the tests check before pushing
    // anything.
    if (window) window->PumpEvents(engine);
    return window;
}

// Application events say everything by their type, so no window field is filled in.
void PushApp(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

TEST(ScreenEvents, FocusMinimiseAndBackgroundTakeTheGameOffTheScreen) {
    std::string error;
    cp::Engine engine;
    auto window = OpenOn(engine, false, error);
    if (!window) GTEST_SKIP() << "no display: " << error;
    // Without a start in the foreground, the first "away" check below would pass without any event
    // having worked.
    ASSERT_TRUE(engine.screen().inForeground);

    const struct {
        const char* what;
        Uint8 away, back;
    } ways[] = {
        {"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
        {"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
    };
    // Each way ends back on the screen, so the next one again starts from true and its loss is a
    // real change.
    for (const auto& w : ways) {
        SCOPED_TRACE(w.what);
        Push(w.away);
        window->PumpEvents(engine);
        EXPECT_FALSE(engine.screen().inForeground);
        Push(w.back);
        window->PumpEvents(engine);
        EXPECT_TRUE(engine.screen().inForeground);
    }
    PushApp(SDL_APP_DIDENTERBACKGROUND);
    window->PumpEvents(engine);
    EXPECT_FALSE(engine.screen().inForeground);
    PushApp(SDL_APP_DIDENTERFOREGROUND);
    window->PumpEvents(engine);
    EXPECT_TRUE(engine.screen().inForeground);
}

TEST(ScreenEvents, TextInputIsOpenExactlyWhileAFieldIsEdited) {
    std::string error;
    cp::Engine engine;
    auto window = OpenOn(engine, true, error);
    if (!window) GTEST_SKIP() << "no display: " << error;
    // SDL 2 can turn text input on by itself when video starts on a desktop, so this also checks
    // that it has been turned off by now.
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no keyboard while nothing is edited";
    // This call only tells the engine's input that a field is edited; the pump carries it over to
    // SDL, so the check comes after it.
    engine.input().SetTextEditing(true, {10, 20, 100, 30});
    window->PumpEvents(engine);
    EXPECT_TRUE(SDL_IsTextInputActive());
    engine.input().SetTextEditing(false);
    window->PumpEvents(engine);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
