#include <algorithm>
#include <cmath>
#include <string_view>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

namespace {
// Body frames by animation state: 0-6 standing, 8-20 walking, 20-25 in the air, 30-36 attacking.
// Any other state keeps the frame of the last step.
std::int32_t body_frame(const class8_unit& u, double fps, std::int32_t current) {
    if (text_is(u.action, "pos")) return max2(std::floor(fps * 0.5), 7);
    if (text_is(u.action, "mov")) return max2(fps, 13) + 8;
    if (text_is(u.action, "jmp")) return max2(std::floor(fps * 0.5), 6) + 20;
    if (text_is(u.action, "atk")) return inte(std::floor(u.attackc * 0.28 + 30));
    return current;
}

// The fury and healing glows fade by 0.03 a step; a mix blends the two colours by strength.
void set_tinta(Main& m, int idx, int idx2) {
    class8_unit& u = unit_at(m, idx);
    double f = std::max(std::min(u.tinta_furia, 1.0) - 0.03, 0.0);
    double h = std::max(std::min(u.tinta_heal, 1.0) - 0.03, 0.0);
    if (f == 0 && h == 0) {
        // No glow: every product below is 0 (f and h are +0 here, never -0).
        plane_flash(m, idx2, platform::Color{0, 0, 0, 1.0f}, 0.0f);
        u.tinta_furia = f;
        u.tinta_heal = h;
        return;
    }
    double k = 1 / (f + h + 0.001);
    plane_flash(m, idx2,
                platform::Color{static_cast<float>(f * k + 0.6 * h * k),
                                static_cast<float>(0.2 * f * k + 0.8 * h * k),
                                static_cast<float>(0.8 * f * k + 0.2 * h * k), 1.0f},
                static_cast<float>(std::max(f, h) * 0.66));
    u.tinta_furia = f;
    u.tinta_heal = h;
}
}  // namespace

void unit_sprite(Main& m) {
    for (int i = 1; i < kUnits; ++i) {
        class8_unit& u = unit_at(m, i);
        if (!text_is(u.o, "on")) continue;
        u.frame = body_frame(u, m.fps, u.frame);
        bool flip = u.vel_x < 0;
        if (!text_is(u.name, "poring")) {
            add_plane(m, "basic", u.sprite, u.xx, u.yy + u.center_y, u.frame);
            class8_plane& p = at(m.plane, m.ireturning);
            double scale = busca_size(m, "size", i);
            p.w = scale;
            p.h = scale;
            p.flip = flip;
            set_tinta(m, i, m.ireturning);
        } else {
            // The companion's summons have their own sheet and never glow.
            add_plane(m, "basic", "poring", u.xx, u.yy + u.center_y,
                      max2(std::floor(m.fps * 0.3), 10));
            class8_plane& p = at(m.plane, m.ireturning);
            p.w = 150;
            p.h = 150;
        }
    }
}

void unit_bar(Main& m) {
    auto up = [&m](int idx) { return busca_size(m, "bar", idx); };
    auto plp = [&m]() {
        class8_plane& p = at(m.plane, m.ireturning);
        p.center_x = 0;
        p.h = 150;
    };
    int n = 0;
    for (int i = 0; i < kUnits; ++i) {
        class8_unit& u = unit_at(m, i);
        if (!text_is(u.o, "on")) continue;
        if (n > 14) continue;  // at most 15 bars a step, the lowest slots first
        if (!in_pool(m.card, u.idx)) continue;
        double a = std::max(0.0, u.hp);
        double b = std::max(0.0, u.hp_impact);
        double full = at(m.card, u.idx).hp;
        // Enemies show a bar only while damage is still trailing; the player's hurt units keep it.
        if (!(a != b || (u.team == 0 && a < 0.9 * full))) continue;
        double x = u.xx - 30;
        double y = u.yy + 105 + up(i);
        add_plane(m, "basic", "bar", x, y, 0);
        at(m.plane, m.ireturning).h = 150;
        add_plane(m, "basic", "bar", x, y, 1);
        at(m.plane, m.ireturning).w = b * 100 / full;
        plp();
        add_plane(m, "basic", "bar", x, y, 2);
        at(m.plane, m.ireturning).w = a * 100 / full;
        plp();
        n += 1;
    }
}

}  // namespace rf
