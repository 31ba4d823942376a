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

// The pools' sizes.
inline constexpr int kPlanes = 200;     // display slots; slot 0 is never handed out
inline constexpr int kSprites = 60;     // sprite catalogue entries, 34 of them filled
inline constexpr int kUnits = 100;      // units of both sides; slot 0 is never handed out
inline constexpr int kCards = 50;       // unit templates
inline constexpr int kBotonSkills = 20; // skill bar buttons; slots 0 to 6 are in use
inline constexpr int kItemPlus = 10;    // shop items; slots 0 to 4 are items
inline constexpr int kTrees = 20;       // scenery trees
inline constexpr int kCoins = 50;       // coins flying on the battlefield
inline constexpr int kFires = 50;       // projectiles and effects; slot 0 is never handed out
inline constexpr int kMotions = 20;     // spring tweens of the menus

// Fresh lists of 100 reals (100 integers) that are all -1.
std::vector<double> unos_negativos_100d();
std::vector<std::int32_t> unos_negativos_100i();

// Texts serve as flags: "on" is set, "" is clear. Counters and most numbers are reals. Every
// pool record's `o` is "on" while its slot is in use.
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
    ads_cs* class_ads = nullptr;            // the advertising script beside the controller
    function_cs* class_function = nullptr;  // the effect-template script; nothing reads it
    std::int32_t layer_count = 0;  // drawing order of the next drawn slot

    // Bookkeeping of the step itself, not part of the game's state. While a step runs, only
    // plane_clear frees display slots, so after it every slot below first_free_plane is known
    // to be in use and add_plane need not look at them again. Outside a step (a test or a
    // script may free any slot by hand) add_plane searches from slot 1.
    bool in_step = false;           // a step is running
    bool plane_hint_valid = false;  // first_free_plane may be trusted
    int first_free_plane = 1;       // no free display slot below this one

    // The sibling scene scripts.
    sound_cs sound;        // music and effects by key
    ads_cs ads;            // the ad network's settings and the interstitial it loaded
    function_cs function;  // the particle-effect templates of the projectiles

    // Copies of the scene references, made at start-up ("B" marks a copy).
    ObjectRef GO_plane1B = platform::kNull;
    ObjectRef MyCanvasB = platform::kNull;
    LabelRef MyTextB = platform::kNull;
    ObjectRef folderB = platform::kNull;
    // The step counter, not frames per second: raised by 1 at the start of every step, the
    // game's only clock (timers, animation frames, blinking).
    double fps = 0;
    std::string ttt = "";              // read by nothing
    std::string menu = "";             // the open overlay ("free gold", "buy item 2"), "" none
    std::string section = "";          // the screen: "logo", "home", "item" (the shop), "play"
    double menu_effect = 0;            // steps since menu changed; times the overlay's entry
    double section_effect = 0;         // steps since section changed; times the screen's entry
    std::string button_cfg = "";       // the row of settings buttons is unfolded
    std::string mouse_on_button = "";  // an on-screen button took this step's release
    double gold = 0;                   // coins owned (stored)
    double gold_catch = 0;             // coins picked up in this battle
    double score_kills = 0;            // enemies destroyed in this battle
    double screen_x = 0;               // camera offset of the battlefield, world units
    double screen_y = 0;               // vertical camera offset; always 0
    double screen_pivotx = 0;          // x of the rearmost live unit (the companion left out)
    double screen_pivoty = 0;          // read by nothing
    double zoom = 1.0;                 // battlefield zoom, 0.5 to 1, about the ground line
    double zoom_pivotx = 0;            // x of the foremost live unit (the companion left out)
    double zoom_motion1 = 0;           // the army width the zoom aims at, in bands of 300
    double zoom_motion2 = 0;           // zoom_motion1 smoothed; the zoom follows it
    double food = 0;                   // the player's energy, spent on the skill bar's buttons
    double food2 = 0;                  // the enemy's energy, spent on raids and waves
    double food_cien = 0;              // fill of the energy meter towards the next point, percent
    double unit_max = 10.0;            // the player's unit cap
    double unit_max2 = 10.0;           // the enemy's unit cap
    double unit_total_1 = 0;           // live player units (the companion left out), every step
    double unit_total_2 = 0;           // live enemy units, recounted every step
    double collition_multiply = 3.0;   // body size to collision radius
    double tree_adder = 0;             // how far ahead scenery trees have been planted
    double mini_attack = 0;            // the enemy energy at which the last raid was sent
    std::string walking_on = "";       // the march: "on.." ordered, "on" marching, "" none
    double walking_tick = 0;           // steps since the march began; the formation firms up
    double dificulty = 0;              // difficulty level: 0, then 2, then 4
    double dificulty_rd = 0;           // the slowdown of the enemy's energy, drawn from it
    std::string dificulty_on = "";     // "off" once raised for this fill of the enemy's energy
    double bg_random = 1.0;            // backdrop set, 0 to 3 (tiles "bgA1" to "bgD2")
    double click_effec = 0;            // countdown of the battlefield tap (15 at the tap)
    double click_effect_x = 0;         // the tap's x from the view's centre, battlefield units
    double click_effect_y = 0;         // its height; read by nothing
    double scroll_y = 0;               // the shop list's scroll position, 0 to 400
    double scroll_yy = 0;              // the pointer height, smoothed, to measure a fling
    double scroll_vy = 0;              // fling speed
    double scroll_ini = 0;             // pointer height at touch-down
    double scroll_ini2 = 0;            // scroll_y at touch-down
    double scroll_slash = 0;           // drag distance since touch-down
    std::string mute_sound = "";       // effects are muted (not stored)
    std::string mute_music = "";       // music is muted (not stored)
    std::string updatefix = "on";      // "on": steps run on the fixed clock; "": once per frame
    double returning = 0;              // the real-valued result register; read by nothing
    // The return register: add_plane, unit_add2 and fire_add2 leave the slot they took here (0
    // when their pool was full) so that the caller patches that record next.
    std::int32_t ireturning = 0;
    std::string upload = "";           // a new battle's start: "ini", then "on" for one step
    std::string inicio = "on";         // the one-time loading of stored progress is still due
    std::string mouse_down = "";       // the pointer went down since the last step
    std::string mouse_up = "";         // it went up since the last step
    std::string mouse_hold = "";       // it was held in a frame since the last step
    double mouse_x = 0;                // the pointer, world units of the view, whole numbers
    double mouse_y = 0;
    std::array<class8_plane, kPlanes> plane{};                // display list, refilled each step
    std::array<class8_sprite, kSprites> sprite{};             // sprite catalogue, by index
    std::array<class8_unit, kUnits> unit{};                   // the units of both sides
    std::array<class8_card, kCards> card{};                   // unit templates
    std::array<class8_boton_skill, kBotonSkills> boton_skill{};  // the skill bar's buttons
    std::array<class8_item_plus, kItemPlus> item_plus{};      // shop items: owned, equipped
    std::array<class8_tree, kTrees> tree{};                   // scenery trees
    std::array<class8_coin_play, kCoins> coin_play{};         // coins on the battlefield
    std::array<class8_fire, kFires> fire{};                   // projectiles and effects
    std::array<class8_motion, kMotions> motion{};             // spring tweens
    // Enemy waves: [1] the enemy's population level, [4] the player's cap level last seen.
    std::array<double, 7> enemy_pop_ar{-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};
    // The companion's medal: [0] state (-1 none yet, 5 asked for, 1 on the field, 0 gone),
    // [1] x, [2] base y, [4] bob offset, [5] porings it holds.
    std::array<double, 7> poring_gift_ar{-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};
    // The tap marker: [0] steps it stays (-1 hidden), [1] world x, [2] current height.
    std::array<double, 4> cursor_ar{-1.0, -1.0, -1.0, -1.0};
    double user_vel = 1.0;  // read by nothing
    // Per unit slot, all -1; no routine depends on them.
    std::vector<double> skill_jump_count = unos_negativos_100d();
    std::vector<double> skill_jump_inix = unos_negativos_100d();
    std::vector<double> skill_jump_iniy = unos_negativos_100d();
    std::vector<std::int32_t> skill_jump_idx = unos_negativos_100i();
    // The distance the result screen committed on its second step; it shows this one from then
    // on, as the camera goes on to follow the enemy.
    double result_distance = 0;
};

}  // namespace rf
