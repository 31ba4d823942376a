// Coins. Coins burst from a fallen unit, bounce along the ground line, drift to their own spot
// beside the leftmost unit and are picked up by the player's units; picked-up coins count for
// the current run only.
#include <algorithm>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

namespace {

constexpr double kBounceSpeed = 45;
constexpr double kPickupReach = 100;
constexpr double kPickupAfter = 15;    // steps before a coin can be picked up
constexpr double kSteerAfter = 50;     // steps before a coin heads for its spot
constexpr double kCoinLife = 300;      // steps a coin waits to be picked up
constexpr double kCoinSpacing = 20;

bool double_coin_equipped(const Main& m) { return m.item_plus[0].select != -1; }

}  // namespace

void coin_add(Main& m, double xF, double yF, double ttl) {
    for (double i = 0; i < ttl; i += 1) {
        int slot = -1;
        for (int s = 0; s < kCoins; ++s) {
            if (at(m.coin_play, s).o.empty()) {
                slot = s;
                break;
            }
        }
        // Nothing frees a slot while coins are added, so once the pool is full the rest of the
        // coins would find none either.
        if (slot == -1) return;
        const double theta = range(m, 0, 50) - 25;
        const double vx = grade_to_coordU("x", theta, 80);
        const double vy = grade_to_coordU("y", theta, 80);
        const double u = range(m, 20, 40);
        class8_coin_play& c = at(m.coin_play, slot);
        c.o = "on";
        c.xx = xF;
        c.yy = yF;
        c.vel_x = vx;
        c.vel_y = vy + u;
        c.tick = 0;
    }
}

void coin_run(Main& m) {
    if (!text_is(m.section, sections::play)) return;

    // The player's units where they stand: nothing here moves them, and each coin looks at
    // them all.
    double unit_x[kUnits];
    double unit_y[kUnits];
    int pickers = 0;
    for (const class8_unit& u : m.unit) {
        if (!text_is(u.o, "on") || u.team != 0) continue;
        unit_x[pickers] = u.xx;
        unit_y[pickers] = u.yy;
        ++pickers;
    }

    for (int i = 0; i < kCoins; ++i) {
        class8_coin_play& c = at(m.coin_play, i);
        if (!text_is(c.o, "on")) continue;
        const double x = c.xx, y = c.yy, vx = c.vel_x, vy = c.vel_y, t = c.tick;

        double a = vx;
        if (t > kSteerAfter) {
            const double to_spot = m.screen_pivotx + kCoinSpacing * i - x;
            a = vx + 0.001 * to_spot + (to_spot < 0 ? -1 : 1);
        }
        const double vy2 = y <= kGroundedY ? kBounceSpeed : (vy - 3) * 0.9;

        if (t > kPickupAfter && y <= kGroundedY) {
            // Every player unit in reach counts, not only the first (and one at a distance
            // that is not a number counts too). sqrt(d2) >= 100 exactly when d2 >= 100 * 100:
            // the square root rounds correctly and the double below 10000 has its root below
            // 100 by more than half a step, so the test needs no root.
            static_assert(kPickupReach == 100);
            int near = 0;
            for (int k = 0; k < pickers; ++k) {
                const double dx = x - unit_x[k];
                const double dy = y - unit_y[k];
                near += !(dx * dx + dy * dy >= kPickupReach * kPickupReach);
            }
            if (near > 0) {
                c.o = "";
                for (int k = 0; k < near; ++k) {
                    m.gold_catch += 1;
                    if (double_coin_equipped(m)) m.gold_catch += 1;
                }
                const double r = range(m, 0, 100);
                m.sound.play_sound(r < 50 ? snd::coin_a : snd::coin_b);
            }
        }
        if (t > kCoinLife) c.o = "";

        const std::int32_t frame = max2(static_cast<double>(inte(m.fps * 0.3)), 10);
        add_plane(m, "basic", "coin", x + vx, y + vy, frame);
        class8_plane& q = at(m.plane, m.ireturning);
        q.w = 60;
        q.h = 60;

        c.xx = x + vx;
        c.yy = y + vy;
        c.vel_x = a * 0.9;
        c.vel_y = vy2;
        c.tick = t + 1;
    }

    // The glow over a unit the companion marked: a sparkle every 16 steps while it lasts.
    for (int i = 0; i < kUnits; ++i) {
        class8_unit& u = unit_at(m, i);
        if (!text_is(u.o, "on") || !(u.coin_effect > 0)) continue;
        if (max2(u.coin_effect, 16) == 0)
            fire_add2(m, "heal", u.xx, u.yy + 50, u.xx, u.yy + 55, 0, 0, {0, 20, 0.1});
        u.coin_effect -= 1;
    }
}

}  // namespace rf
