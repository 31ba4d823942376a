// The home screen: a full-screen panel with the play and shop buttons. Its first step after
// every entry clears what the last battle left on the battlefield.

#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"
#include "game/menus/menus.h"

namespace rf {

namespace {
// Units, trees and flying projectiles of the last run; coins stay in their pool, unseen,
// until the next run.
void clear_battlefield(Main& m) {
    for (class8_unit& u : m.unit) u.o = "";
    for (class8_tree& t : m.tree) t.o = "";
    // A projectile past its lifetime ends at its next move.
    for (class8_fire& f : m.fire) f.tick = f.die + 150;
    m.poring_gift_ar[0] = -1;
    m.cursor_ar[0] = -1;
}
}  // namespace

void menu_home(Main& m) {
    if (!text_is(m.section, sections::home)) return;
    m.section_effect = m.section_effect + 1;

    add_plane(m, "menu", "menu test", 0, 0, 0);
    SCR(m);

    if (m.section_effect == 1) clear_battlefield(m);
    // The two buttons pop in one after the other.
    if (m.section_effect == 3) motion_add(m, "menu home 1", 0, 0, 100, 111, 111, 165, 165);
    if (m.section_effect == 6) motion_add(m, "menu home 2", 0, 0, 100, 111, 111, 165, 165);

    add_plane(m, "menu", "menu test", 0, 0, 1);
    SCR(m);
    class8_plane& play = at(m.plane, m.ireturning);
    play.xx = busca_motion_pos(m, "x", "menu home 1", 0, 5);
    play.yy = busca_motion_pos(m, "y", "menu home 1", 0, -5);
    play.w = busca_motion_scl(m, "x", "menu home 1");
    play.h = busca_motion_scl(m, "y", "menu home 1");

    add_plane(m, "menu", "menu test", 0, 0, 2);
    MOT2(m, "menu home 2", 0, 0, 0, -173);
    SCR(m);

    // The buttons answer the press, wherever it is released.
    if (m.mouse_down == "on" && -205 < m.mouse_x && m.mouse_x < 205 && 57 < m.mouse_y &&
        m.mouse_y < 174) {
        m.upload = "ini";
        m.sound.play_sound(snd::button);
    }
    if (m.mouse_down == "on" && -187 < m.mouse_x && m.mouse_x < 177 && -111 < m.mouse_y &&
        m.mouse_y < -24) {
        set_text(m.section, sections::item);
        m.section_effect = 0;
        m.sound.play_sound(snd::button);
    }
}

}  // namespace rf
