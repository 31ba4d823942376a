#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/pipeline.h"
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

void BackGround(Main& m) {
    plane_clear(m);

    if (text_is(m.section, sections::play)) {
        // The backdrop scrolls at half the camera speed; two tiles 3200 apart, alternating
        // 1, 2, 1, 2 along the field, and scaled by the zoom about the ground line.
        const double k = std::floor(m.screen_x * 0.0003125 * 0.5);
        const double base = k * 1600 * 2;
        char first[5];
        char second[5];
        const double n1 = std::fmod(std::fabs(k), 2) + 1;
        const double n2 = std::fmod(std::fabs(k + 1), 2) + 1;
        add_tile(m, tile_nick(first, m.bg_random, n1), m.zoom * (base - 0.5 * m.screen_x));
        add_tile(m, tile_nick(second, m.bg_random, n2),
                 m.zoom * (base + 3200 - 0.5 * m.screen_x));
    }

    if (m.pf.input != nullptr && m.pf.input->back_key_down()) onBackKeyDown(m);

    // The back key may just have left the battle: then the ground strip is no longer drawn.
    if (text_is(m.section, sections::play)) {
        add_plane(m, "basic", "item3", 0, -315, 0);
        SCR(m);
        class8_plane& p = at(m.plane, m.ireturning);
        p.w = 3223;
        p.h = 240;
    }

    // The whole fighting front, both teams, without the companion; and the live counts, the
    // companion's summons not counted for the player. One pass: nothing here moves a unit.
    bool any = false;
    double lo = 0;
    double hi = 0;
    double total_1 = 0;
    double total_2 = 0;
    for (const class8_unit& u : m.unit) {
        if (!text_is(u.o, "on")) continue;
        const bool poring = text_is(u.name, "poring");
        if (u.team == 0) total_1 += 1;
        if (u.team == 1) total_2 += 1;
        if (poring) {
            total_1 -= 1;
            continue;
        }
        if (!any || u.xx < lo) lo = u.xx;
        if (!any || u.xx > hi) hi = u.xx;
        any = true;
    }
    if (any) {
        m.screen_pivotx = lo;
        m.zoom_pivotx = hi;
    }
    m.unit_total_1 = total_1;
    m.unit_total_2 = total_2;
}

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

void montain_run(Main& m) {
    const double ahead = m.screen_pivotx + 600;
    const double a = ahead - m.tree_adder;
    if (std::fabs(a) > 200) {
        // At most one band of 200 per step, so a sudden jump of the army is caught up over the
        // following steps, each with its own chance of a tree.
        m.tree_adder += a >= 0 ? 200 : -200;
        const double r = range(m, 0, 100);
        if (r < 25) {
            for (class8_tree& t : m.tree) {
                if (!t.o.empty()) continue;
                const double u = range(m, -50, 50);
                const double offset = a >= 0 ? 2400 : -2400;
                t.o = "on";
                t.xx = ahead + u + offset;
                t.yy = -270;
                // The closed interval can give 4 itself; that draw belongs to the last variant.
                t.frame = std::min(inte(std::floor(range(m, 0, 4))), 3);
                break;
            }
        }
    }

    for (class8_tree& t : m.tree) {
        if (!text_is(t.o, "on")) continue;
        const std::int32_t f = inte(4 * m.bg_random + t.frame);
        // A tree that fell out of range is freed but still drawn this once.
        if (std::fabs(t.xx - ahead) > 2600) t.o = "";
        add_plane(m, "basic", "bg tree 2", t.xx, t.yy, f);
    }
}

}  // namespace rf
