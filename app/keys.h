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
// The battle buttons' keys follow the game's list of them: the unit buttons take the digits
// from 1, the skills the letters of the keyboard's top row from Q.
//
// The back key (Escape, Backspace, the Android back key) is the platform's own: see the input.

#include <optional>

#include "game/core/battle_buttons.h"

union SDL_Event;

namespace rf {
struct Main;
}
namespace rf::platform {
class SdlInput;
}

namespace rf::app {

// The keys of the battle buttons, in order: digits for the unit buttons, then the top row
// (without P, the window's pause key).
inline constexpr char kUnitKeys[] = "123456789";
inline constexpr char kSkillKeys[] = "qwertyuio";
static_assert(kUnitButtons <= static_cast<int>(sizeof kUnitKeys) - 1 &&
                  kSkillButtons <= static_cast<int>(sizeof kSkillKeys) - 1,
              "every battle button needs a key of its own");

// The key (lower case, as SDL names it) of the battle button in slot.
constexpr char battle_button_key(int slot) {
    return slot < kUnitButtons ? kUnitKeys[slot] : kSkillKeys[slot - kUnitButtons];
}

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
