// Game flow: the one-time hand-over from the logo screen, the set-up of a new run and the back
// key.

#include <cmath>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/menus/menus.h"
#include "game/services/storage.h"

namespace rf {

void upload_game(Main& m) {
    // The logo screen holds inicio clear until its last step, so this runs on that step.
    if (m.fps <= 15 || m.inicio != "on") return;
    set_text(m.section, sections::home);
    storage_inicio(m);
    card_upload(m);
    m.inicio = "";
}

void new_game(Main& m) {
    if (m.upload != "on") return;
    set_text(m.section, sections::play);

    m.screen_x = 0;
    m.screen_y = 0;
    m.screen_pivotx = 0;
    m.food = 0;
    m.food2 = 0;
    m.unit_max = 10;
    m.unit_max2 = 10;
    m.tree_adder = 0;

    // Each of the four backdrops equally likely; the closed draw can land on 4 itself, which
    // is folded into the last set.
    m.bg_random = std::fmin(std::floor(range(m, 0, 4)), 3);

    m.dificulty = 0;
    m.dificulty_rd = 0;
    m.dificulty_on = "";

    m.gold_catch = 0;
    m.score_kills = 0;
    m.section_effect = 0;

    for (class8_unit& u : m.unit) u.o = "";
    for (int i = 0; i < 5; ++i) at(m.enemy_pop_ar, i) = 0;
    for (class8_tree& t : m.tree) t.o = "";

    unit_upload(m);

    double r = range(m, 0, 100);
    m.sound.play_sound(r < 50 ? snd::bg1 : snd::bg2);
}

// The device's back key, and the settings row's back button: closes an open overlay, goes home
// from the shop or a battle, and quits from the logo, the portrait screen or home.
void onBackKeyDown(Main& m) {
    bool close_app = false;
    if (m.menu == "" && text_is(m.section, sections::logo)) close_app = true;
    if (m.menu == "" && text_is(m.section, sections::portrait)) close_app = true;
    if (m.menu == "" && text_is(m.section, sections::home)) close_app = true;
    if (m.menu == "" && text_is(m.section, sections::item)) {
        set_text(m.section, sections::home);
        m.section_effect = 0;
        m.menu_effect = 0;
    }
    if (m.menu == "" && text_is(m.section, sections::play)) {
        set_text(m.section, sections::home);
        m.section_effect = 0;
        m.menu_effect = 0;
    }
    if (m.menu != "") m.menu = "";
    if (close_app) m.pf.app->quit();
}

}  // namespace rf
