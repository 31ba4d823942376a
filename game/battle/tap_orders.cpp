// Tap orders and the tap marker: a tap on the battlefield sends the army, and the marker drops
// onto the point the army was sent to.
#include <algorithm>

#include "game/battle/battle.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

namespace {
constexpr double kMarkerSteps = 137.5;  // counts down to -0.5: drawn on 138 steps
constexpr double kMarkerTop = 200;
constexpr double kMarkerRest = -155;
}  // namespace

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

// The marker drops from above onto the tapped point and stays there while its countdown runs.
void cursor_run(Main& m) {
    if (m.click_effec == 14) {
        m.cursor_ar[0] = kMarkerSteps;
        m.cursor_ar[1] = m.click_effect_x + m.screen_x;
        m.cursor_ar[2] = kMarkerTop;
        for (class8_motion& t : m.motion)
            if (text_is(t.k, "cursor")) t.o = "";
        motion_add(m, "cursor", 0, 0, 100, 0, 888, 0, -110);
    }
    if (m.cursor_ar[0] > 0) {
        const double y = std::max(m.cursor_ar[2] + (kGroundY - m.cursor_ar[2]) * 0.15, kMarkerRest);
        add_plane(m, "basic", "cursor", m.cursor_ar[1], y, 0);
        MOT2(m, "cursor", m.cursor_ar[1], y, 5, -100);
        m.cursor_ar[0] -= 1;
        m.cursor_ar[2] = y;
    }
}

}  // namespace rf
