// The logo screen: the first 150 steps cover everything with black and play the logo's frames,
// then hand over to the home screen.
#include <cstdint>

#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

void BackGround_logo(Main& m) {
    if (m.fps >= 150) return;
    // Stored progress must not load while the logo plays.
    if (m.fps < 149) {
        m.inicio = "";
        set_text(m.section, sections::logo);
    }

    add_plane(m, "basic", "drawpoint", 0, 0, 0);
    SCR(m);
    class8_plane& cover = at(m.plane, m.ireturning);
    cover.w = 5555;
    cover.h = 5555;
    plane_tint(m, m.ireturning, platform::Color{0, 0, 0, 1});

    const std::int32_t n = inte(m.fps * 0.4);
    add_plane(m, "basic", "logo", 0, 0, max2(n, 22));
    SCR(m);

    add_plane(m, "basic", "logo", 0, -200, 22);
    SCR(m);

    if (m.fps >= 149) {
        m.inicio = "on";
        set_text(m.section, sections::home);
    }
}

}  // namespace rf
