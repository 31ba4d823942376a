#pragma once
// The whole game world: every field of the controller with its initial value, the ten pools
// and the short lists. A test creates a fresh one; the routines of every subsystem read and
// write it directly, in the fixed order of the step pipeline.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/records.h"
#include "game/services/ads.h"
#include "game/services/function_cs.h"
#include "game/services/sound.h"
#include "platform/platform.h"

namespace rf {

using platform::LabelRef;
using platform::ObjectRef;

inline constexpr int kPlanes = 200;
inline constexpr int kSprites = 60;
inline constexpr int kUnits = 100;
inline constexpr int kCards = 50;
inline constexpr int kBotonSkills = 20;
inline constexpr int kItemPlus = 10;
inline constexpr int kTrees = 20;
inline constexpr int kCoins = 50;
inline constexpr int kFires = 50;
inline constexpr int kMotions = 20;

std::vector<double> unos_negativos_100d();
std::vector<std::int32_t> unos_negativos_100i();

struct Main {
    explicit Main(const platform::Platform& platform);
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    // The machine: scene, resources, audio, input, store, random, log, app, ads.
    platform::Platform pf;

    // Scene-provided references of the controller object.
    ObjectRef GO_plane1 = platform::kNull;  // template of a display slot's sprite object
    ObjectRef folder = platform::kNull;     // parent of the display slots' sprite objects
    LabelRef txt = platform::kNull;         // debug label, emptied at the end of every step
    ObjectRef MyCanvas = platform::kNull;   // parent canvas of the display slots' labels
    LabelRef MyText = platform::kNull;      // template of a display slot's label
    ads_cs* class_ads = nullptr;
    function_cs* class_function = nullptr;
    std::int32_t layer_count = 0;  // drawing order of the next drawn slot

    // Bookkeeping of the step itself, not part of the game's state. While a step runs, only
    // plane_clear frees display slots, so after it every slot below first_free_plane is known
    // to be in use and add_plane need not look at them again. Outside a step (a test or a
    // script may free any slot by hand) add_plane searches from slot 1.
    bool in_step = false;
    bool plane_hint_valid = false;
    int first_free_plane = 1;

    // The sibling scene scripts.
    sound_cs sound;
    ads_cs ads;
    function_cs function;

    ObjectRef GO_plane1B = platform::kNull;
    ObjectRef MyCanvasB = platform::kNull;
    LabelRef MyTextB = platform::kNull;
    ObjectRef folderB = platform::kNull;
    double fps = 0;
    std::string ttt = "";
    std::string menu = "";
    std::string section = "";
    double menu_effect = 0;
    double section_effect = 0;
    std::string button_cfg = "";
    std::string mouse_on_button = "";
    double gold = 0;
    double gold_catch = 0;
    double score_kills = 0;
    double screen_x = 0;
    double screen_y = 0;
    double screen_pivotx = 0;
    double screen_pivoty = 0;
    double zoom = 1.0;
    double zoom_pivotx = 0;
    double zoom_motion1 = 0;
    double zoom_motion2 = 0;
    double food = 0;
    double food2 = 0;
    double food_cien = 0;
    double unit_max = 10.0;
    double unit_max2 = 10.0;
    double unit_total_1 = 0;
    double unit_total_2 = 0;
    double collition_multiply = 3.0;
    double tree_adder = 0;
    double mini_attack = 0;
    std::string walking_on = "";
    double walking_tick = 0;
    double dificulty = 0;
    double dificulty_rd = 0;
    std::string dificulty_on = "";
    double bg_random = 1.0;
    double click_effec = 0;
    double click_effect_x = 0;
    double click_effect_y = 0;
    double scroll_y = 0;
    double scroll_yy = 0;
    double scroll_vy = 0;
    double scroll_ini = 0;
    double scroll_ini2 = 0;
    double scroll_slash = 0;
    std::string mute_sound = "";
    std::string mute_music = "";
    std::string updatefix = "on";
    double returning = 0;
    std::int32_t ireturning = 0;
    std::string upload = "";
    std::string inicio = "on";
    std::string mouse_down = "";
    std::string mouse_up = "";
    std::string mouse_hold = "";
    double mouse_x = 0;
    double mouse_y = 0;
    std::array<class8_plane, kPlanes> plane{};
    std::array<class8_sprite, kSprites> sprite{};
    std::array<class8_unit, kUnits> unit{};
    std::array<class8_card, kCards> card{};
    std::array<class8_boton_skill, kBotonSkills> boton_skill{};
    std::array<class8_item_plus, kItemPlus> item_plus{};
    std::array<class8_tree, kTrees> tree{};
    std::array<class8_coin_play, kCoins> coin_play{};
    std::array<class8_fire, kFires> fire{};
    std::array<class8_motion, kMotions> motion{};
    std::array<double, 7> enemy_pop_ar{-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};
    std::array<double, 7> poring_gift_ar{-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};
    std::array<double, 4> cursor_ar{-1.0, -1.0, -1.0, -1.0};
    double user_vel = 1.0;
    std::vector<double> skill_jump_count = unos_negativos_100d();
    std::vector<double> skill_jump_inix = unos_negativos_100d();
    std::vector<double> skill_jump_iniy = unos_negativos_100d();
    std::vector<std::int32_t> skill_jump_idx = unos_negativos_100i();
};

}  // namespace rf
