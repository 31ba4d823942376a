#include "game/battle/battle.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

// A tap on the battlefield sends the whole army to that x; its fights wait for the patrol
// countdown. The marker countdown runs every step, tap or not.
void unit_click(Main& m) {
    if (text_is(m.section, sections::play) && m.mouse_up == "on" && m.mouse_on_button == "" &&
        m.walking_on == "") {
        double target_x = m.screen_x + m.mouse_x * (1 / m.zoom);
        for (int i = 1; i < kUnits; ++i) {
            class8_unit& u = unit_at(m, i);
            if (!text_is(u.o, "on") || u.team != 0) continue;
            u.mov = "on";
            u.obj_x = target_x;
            u.obj_y = kGroundY;
            u.victim = -1;
            u.action = "";
            u.patrol = 25;
            m.click_effec = 15;
            m.click_effect_x = m.mouse_x * (1 / m.zoom);
            m.click_effect_y = m.mouse_y * (1 / m.zoom) + 375 - 120;
        }
    }
    if (m.click_effec > 0) m.click_effec -= 1;
}

}  // namespace rf
