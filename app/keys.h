#pragma once
// The desktop's keys as a finger: each of these keys is a press and release of the pointer at
// the centre of the button it stands for, so the game decides what the tap does exactly as for
// a finger. A key whose button is not on the screen, or lies hidden under a window, the result
// panel or an advert's card, taps nothing.
//
//   1 2 3     the warrior, archer and tiger buttons of a battle
//   Q W E R   the heal, fury, ray and population skills
//   Space     the home screen's play button
//
// The back key (Escape, Backspace, the Android back key) is the platform's own: see the input.

#include <optional>

union SDL_Event;

namespace rf {
struct Main;
}
namespace rf::platform {
class SdlInput;
}

namespace rf::app {

struct TapPlace {
    double x = 0, y = 0;  // world units of the view, origin at the centre, y up
};

// Where the key (lower case, as SDL names the keys of letters and digits) taps now, if it is
// one of the keys above and its button is shown.
std::optional<TapPlace> key_tap_place(const Main& m, int key);

// Gives the game's input an event of the window: a key above becomes its tap, and the pointer
// and the back key are the input's own. While a card covers the whole game (an advert's),
// covered is true and no key taps.
void take_event(platform::SdlInput& input, const Main& m, const SDL_Event& e,
                bool covered = false);

}  // namespace rf::app
