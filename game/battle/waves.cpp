// The enemy's waves and its population level. The enemy has no commander: when its energy is
// full a wave arrives from the right, and each multiple of 5 on the way brings a small raid
// (which also asks the companion for a gift). Its cap climbs slowly with a population level
// that jumps whenever the player raises their own cap. Reads the enemy's energy and cap, the
// player's cap, the live enemy count and the army's rear; writes the energy, the last raid,
// the level, the cap and the gift request; spawns enemies. Draws and plays nothing.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

namespace {

// "warrior", "archer", "giant", "bomber": the kinds the enemy sends.
constexpr int kWaveCards[] = {0, 1, 3, 5};
constexpr int kWaveKinds = static_cast<int>(std::size(kWaveCards));
constexpr double kCrowded = 25;        // live enemies at which nothing more is spawned
constexpr double kSpawnAhead = 2200;   // the spawn band starts this far right of the rear
constexpr double kGiftRequest = 5;     // poring_gift_ar[0]: a raid asks for a medal
constexpr double kDetectionScale = 20; // newcomers see the army from far off and march at it
constexpr double kLevelMost = 420;     // the level at which the cap reaches 24

}  // namespace

void enemy_add(Main& m) {
    if (m.section != sections::play) return;

    // A raid is due on the first step the energy stands at a multiple of 5 below the cap.
    auto bma = [&m]() -> std::string_view {
        const double e = m.food2;
        std::string_view due = "";
        if (std::floor(e * 0.2) == e * 0.2 && e != m.mini_attack && e != 0 && e != m.unit_max2) {
            m.mini_attack = e;
            due = "on";
        }
        if (m.food2 == 0) m.mini_attack = 0;
        return due;
    };
    auto bec = [&m]() -> double {
        const double c = m.unit_max2;
        if (c <= 10) return 0;
        if (c <= 15) return 2;
        if (c <= 20) return range(m, 0, 100) < 50 ? 4 : 2;
        if (c <= 25) return 6;
        return 0;
    };

    const std::string_view raid = bma();
    const bool is_raid = raid == "on";
    if (is_raid) m.poring_gift_ar[0] = kGiftRequest;
    if (!(m.food2 == m.unit_max2 || is_raid)) return;

    int cards[2];
    for (int& c : cards)
        c = kWaveCards[static_cast<int>(
            std::fmin(std::floor(range(m, 0, kWaveKinds)), kWaveKinds - 1))];

    double a = m.unit_max2;
    // The biggest full waves come 0 to 5 short.
    if (m.unit_max2 > 20) a = m.unit_max2 - std::floor(2 * range(m, 0, 3));
    if (is_raid) a = bec();

    // Counted once, before spawning: a wave may take the field past the limit.
    if (m.unit_total_2 < kCrowded) {
        const double per_group = std::ceil(a / 2);
        // Nothing frees a slot while the wave lands: each search goes on from the last slot.
        int first = 1;
        for (int card : cards) {
            for (double n = 0; n < per_group; n += 1) {
                const double u = range(m, 200, 400);
                const double v = range(m, 0, 200);
                // Dropped in above the ground, far right of the rear unit.
                unit_add2_from(m, first, m.screen_pivotx + kSpawnAhead + u, 55 + v, card);
                if (m.ireturning == 0) continue;  // the pool is full
                first = m.ireturning + 1;
                class8_unit& e = unit_at(m, m.ireturning);
                e.team = 1;
                e.range_battle *= kDetectionScale;
                // The melee kinds land nearer the army than the shooters behind them.
                if (text_is(e.name, "warrior")) e.xx -= 500;
                if (text_is(e.name, "giant")) e.xx -= 1000;
            }
        }
    }
    // A full wave spends the energy even when the field was too crowded to spawn it.
    if (!is_raid) m.food2 = 0;
}

void enemy_population(Main& m) {
    if (m.section != sections::play) return;

    double f = m.enemy_pop_ar[1];
    double e = m.enemy_pop_ar[4];
    m.unit_max2 = std::floor(f * 0.0334 * 0.5) * 2 + 10;
    const double g = (m.unit_max - 10) * 30;  // the player's cap as a level
    if (m.unit_max == 10) e = g;
    // The player raised their cap: the enemy closes 40 % of the gap, once per raise.
    if (e != g) {
        if (f < g) f = f + (g - f) * 0.4;
        e = g;
    }
    if (max2(m.fps, 27) == 0) f = std::min(f + 0.5, kLevelMost);
    m.enemy_pop_ar[1] = f;
    m.enemy_pop_ar[4] = e;
}

}  // namespace rf
