#include <cmath>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

// A pending leap waits until its target is more than 300 away horizontally; then the unit
// gets a fixed impulse towards it, whatever the distance, and the movement routine turns the
// impulse into the leap in the same step.
void skill_jump(Main& m, std::string_view kF) {
    if (kF != "run") return;
    for (int i = 0; i < kUnits; ++i) {
        class8_unit& u = unit_at(m, i);
        if (!text_is(u.skill_execute, "jump")) continue;
        int k = inte(u.skill_ivar1);
        // A target outside the pool cannot be measured; the order just stays pending.
        if (!unit_slot(k)) continue;
        double dx = unit_at(m, k).xx - u.xx;
        if (std::fabs(dx) <= 300) continue;
        u.jump2d_x = dx >= 0 ? 0.4 : -0.4;
        u.jump2d_y = 0.6;
        u.mov = "on";
        u.victim = -1;
        u.action = "";
        u.skill_execute = "";
    }
}

}  // namespace rf
