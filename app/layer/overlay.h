#pragma once
// What the app draws over the game's frame in a window, outside the game's own display list:
// the pause card and, on the desktop's home screen, a line of the keys.

#include <SDL.h>

#include "platform/sdl/renderer.h"

namespace rf::app {

// A dimmed view with a small card: "Paused" and how to play on.
void draw_pause_card(SDL_Renderer* renderer, platform::SceneRenderer& text);

// A thin strip along the bottom of the view naming the keys.
void draw_key_hint(SDL_Renderer* renderer, platform::SceneRenderer& text);

// The texts, for whoever shows them otherwise (tests, the README).
inline constexpr const char* kPausedTitle = "Paused";
#if defined(__ANDROID__)
inline constexpr const char* kPausedHint = "Tap to play on";
#else
inline constexpr const char* kPausedHint = "P or a click to play on";
#endif
inline constexpr const char* kKeyHint =
    "Space play    1 2 3 units    Q W E R skills    Esc back    P pause    F11 full screen";

}  // namespace rf::app
