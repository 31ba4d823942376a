// The companion gift. After an early raid a medal may show over the battlefield, bobbing and
// drifting right; a tap on it releases three or four porings that hop towards the front and
// burst against the enemies they land near, hurting them and making them drop extra coins.
// Reads the gift request, the enemy's energy, both live counts, the player's cap, the camera
// and the pointer's release; writes the medal, the porings' hops and hit points and their
// victims' hit points, coins and glow; draws the medal; plays the medal's and the bursts'
// sounds.
#include <cmath>
#include <optional>

#include "game/player/player.h"
#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

namespace {

// States of poring_gift_ar[0].
constexpr double kRequested = 5;
constexpr double kOnField = 1;
constexpr double kNone = 0;

constexpr int kPoringCard = 7;
constexpr double kMedalY = 250;
constexpr double kMedalDrift = 6;
constexpr double kTapReach = 50;
constexpr double kBurstReach = 100;
constexpr double kBurstSelf = 555;  // more than any poring has: a burst is its end
constexpr double kCoinGlow = 220;

void offer_gift(Main& m) {
    auto& g = m.poring_gift_ar;
    g[0] = kNone;
    // Only early in the enemy's cycle and while the enemy is thin on the ground; the chance is
    // drawn only when both hold.
    if (!(m.food2 < m.unit_max2 * 0.5 + 5)) return;
    if (!(m.unit_total_2 < m.unit_max * 0.5)) return;
    if (!(range(m, 0, 100) < 70)) return;
    g[0] = kOnField;
    g[1] = m.screen_pivotx;
    g[2] = kMedalY;
    g[5] = range(m, 2, 4);
}

void move_medal(Main& m) {
    auto& g = m.poring_gift_ar;
    // A triangle wave over 200 steps, eased into a smooth bob of about ±100.
    const double v = fuin_fuan(m.fps, 100);
    const double e = busca_arcomoveB(-100, 0, 2 * v, 0, 100, 0);
    const double x = g[1] + kMedalDrift;
    const double y = g[2] + e;

    if (text_is(m.mouse_up, "on") && m.unit_total_1 > 0) {
        const double px = m.screen_x + m.mouse_x / m.zoom;
        const double py = m.mouse_y / m.zoom + (1 / m.zoom - 1) * 255;
        if (distancia(px, py, x, y) < kTapReach) {
            int first = 1;  // nothing frees a slot meanwhile: each search goes on from the last
            for (double i = 0; i < g[5]; i += 1) {
                unit_add2_from(m, first, x, y, kPoringCard);
                if (m.ireturning != 0) first = m.ireturning + 1;
                class8_unit& p = at_or_null(m.unit, m.ireturning);
                const double vx = range(m, -50, 50);
                const double vy = range(m, 50, 100);
                if (m.ireturning == 0) continue;  // the pool is full
                p.vel_x = vx;
                p.vel_y = vy;
            }
            g[0] = kNone;
            // The tap belongs to the medal, not to the battlefield.
            set_text(m.mouse_on_button, "on");
            m.sound.play_sound(snd::medal);
        }
    }
    g[1] = x;
    g[4] = e;
}

void draw_medal(Main& m) {
    const auto& g = m.poring_gift_ar;
    add_plane(m, "basic", "medal", g[1], g[2] + g[4], max2(std::floor(m.fps * 0.3), 10));
    class8_plane& p = at_or_null(m.plane, m.ireturning);
    p.w = 150;
    p.h = 150;
}

// The live units where they stand, in slot order. Bursts change hit points, coins and hops
// only, so one picture serves every poring of the step.
struct Standing {
    int slot[kUnits];
    double team[kUnits];
    double xx[kUnits];
    double yy[kUnits];
    int count = 0;

    explicit Standing(const Main& m) {
        for (int j = 0; j < kUnits; ++j) {
            const class8_unit& v = unit_at(m, j);
            if (!text_is(v.o, "on")) continue;
            slot[count] = j;
            team[count] = v.team;
            xx[count] = v.xx;
            yy[count] = v.yy;
            ++count;
        }
    }
};

// A grounded poring hops on towards its point, or towards the army's rear, and bursts
// against every enemy within reach of where it stands.
void hop_and_burst(Main& m, int i, const Standing& field) {
    class8_unit& p = unit_at(m, i);
    const double r1 = range(m, 0, 2);
    const double r2 = range(m, 0, 2);
    const bool ordered = text_is(p.mov, "on");
    const double ahead = ordered ? p.obj_x - p.xx : m.screen_pivotx + 100 - p.xx;
    const double s = ahead < 0 ? -1 : 1;
    p.jump2d_y = r1 * 0.1 + 0.6;
    p.jump2d_x = s * 0.1 * (r2 + 1) * (ordered ? 0.5 : 1);

    bool heard = false;
    for (int k = 0; k < field.count; ++k) {
        if (field.team[k] == p.team) continue;
        // sqrt(q) < 100 exactly when q < 100 * 100 (see coin_run): no root needed.
        static_assert(kBurstReach == 100);
        const double dx = field.xx[k] - p.xx;
        const double dy = field.yy[k] - p.yy;
        if (!(dx * dx + dy * dy < kBurstReach * kBurstReach)) continue;
        const int j = field.slot[k];
        class8_unit& v = unit_at(m, j);
        set_hp(m, kBurstSelf, i);
        set_hp(m, busca_bono_atk(m, i, j), j);
        v.coin = std::fabs(range(m, 2, 5));
        v.coin_effect = kCoinGlow;
        if (!heard) {
            heard = true;
            m.sound.play_sound(snd::poring);
        }
    }
}

}  // namespace

void unit_poring(Main& m) {
    if (m.poring_gift_ar[0] == kRequested) offer_gift(m);
    if (m.poring_gift_ar[0] == kOnField) move_medal(m);
    if (m.poring_gift_ar[0] == kOnField) draw_medal(m);

    std::optional<Standing> field;  // taken at the first grounded poring
    for (int i = 0; i < kUnits; ++i) {
        const class8_unit& p = unit_at(m, i);
        if (!text_is(p.o, "on") || !text_is(p.name, "poring")) continue;
        if (!(p.yy <= kGroundedY)) continue;  // in the air: no hop, no burst
        if (!field) field.emplace(m);
        hop_and_burst(m, i, *field);
    }
}

}  // namespace rf
