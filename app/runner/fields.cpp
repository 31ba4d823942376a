/*
 * Lets the runner reach the game world by name: it lists the members of the world's records in
 * constant tables and looks rows up in them. A caller finds a pool or scene script by name, gets
 * the record's address through its `at` function, then finds a field in the matching RecordType
 * and applies that field's `at` to the same address. The addresses travel as void pointers, so
 * record and table must come from the same Pool or SceneScript entry. The tables hold no game
 * state and do not change while the program runs. Compile-time counts tie them to Main and the
 * pool records, so adding a member there means editing here as well.
 */
#include "app/runner/fields.h"

#include <iterator>
#include <string_view>

#include "app/runner/member_count.h"
#include "game/core/world.h"

namespace rf::app {

namespace {

// The display slots' objects: a slot's sprite object and label are made the first time it is
// used (upload "on" until then), and from then on every step shows them or hides them.
constexpr Bounds kSlotSprite{Indexes::SlotSprite, -1};
// Kept apart from the sprite's bounds, though the numbers are equal, because the two handles index
// different lists of the scene.
constexpr Bounds kSlotLabel{Indexes::SlotLabel, -1};
// This is the one kind of index that make_field accepts on a text member. With any other Indexes
// value, a row for a std::string stops the build.
constexpr Bounds kSlotUpload{Indexes::SlotUpload};
// The sound script's clips: -1 before they are loaded.
constexpr Bounds kClip{Indexes::Clip, -1};
// The projectiles' effect templates: -1 before the scene provides them.
constexpr Bounds kEffectTemplate{Indexes::EffectTemplate, -1};

// Every field of the world, in declaration order. The pools and the scene scripts have tables
// of their own below; the platform bundle and the script pointers are not state.
constexpr Field kMainFields[] = {
    RF_INDEX(Main, GO_plane1, scene(Indexes::SceneSprite, 0)),
    RF_INDEX(Main, folder, scene(Indexes::SceneSprite, -1)),
    RF_INDEX(Main, txt, scene(Indexes::SceneLabel, -1)),
    RF_INDEX(Main, MyCanvas, scene(Indexes::SceneSprite, -1)),
    RF_INDEX(Main, MyText, scene(Indexes::SceneLabel, 0)),
    // It counts the slots drawn so far in the step: never more than there are.
    RF_INDEX(Main, layer_count, slots(0, kPlanes, "a drawing order")),
    RF_INDEX(Main, GO_plane1B, scene(Indexes::SceneSprite, 0)),
    RF_INDEX(Main, MyCanvasB, scene(Indexes::SceneSprite, -1)),
    RF_INDEX(Main, MyTextB, scene(Indexes::SceneLabel, 0)),
    RF_INDEX(Main, folderB, scene(Indexes::SceneSprite, -1)),
    RF_FIELD(Main, fps),
    RF_FIELD(Main, ttt),
    RF_FIELD(Main, menu),
    RF_FIELD(Main, section),
    RF_FIELD(Main, menu_effect),
    RF_FIELD(Main, section_effect),
    RF_FIELD(Main, button_cfg),
    RF_FIELD(Main, mouse_on_button),
    RF_FIELD(Main, gold),
    RF_FIELD(Main, gold_catch),
    RF_FIELD(Main, score_kills),
    RF_FIELD(Main, screen_x),
    RF_FIELD(Main, screen_y),
    RF_FIELD(Main, screen_pivotx),
    RF_FIELD(Main, screen_pivoty),
    RF_FIELD(Main, zoom),
    RF_FIELD(Main, zoom_pivotx),
    RF_FIELD(Main, zoom_motion1),
    RF_FIELD(Main, zoom_motion2),
    RF_FIELD(Main, food),
    RF_FIELD(Main, food2),
    RF_FIELD(Main, food_cien),
    RF_FIELD(Main, unit_max),
    RF_FIELD(Main, unit_max2),
    RF_FIELD(Main, unit_total_1),
    RF_FIELD(Main, unit_total_2),
    RF_FIELD(Main, collition_multiply),
    RF_FIELD(Main, tree_adder),
    RF_FIELD(Main, mini_attack),
    RF_FIELD(Main, walking_on),
    RF_FIELD(Main, walking_tick),
    RF_FIELD(Main, dificulty),
    // Drawn from 0 to the difficulty (at most 4); the enemy's clock takes it off its period.
    RF_INDEX(Main, dificulty_rd, slots(0, 4, "a slowdown of the enemy's energy")),
    RF_FIELD(Main, dificulty_on),
    RF_INDEX(Main, bg_random, slots(0, 3, "a backdrop set")),
    RF_FIELD(Main, click_effec),
    RF_FIELD(Main, click_effect_x),
    RF_FIELD(Main, click_effect_y),
    RF_FIELD(Main, scroll_y),
    RF_FIELD(Main, scroll_yy),
    RF_FIELD(Main, scroll_vy),
    RF_FIELD(Main, scroll_ini),
    RF_FIELD(Main, scroll_ini2),
    RF_FIELD(Main, scroll_slash),
    RF_FIELD(Main, mute_sound),
    RF_FIELD(Main, mute_music),
    RF_FIELD(Main, updatefix),
    RF_FIELD(Main, returning),
    RF_FIELD(Main, ireturning),
    RF_FIELD(Main, upload),
    RF_FIELD(Main, inicio),
    RF_FIELD(Main, mouse_down),
    RF_FIELD(Main, mouse_up),
    RF_FIELD(Main, mouse_hold),
    RF_FIELD(Main, mouse_x),
    RF_FIELD(Main, mouse_y),
    RF_FIELD(Main, enemy_pop_ar),
    RF_FIELD(Main, poring_gift_ar),
    RF_FIELD(Main, cursor_ar),
    RF_FIELD(Main, user_vel),
    RF_FIELD(Main, skill_jump_count),
    RF_FIELD(Main, skill_jump_inix),
    RF_FIELD(Main, skill_jump_iniy),
    RF_FIELD(Main, skill_jump_idx),
    RF_FIELD(Main, result_distance),
};

// The frame is checked against the sheet that `name` gives in the same record, so the two belong
// together: a frame that fits one picture can be out of range after the name changes. `upload`,
// `GO` and `TXT` are likewise tied to each other, since -1 in the handles goes with an upload that
// is still "on".
constexpr Field kPlaneFields[] = {
    RF_FIELD(class8_plane, o),
    RF_FIELD(class8_plane, kind),
    RF_FIELD(class8_plane, name),
    RF_FIELD(class8_plane, xx),
    RF_FIELD(class8_plane, yy),
    RF_FIELD(class8_plane, w),
    RF_FIELD(class8_plane, h),
    RF_FIELD(class8_plane, center_x),
    RF_FIELD(class8_plane, center_y),
    RF_INDEX(class8_plane, frame, frame_of("name")),
    RF_FIELD(class8_plane, flip),
    RF_FIELD(class8_plane, text),
    RF_FIELD(class8_plane, screen_move),
    RF_INDEX(class8_plane, upload, kSlotUpload),
    RF_FIELD(class8_plane, frame2),
    RF_FIELD(class8_plane, idx),
    RF_INDEX(class8_plane, GO, kSlotSprite),
    RF_INDEX(class8_plane, TXT, kSlotLabel),
};

// A catalogue entry has no `o` member, which is why its pool row below uses is_filled instead of
// is_on. The length of `sprite` is what limits the frame of a display slot: check_world looks the
// picture up by name and compares against that size.
constexpr Field kSpriteFields[] = {
    RF_FIELD(class8_sprite, nick),
    RF_FIELD(class8_sprite, filled),
    RF_FIELD(class8_sprite, sprite),
};

// Here the sheet for `frame` is named by `sprite`, not by `name` as in a display slot. `victim`
// and `skill_ivar1` start at -1, which stands for no unit, while `idx` starts at 0 because a unit
// in use must point at a card. The upper limits are one less than the pool sizes, as slots()
// includes its greatest value. The argument of frame_of is a plain string, so renaming the
// `sprite` member means changing that text by hand too.
constexpr Field kUnitFields[] = {
    RF_FIELD(class8_unit, o),
    RF_FIELD(class8_unit, kind),
    RF_FIELD(class8_unit, kind2),
    RF_FIELD(class8_unit, name),
    RF_FIELD(class8_unit, sprite),
    RF_FIELD(class8_unit, xx),
    RF_FIELD(class8_unit, yy),
    RF_FIELD(class8_unit, obj_x),
    RF_FIELD(class8_unit, obj_y),
    RF_FIELD(class8_unit, vel_x),
    RF_FIELD(class8_unit, vel_y),
    RF_FIELD(class8_unit, center_x),
    RF_FIELD(class8_unit, center_y),
    RF_FIELD(class8_unit, mov),
    RF_FIELD(class8_unit, team),
    RF_FIELD(class8_unit, size),
    RF_FIELD(class8_unit, speed),
    RF_FIELD(class8_unit, grade),
    RF_INDEX(class8_unit, frame, frame_of("sprite")),
    RF_FIELD(class8_unit, up),
    RF_INDEX(class8_unit, idx, slots(0, kCards - 1, "a card slot")),
    RF_FIELD(class8_unit, blood),
    RF_FIELD(class8_unit, skill_execute),
    RF_INDEX(class8_unit, skill_ivar1, slots(-1, kUnits - 1, "a unit slot")),
    RF_FIELD(class8_unit, skill_ivar2),
    RF_INDEX(class8_unit, victim, slots(-1, kUnits - 1, "a unit slot")),
    RF_FIELD(class8_unit, action),
    RF_FIELD(class8_unit, action_cnt),
    RF_FIELD(class8_unit, attack),
    RF_FIELD(class8_unit, attacks),
    RF_FIELD(class8_unit, attackc),
    RF_FIELD(class8_unit, hp),
    RF_FIELD(class8_unit, hp_impact),
    RF_FIELD(class8_unit, range),
    RF_FIELD(class8_unit, range_battle),
    RF_FIELD(class8_unit, fly),
    RF_FIELD(class8_unit, spark),
    RF_FIELD(class8_unit, tinta_furia),
    RF_FIELD(class8_unit, tinta_heal),
    RF_FIELD(class8_unit, coin),
    RF_FIELD(class8_unit, attackable),
    RF_FIELD(class8_unit, collitionable),
    RF_FIELD(class8_unit, die),
    RF_FIELD(class8_unit, patrol),
    RF_FIELD(class8_unit, jump2d_x),
    RF_FIELD(class8_unit, jump2d_y),
    RF_FIELD(class8_unit, jump2d_xcount),
    RF_FIELD(class8_unit, jump2d_ycount),
    RF_FIELD(class8_unit, victim_id),
    RF_FIELD(class8_unit, bono_kind),
    RF_FIELD(class8_unit, bono_attack),
    RF_FIELD(class8_unit, bono_hp),
    RF_FIELD(class8_unit, hp_max),
    RF_FIELD(class8_unit, hp_projection),
    RF_FIELD(class8_unit, coin_effect),
    RF_INDEX(class8_unit, scene_obj, scene(Indexes::SceneSprite, -1)),
};

// No row here carries bounds, so `idx` is an ordinary number in this table, unlike the `idx` of a
// unit, which is held inside the card pool.
constexpr Field kCardFields[] = {
    RF_FIELD(class8_card, o),
    RF_FIELD(class8_card, kind),
    RF_FIELD(class8_card, kind2),
    RF_FIELD(class8_card, name),
    RF_FIELD(class8_card, sprite),
    RF_FIELD(class8_card, size),
    RF_FIELD(class8_card, center_x),
    RF_FIELD(class8_card, center_y),
    RF_FIELD(class8_card, bono_kind),
    RF_FIELD(class8_card, bono_attack),
    RF_FIELD(class8_card, bono_hp),
    RF_FIELD(class8_card, attackable),
    RF_FIELD(class8_card, collitionable),
    RF_FIELD(class8_card, speed),
    RF_FIELD(class8_card, die),
    RF_FIELD(class8_card, attack),
    RF_FIELD(class8_card, attacks),
    RF_FIELD(class8_card, attackc),
    RF_FIELD(class8_card, hp),
    RF_FIELD(class8_card, range),
    RF_FIELD(class8_card, range_battle),
    RF_FIELD(class8_card, fly),
    RF_FIELD(class8_card, up),
    RF_FIELD(class8_card, coin),
    RF_FIELD(class8_card, action),
    RF_FIELD(class8_card, action_cnt),
    RF_FIELD(class8_card, idx),
};

// The rows give no range for `bar` and `number_count`. Their limits, 0 to 100 and 0 to kUnits, are
// tested by check_world on the buttons in use, so a value set through this table can still fail
// there.
constexpr Field kBotonSkillFields[] = {
    RF_FIELD(class8_boton_skill, o),
    RF_FIELD(class8_boton_skill, xx),
    RF_FIELD(class8_boton_skill, yy),
    RF_FIELD(class8_boton_skill, number),
    RF_FIELD(class8_boton_skill, cost),
    RF_FIELD(class8_boton_skill, select),
    RF_FIELD(class8_boton_skill, number_count),
    RF_FIELD(class8_boton_skill, bar),
    RF_FIELD(class8_boton_skill, bar_speed),
    RF_FIELD(class8_boton_skill, execute),
    RF_FIELD(class8_boton_skill, execute_tick),
    RF_FIELD(class8_boton_skill, execute_max),
};

// Rows run left to right and then down, in declaration order. `select` is -1 for an item that is
// not equipped, and `bought` is the text that check_store compares with the stored "item plus"
// entries.
constexpr Field kItemPlusFields[] = {
    RF_FIELD(class8_item_plus, o),      RF_FIELD(class8_item_plus, xx),
    RF_FIELD(class8_item_plus, yy),     RF_FIELD(class8_item_plus, select),
    RF_FIELD(class8_item_plus, bought),
};

// The variant has a fixed range, 0 to 3 with both ends included, so four values pass. frame_of
// would not work here, as the record has no text field that names a sheet.
constexpr Field kTreeFields[] = {
    RF_FIELD(class8_tree, o),
    RF_FIELD(class8_tree, xx),
    RF_FIELD(class8_tree, yy),
    RF_INDEX(class8_tree, frame, slots(0, 3, "a tree variant")),
};

// Two rows share a line, and the order is read across before down. Keep it that way when inserting
// one, since the static_assert below sees the number of rows and not their order.
constexpr Field kCoinPlayFields[] = {
    RF_FIELD(class8_coin_play, o),     RF_FIELD(class8_coin_play, xx),
    RF_FIELD(class8_coin_play, yy),    RF_FIELD(class8_coin_play, vel_x),
    RF_FIELD(class8_coin_play, vel_y), RF_FIELD(class8_coin_play, tick),
};

// `scene_obj` and `particlesystem` are both handles into the scene's effects, with -1 for none.
// check_world follows `scene_obj`: a projectile in use that holds one must name a live effect, and
// the number of such projectiles must match the live effects in the scene. `victim` has 0 as its
// least value here, so this row offers no "none" as the unit's `victim` does.
constexpr Field kFireFields[] = {
    RF_FIELD(class8_fire, o),
    RF_FIELD(class8_fire, kind),
    RF_FIELD(class8_fire, xx),
    RF_FIELD(class8_fire, yy),
    RF_FIELD(class8_fire, obj_x),
    RF_FIELD(class8_fire, obj_y),
    RF_FIELD(class8_fire, vel_x),
    RF_FIELD(class8_fire, vel_y),
    RF_FIELD(class8_fire, x_ini),
    RF_FIELD(class8_fire, y_ini),
    RF_FIELD(class8_fire, grade),
    RF_FIELD(class8_fire, grade2),
    RF_FIELD(class8_fire, dist),
    RF_FIELD(class8_fire, damage),
    RF_INDEX(class8_fire, victim, slots(0, kUnits - 1, "a unit slot")),
    RF_FIELD(class8_fire, victim_id),
    RF_FIELD(class8_fire, col1),
    RF_FIELD(class8_fire, col2),
    RF_FIELD(class8_fire, tick),
    RF_FIELD(class8_fire, born),
    RF_FIELD(class8_fire, die),
    RF_INDEX(class8_fire, scene_obj, scene(Indexes::SceneEffect, -1)),
    RF_INDEX(class8_fire, particlesystem, scene(Indexes::SceneEffect, -1)),
};

// Fourteen rows, two to a line. The pool row for this table tests `o`, as for the other records
// that can be "on".
constexpr Field kMotionFields[] = {
    RF_FIELD(class8_motion, o),           RF_FIELD(class8_motion, k),
    RF_FIELD(class8_motion, name),        RF_FIELD(class8_motion, xx),
    RF_FIELD(class8_motion, yy),          RF_FIELD(class8_motion, motion_x),
    RF_FIELD(class8_motion, motion_y),    RF_FIELD(class8_motion, motion_vx),
    RF_FIELD(class8_motion, motion_vy),   RF_FIELD(class8_motion, motion_dirx),
    RF_FIELD(class8_motion, motion_diry), RF_FIELD(class8_motion, motion_scale),
    RF_FIELD(class8_motion, motion_sclx), RF_FIELD(class8_motion, motion_scly),
};

// The tables of the three scene scripts are not measured against their structs below; the asserts
// cover the pool records and Main. A member added to ads_cs, sound_cs or function_cs therefore
// needs its row added by hand, with no build error as a reminder.
constexpr Field kAdsFields[] = {
    RF_FIELD(ads_cs, add_on),   RF_FIELD(ads_cs, APP_ID),    RF_FIELD(ads_cs, zoneIds),
    RF_FIELD(ads_cs, _ad),      RF_FIELD(ads_cs, showad_on), RF_FIELD(ads_cs, showre_on),
    RF_FIELD(ads_cs, time_ads), RF_FIELD(ads_cs, time_rew),
};

// The clip handles share one Bounds value, so a change to kClip reaches all of them at once. The
// two `audio_src` rows are no clip handles and carry no bounds.
constexpr Field kSoundFields[] = {
    RF_INDEX(sound_cs, bg1, kClip),
    RF_INDEX(sound_cs, bg2, kClip),
    RF_INDEX(sound_cs, snd_8, kClip),
    RF_INDEX(sound_cs, snd_2, kClip),
    RF_INDEX(sound_cs, snd_9, kClip),
    RF_INDEX(sound_cs, snd_23, kClip),
    RF_INDEX(sound_cs, snd_66, kClip),
    RF_INDEX(sound_cs, snd_music_heng_jelly, kClip),
    RF_INDEX(sound_cs, snd_Sound_2, kClip),
    RF_INDEX(sound_cs, snd_dialogin_jelly, kClip),
    RF_INDEX(sound_cs, snd_dialogout_jelly, kClip),
    RF_INDEX(sound_cs, snd_64, kClip),
    RF_INDEX(sound_cs, snd_flylizi_jelly, kClip),
    RF_INDEX(sound_cs, snd_createdj_jelly, kClip),
    RF_INDEX(sound_cs, snd_effect_button_fruit, kClip),
    RF_FIELD(sound_cs, audio_srcB),
    RF_FIELD(sound_cs, audio_srcC),
};

// These handles index the scene's effect templates, not its effect objects as a projectile's
// `scene_obj` does, hence the separate Indexes value.
constexpr Field kFunctionFields[] = {
    RF_INDEX(function_cs, ps_blank_B, kEffectTemplate),
    RF_INDEX(function_cs, ps_arrow_B, kEffectTemplate),
    RF_INDEX(function_cs, ps_bomb_B, kEffectTemplate),
    RF_INDEX(function_cs, ps_bomb_explote_B, kEffectTemplate),
    RF_INDEX(function_cs, ps_population_B, kEffectTemplate),
    RF_INDEX(function_cs, ps_ray_B, kEffectTemplate),
};

// Each RecordType only views its array, so the arrays must stay at namespace scope: a table built
// inside a function would leave the span dangling. The first string is the type's own name, which
// differs from the pool's name: "class8_unit" is the type and "unit" the pool.
const RecordType kMainType{"main", kMainFields};
const RecordType kPlaneType{"class8_plane", kPlaneFields};
const RecordType kSpriteType{"class8_sprite", kSpriteFields};
const RecordType kUnitType{"class8_unit", kUnitFields};
const RecordType kCardType{"class8_card", kCardFields};
const RecordType kBotonSkillType{"class8_boton_skill", kBotonSkillFields};
const RecordType kItemPlusType{"class8_item_plus", kItemPlusFields};
const RecordType kTreeType{"class8_tree", kTreeFields};
const RecordType kCoinPlayType{"class8_coin_play", kCoinPlayFields};
const RecordType kFireType{"class8_fire", kFireFields};
const RecordType kMotionType{"class8_motion", kMotionFields};
const RecordType kAdsType{"ads_cs", kAdsFields};
const RecordType kSoundType{"sound_cs", kSoundFields};
const RecordType kFunctionType{"function_cs", kFunctionFields};

// One function is made for each pool member, with the member pointer fixed at compile time,
// because Pool::at is a plain function pointer that cannot carry any data of its own.
template <auto P>
void* pool_at(Main& m, int index) {
    // Nothing checks the index here. The caller keeps it from 0 to the pool's size less one; the
    // cast would turn -1 into a huge position far outside the pool.
    return &(m.*P)[static_cast<std::size_t>(index)];
}

// The cast trusts the caller: R must be the record type of the pool the pointer came from. In a
// kPools row this means is_on and pool_at have to speak of the same record, which the compiler
// cannot check through void pointers.
template <class R>
bool is_on(const void* record) {
    // Any text other than "on" counts as free, the empty text included.
    return static_cast<const R*>(record)->o == "on";
}

// Stands in for is_on in the catalogue's pool row, with the same signature so that both fit
// Pool::in_use.
bool is_filled(const void* record) {
    return static_cast<const class8_sprite*>(record)->filled;
}

// The first column is the name find_pool compares with, and it matches the member of Main. The
// size must be the length of that member, because callers such as check_world walk from 0 up to it
// and hand each index to pool_at. The number of rows also counts toward the total for Main at the
// end of this section, so a new pool in Main is accounted for by a row here and not in
// kMainFields.
const Pool kPools[] = {
    {"plane", &kPlaneType, kPlanes, &pool_at<&Main::plane>, &is_on<class8_plane>},
    {"sprite", &kSpriteType, kSprites, &pool_at<&Main::sprite>, &is_filled},
    {"unit", &kUnitType, kUnits, &pool_at<&Main::unit>, &is_on<class8_unit>},
    {"card", &kCardType, kCards, &pool_at<&Main::card>, &is_on<class8_card>},
    {"boton_skill", &kBotonSkillType, kBotonSkills, &pool_at<&Main::boton_skill>,
     &is_on<class8_boton_skill>},
    {"item_plus", &kItemPlusType, kItemPlus, &pool_at<&Main::item_plus>, &is_on<class8_item_plus>},
    {"tree", &kTreeType, kTrees, &pool_at<&Main::tree>, &is_on<class8_tree>},
    {"coin_play", &kCoinPlayType, kCoins, &pool_at<&Main::coin_play>, &is_on<class8_coin_play>},
    {"fire", &kFireType, kFires, &pool_at<&Main::fire>, &is_on<class8_fire>},
    {"motion", &kMotionType, kMotions, &pool_at<&Main::motion>, &is_on<class8_motion>},
};

// There is one object of each script, so a row needs no size, index or in-use test. The lambdas
// capture nothing, which is what lets them turn into the plain function pointers that SceneScript
// holds.
const SceneScript kSceneScripts[] = {
    {"ads_cs", &kAdsType, [](Main& m) -> void* { return &m.ads; }},
    {"sound_cs", &kSoundType, [](Main& m) -> void* { return &m.sound; }},
    {"function_cs", &kFunctionType, [](Main& m) -> void* { return &m.function; }},
};

// --- no field forgotten ---------------------------------------------------------------------

// Every member of a pool's record has its row: a new member without one stops the build here.
static_assert(std::size(kPlaneFields) == kMemberCount<class8_plane>, "a class8_plane field has no row");
// These asserts compare numbers only: three rows against three members here. A misspelt member is
// caught earlier, by the member pointer in RF_FIELD, but a row written twice in place of another
// keeps the count equal, so check the names when editing a table.
static_assert(std::size(kSpriteFields) == kMemberCount<class8_sprite>, "a class8_sprite field has no row");
static_assert(std::size(kUnitFields) == kMemberCount<class8_unit>, "a class8_unit field has no row");
static_assert(std::size(kCardFields) == kMemberCount<class8_card>, "a class8_card field has no row");
static_assert(std::size(kBotonSkillFields) == kMemberCount<class8_boton_skill>,
              "a class8_boton_skill field has no row");
static_assert(std::size(kItemPlusFields) == kMemberCount<class8_item_plus>,
              "a class8_item_plus field has no row");
static_assert(std::size(kTreeFields) == kMemberCount<class8_tree>, "a class8_tree field has no row");
static_assert(std::size(kCoinPlayFields) == kMemberCount<class8_coin_play>,
              "a class8_coin_play field has no row");
static_assert(std::size(kFireFields) == kMemberCount<class8_fire>, "a class8_fire field has no row");
static_assert(std::size(kMotionFields) == kMemberCount<class8_motion>,
              "a class8_motion field has no row");

// Main has a constructor, so its members are counted by binding them: one placeholder name per
// member, in groups of ten. A new member of Main makes the binding fail; give it a name at the
// end of the list, and a row in kMainFields unless it is one of the members that are no state
// (the platform bundle, the script pointers, the step's bookkeeping).
#define RF_TEN(p) p##0, p##1, p##2, p##3, p##4, p##5, p##6, p##7, p##8, p##9
// Nine groups of ten and four single names make 94. When j9 is reached, replace the single names
// with another RF_TEN group.
#define RF_MAIN_MEMBERS \
    RF_TEN(a), RF_TEN(b), RF_TEN(c), RF_TEN(d), RF_TEN(e), RF_TEN(f), RF_TEN(g), RF_TEN(h), \
        RF_TEN(i), j0, j1, j2, j3
// Variadic because the list, once expanded, has commas between its names and would otherwise count
// as many arguments.
#define RF_SPELL(...) #__VA_ARGS__
// The extra step makes the preprocessor expand the list before it is turned into text. Applying
// RF_SPELL directly would spell the macro's name instead of the names it stands for.
#define RF_SPELLED(list) RF_SPELL(list)
// This is here to be compiled, not called: a structured binding must have exactly as many names as
// the struct has members, so one too many fails just like one too few. It binds by reference, so
// Main is not copied.
[[maybe_unused]] void bind_every_member_of_main(Main& m) {
    [[maybe_unused]] auto& [RF_MAIN_MEMBERS] = m;
}
// The number is taken from the text of the same list that the binding above has to match, so it
// cannot drift from the real member count without a build error.
constexpr std::size_t kMainMembers = detail::names_in(RF_SPELLED(RF_MAIN_MEMBERS));
#undef RF_SPELLED
#undef RF_SPELL
#undef RF_MAIN_MEMBERS
#undef RF_TEN
// pf, class_ads, class_function, in_step, plane_hint_valid, first_free_plane.
constexpr std::size_t kMainMembersNotState = 6;
// Traced with the present tables: 75 rows in kMainFields, 10 pools, 3 scene scripts and 6 members
// that are no state give 94, the number of names bound above. A new state member raises the right
// side by one through its placeholder, and the left side follows once it has a row.
static_assert(std::size(kMainFields) + std::size(kPools) + std::size(kSceneScripts) +
                      kMainMembersNotState ==
                  kMainMembers,
              "a field of Main has no row (or a new member that is no state is not counted)");

}  // namespace

// The reference stays valid for the whole run, as do the spans below, so callers may keep pointers
// into the tables.
const RecordType& main_type() {
    return kMainType;
}
std::span<const Pool> pools() {
    return kPools;
}
std::span<const SceneScript> scene_scripts() {
    return kSceneScripts;
}

// A plain scan that compares whole names, upper and lower case included, so "Hp" does not find
// "hp". The returned pointer leads into the static table behind the span, not into `type` itself.
const Field* find_field(const RecordType& type, std::string_view name) {
    for (const Field& f : type.fields)
        if (name == f.name) return &f;
    // Null tells the caller that the record has no such field; it must be tested before the
    // field's `at` is used.
    return nullptr;
}

// Takes the pool's name and not the record type's: "unit" is found, "class8_unit" gives null.
const Pool* find_pool(std::string_view name) {
    for (const Pool& p : kPools)
        if (name == p.name) return &p;
    return nullptr;
}

// Here the script's type name is the key: "sound_cs" is found, while `sound`, the member of Main,
// gives null.
const SceneScript* find_scene_script(std::string_view name) {
    for (const SceneScript& s : kSceneScripts)
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace rf::app
