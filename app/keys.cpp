#include "app/keys.h"

#include <SDL.h>

#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/menus/menus.h"
#include "platform/sdl/input.h"

namespace rf::app {

namespace {

// The home screen's play button takes presses within x (-205, 205), y (57, 174).
constexpr TapPlace kPlayButton{0, 115.5};

}  // namespace

std::optional<TapPlace> key_tap_place(const Main& m, int key) {
    // A window (the free coins, a purchase) is drawn over the whole view and hides the
    // buttons under it, although a finger's tap still reaches them.
    if (key == ' ') {
        if (!text_is(m.section, sections::home) || !m.menu.empty()) return std::nullopt;
        return kPlayButton;
    }
    for (int slot = 0; slot < kBattleButtonCount; ++slot) {
        if (key != battle_button_key(slot)) continue;
        // The result panel lies over the bar once the battle is lost: the fury button sits
        // under its back button.
        if (!text_is(m.section, sections::play) || !m.menu.empty() || result_screen_shown(m) ||
            !in_pool(m.boton_skill, slot))
            return std::nullopt;
        // The buttons sit where the bar placed them when the battle began.
        const class8_boton_skill& b = at(m.boton_skill, slot);
        if (!text_is(b.o, "on")) return std::nullopt;
        return TapPlace{b.xx, b.yy};
    }
    return std::nullopt;
}

void take_event(platform::SdlInput& input, const Main& m, const SDL_Event& e, bool covered) {
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && !covered) {
        if (std::optional<TapPlace> place = key_tap_place(m, e.key.keysym.sym))
            input.tap_at(place->x, place->y);
    }
    input.handle(e);
}

}  // namespace rf::app
