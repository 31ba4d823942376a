// Death: units out of hit points or lifetime leave the field, drop the coins they carry and, for
// the enemy, count as destroyed. Every live unit's lifetime counts down.
#include "game/battle/battle.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

void unit_die(Main& m) {
    for (int i = 1; i < kUnits; ++i) {
        class8_unit& u = unit_at(m, i);
        if (!text_is(u.o, "on")) continue;
        if (u.hp <= 0 || u.die <= 0) {
            u.o = "";
            // Nobody goes on chasing the slot: a newcomer there would be a different unit.
            for (int k = 1; k < kUnits; ++k) {
                class8_unit& other = unit_at(m, k);
                if (text_is(other.o, "on") && other.victim == i) other.victim = -1;
            }
            coin_add(m, u.xx, u.yy + 50, u.coin);
            if (u.team == 1) m.score_kills += 1;
        }
        u.die -= 1;
    }
}

}  // namespace rf
