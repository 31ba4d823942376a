#pragma once
// What the app draws over the game's frame in a window, outside the game's own display list:
// the pause card and, on the desktop's home screen, a line of the keys.

#include <SDL.h>

#include "app/keys.h"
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
// The key hint names the battle buttons' keys as the game's list of buttons gives them.
struct KeyHintText {
    char text[128] = {};
};
constexpr KeyHintText make_key_hint() {
    KeyHintText hint;
    int n = 0;
    auto put = [&](const char* s) {
        while (*s != '\0') hint.text[n++] = *s++;
    };
    auto keys = [&](int from, int to) {
        for (int slot = from; slot < to; ++slot) {
            if (slot > from) put(" ");
            const char key = battle_button_key(slot);
            hint.text[n++] = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
        }
    };
    put("Space play    ");
    keys(0, kUnitButtons);
    put(" units    ");
    keys(kUnitButtons, kBattleButtonCount);
    put(" skills    Esc back    P pause    F11 full screen");
    return hint;
}
inline constexpr KeyHintText kKeyHintText = make_key_hint();
inline constexpr const char* kKeyHint = kKeyHintText.text;

}  // namespace rf::app
