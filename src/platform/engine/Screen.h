#pragma once

namespace cp {

/// Strips along the screen's edges that controls keep clear of (a notch, rounded corners, a home
/// bar), in pixels.
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

/// The screen as the platform reports it: the desktop window, the browser page or, headless, the
/// 1920 × 1080 reference with no insets and no known density.
struct Screen {
    int width = 1920;  // pixels
    int height = 1080;
    SafeInsets safeArea;
    /// Pixels per inch; 0 when unknown (a desktop monitor's figure says nothing about a phone).
    float dpi = 0;
    /// False while the game is off screen: focus lost, minimised, sent to the background, its
    /// page hidden. A level pauses then.
    bool inForeground = true;
    bool portrait() const { return height > width; }
};

}  // namespace cp
