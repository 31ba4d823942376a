/*
 * Turns engine callbacks into simulation steps. Each rendered frame samples the pointer into the
 * shared Main record, and either that frame or the fixed clock, as updatefix chooses, runs a step.
 * A step hands the record to the table's routines in turn, then consumes the input flags and moves
 * the upload state on.
 */
#include "game/step/pipeline.h"

#include <cmath>

#include "game/battle/battle.h"
#include "game/core/names.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"
#include "game/menus/menus.h"
#include "game/player/player.h"

namespace rf {

namespace {
void ShowAd(Main& m) {
    if (m.class_ads != nullptr) m.class_ads->ShowAd();
}
}  // namespace

// Order carries meaning between entries. On a press, menu_botonskill_click zeroes execute_tick,
// menu_botonskill_time raises it to 1 and menu_botonskill_run sees 1: the population skill acts at
// once, while the ray, which needs more than 1, ignores that same release.
const PipelineEntry kPipeline[41] = {
    {"BackGround", BackGround},
    {"BackGround_logo", BackGround_logo},
    {"upload_game", upload_game},
    {"new_game", new_game},
    {"menu_UI_config", menu_UI_config},
    {"menu_home", menu_home},
    {"menu_item", menu_item},
    {"menu_top", menu_top},
    {"mymaso_scroll", mymaso_scroll},
    {"montain_run", montain_run},
    {"menu_botonskill_upload", menu_botonskill_upload},
    {"menu_botonskill_click", menu_botonskill_click},
    {"menu_botonskill_time", menu_botonskill_time},
    {"menu_botonskill_draw", menu_botonskill_draw},
    {"menu_botonskill_run", menu_botonskill_run},
    {"menu_food", menu_food},
    {"screen_move", screen_move},
    {"zoom_run", zoom_run},
    {"unit_poring", unit_poring},
    {"coin_run", coin_run},
    {"enemy_add", enemy_add},
    {"enemy_population", enemy_population},
    {"unit_click", unit_click},
    {"unit_run", unit_run},
    {"unit_walking", unit_walking},
    {"unit_collision", unit_collision},
    {"unit_attack", unit_attack},
    {"unit_damage", unit_damage},
    {"unit_action", unit_action},
    {"unit_sprite", unit_sprite},
    {"unit_bar", unit_bar},
    {"unit_die", unit_die},
    {"window_gold", window_gold},
    {"window_buy_item", window_buy_item},
    {"menu_UI_config_pos", menu_UI_config_pos},
    {"score_run", score_run},
    {"cursor_run", cursor_run},
    {"fire_run", fire_run},
    {"plane_draw", plane_draw},
    {"motion_run", motion_run},
    {"ShowAd", ShowAd},
};

void BackGround(Main& m) {
    plane_clear(m);
    backdrop_draw(m);
    if (m.pf.input != nullptr && m.pf.input->back_key_down()) onBackKeyDown(m);
    // The back key may just have left the battle: then the ground strip is no longer drawn.
    ground_strip_draw(m);
    count_units(m);
}

void frame_callback(Main& m) {
    mouse_run(m);
    if (m.updatefix == "") process_run(m);
}

// With updatefix neither empty nor "on", neither callback steps, though frames still sample the
// pointer.
void fixed_step_callback(Main& m) {
    if (m.updatefix == "on") process_run(m);
}

void mouse_run(Main& m) {
    const platform::Input& in = *m.pf.input;
    // The flags are only ever set here and cleared at the end of a step, so each press or
    // release between two steps reaches exactly one step.
    if (in.pointer_went_down()) m.mouse_down = "on";
    if (in.pointer_went_up()) m.mouse_up = "on";
    if (in.pointer_held()) m.mouse_hold = "on";
    // nearbyint rounds a half to the even neighbour in the default rounding mode.
    m.mouse_x = std::nearbyint(in.pointer_world_x());
    m.mouse_y = std::nearbyint(in.pointer_world_y());
}

void process_run(Main& m) {
    step_begin(m);
    for (const PipelineEntry& e : kPipeline) e.run(m);
    step_end(m);
}

void step_begin(Main& m) {
    m.fps = m.fps + 1;
    m.in_step = true;
    m.plane_hint_valid = false;
}

void step_end(Main& m) {
    m.in_step = false;
    m.plane_hint_valid = false;

    // Clearing "on" comes before promoting "ini". In the reverse order "ini" would turn to "on"
    // and straight to "", and the next step's upload routines, such as menu_botonskill_upload,
    // would find nothing to do.
    if (m.upload == "on") m.upload = "";
    if (m.upload == "ini") m.upload = "on";
    // A button's claim on a release ends with the step; left set, it would keep
    // menu_botonskill_click from placing waiting units at later taps.
    m.mouse_on_button = "";
    m.mouse_down = "";
    m.mouse_up = "";
    m.mouse_hold = "";
    m.layer_count = 0;
    debug_label_clear(m);
}

}  // namespace rf
