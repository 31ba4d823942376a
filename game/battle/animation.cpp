#include <string_view>

#include "game/battle/battle.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

// The attack pose holds for 25 steps after a blow; otherwise the state follows the walking
// flag, and a unit above its ground line is in the air, whatever it was doing.
void unit_action(Main& m) {
    if (!text_is(m.section, sections::play)) return;
    for (int i = 1; i < kUnits; ++i) {
        class8_unit& u = unit_at(m, i);
        if (!text_is(u.o, "on")) continue;
        std::string_view s = u.action;
        if (s == "atk" && u.attackc >= 25) s = "";
        if (s != "atk") {
            if (text_is(u.mov, "on")) s = "mov";
            if (u.mov.empty()) s = "pos";
            if (u.yy > u.center_y + kGroundY) s = "jmp";
        }
        set_text(u.action, s);
    }
}

}  // namespace rf
