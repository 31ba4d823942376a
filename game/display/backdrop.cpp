// The battlefield's backdrop: two scrolling tiles behind the battle and the ground strip.
#include <cmath>
#include <cstddef>
#include <string_view>

#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

namespace {
// The nick of a backdrop tile, "bg" + set letter + tile number, built without allocating.
// A set outside A to D names no picture, so nothing is drawn for it.
std::string_view tile_nick(char (&buf)[5], double set, double tile) {
    const int s = inte(set);
    buf[0] = 'b';
    buf[1] = 'g';
    buf[2] = s >= 0 && s < 4 ? "ABCD"[s] : '?';
    buf[3] = static_cast<char>('0' + inte(tile));
    buf[4] = '\0';
    return std::string_view(buf, 4);
}

void add_tile(Main& m, std::string_view nick, double x) {
    add_plane(m, "basic", nick, x, kGroundY, 0);
    class8_plane& p = at(m.plane, m.ireturning);
    p.w = 200 * m.zoom;
    p.h = 200 * m.zoom;
    SCR(m);
}
}  // namespace

// The two backdrop tiles of the battlefield.
void backdrop_draw(Main& m) {
    if (!text_is(m.section, sections::play)) return;
    // The backdrop scrolls at half the camera speed; two tiles 3200 apart, alternating
    // 1, 2, 1, 2 along the field, and scaled by the zoom about the ground line.
    const double k = std::floor(m.screen_x * 0.0003125 * 0.5);
    const double base = k * 1600 * 2;
    char first[5];
    char second[5];
    const double n1 = std::fmod(std::fabs(k), 2) + 1;
    const double n2 = std::fmod(std::fabs(k + 1), 2) + 1;
    add_tile(m, tile_nick(first, m.bg_random, n1), m.zoom * (base - 0.5 * m.screen_x));
    add_tile(m, tile_nick(second, m.bg_random, n2), m.zoom * (base + 3200 - 0.5 * m.screen_x));
}

// The ground strip the battle stands on.
void ground_strip_draw(Main& m) {
    if (!text_is(m.section, sections::play)) return;
    add_plane(m, "basic", "item3", 0, -315, 0);
    SCR(m);
    class8_plane& p = at(m.plane, m.ireturning);
    p.w = 3223;
    p.h = 240;
}

}  // namespace rf
