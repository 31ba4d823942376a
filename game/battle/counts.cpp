// The army's extent and the live counts, taken once at the start of every step, before any
// routine moves a unit: the camera follows the rear, the zoom the width, and the energy meters,
// the skill bar and the waves read the counts.
#include "game/battle/battle.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

void count_units(Main& m) {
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

}  // namespace rf
