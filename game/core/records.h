#pragma once
// The plain records that fill the world's pools. Fields keep the game's names and order;
// every field not given a default starts at 0, null or false. In every record `o` ("on") is
// the in-use flag of its slot: "on" while the slot is taken, "" when it is free.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace rf {

using platform::EffectRef;
using platform::LabelRef;
using platform::ObjectRef;

// One display slot: a sprite quad or a text label shown this step.
struct class8_plane {
    std::string o = "";     // in use this step
    std::string kind;       // "text" for a label; anything else ("basic", "menu") a sprite
    std::string name;       // a sprite's catalogue nick, or a label's style ("window lft", ...)
    double xx = 0;          // position, world units
    double yy = 0;
    double w = 0;           // size in percent of the frame's natural size
    double h = 0;
    double center_x = 0;    // pivot fractions, 0.5; drawing uses the frame's own pivot
    double center_y = 0;
    std::int32_t frame = 0; // frame of the catalogue entry
    bool flip = false;      // mirrored horizontally
    std::string text;       // a label's text; add_plane leaves it, TXT4 sets it
    std::string screen_move;     // "on": follows the camera and zoom; "": fixed to the screen
    std::string upload = "on";   // "on" until the slot's scene objects exist
    std::int32_t frame2 = 0;     // read by nothing
    std::int32_t idx = 0;        // read by nothing
    ObjectRef GO = platform::kNull;   // the slot's sprite object
    LabelRef TXT = platform::kNull;   // the slot's label
};

// One entry of the sprite catalogue: a nick and every frame of its sheet.
struct class8_sprite {
    std::string nick;  // the name quads use, e.g. "unit warrior"; empty in an empty entry
    bool filled = false;                       // the entry holds a sheet
    std::vector<platform::SpriteFrame> sprite; // the sheet's frames, in order
};

// A unit on the battlefield, of either side. "Template" marks a value copied from its card
// when it spawns.
struct class8_unit {
    std::string o = "";       // a live unit
    std::string kind;         // template ("troop"); read by nothing
    std::string kind2 = "";   // template; combat class, matched by attackers' bono_kind
    std::string name;         // template; the unit type, tested by value ("archer", "poring")
    std::string sprite;       // template; nick of the body's sheet
    double xx = 0;            // position, world units
    double yy = 0;            // a landed ground unit stands at the ground line
    double obj_x = 0;         // where it walks to while mov is "on"
    double obj_y = 0;
    double vel_x = 0;         // velocity, world units per step
    double vel_y = 0;
    double center_x = 0;      // template (0); read by nothing
    // Template; the body's height above the feet: the unit is drawn and shoots from
    // yy + center_y, and it counts as landed once yy is below center_y over the ground line.
    double center_y = 0;
    std::string mov;          // "on": walking to (obj_x, obj_y); "": halted
    double team = 0;          // 0 the player, 1 the enemy
    double size = 0;          // template; size class 1 to 12 (speed, body radius, gravity)
    double speed = 0;         // walking strength: the template's speed times the size factor
    double grade = 0;         // read by nothing
    std::int32_t frame = 0;   // frame of the body sheet
    double up = 0;            // the flying height of a flyer over its ground line
    std::int32_t idx = 0;     // the card it was made from
    double blood = 0;         // 0.3 after a melee blow lands on it; read by nothing
    std::string skill_execute = "";  // a pending jump order: "jump" or ""
    double skill_ivar1 = -1;  // the unit slot the jump order leaps at
    double skill_ivar2 = -1;  // unused
    std::int32_t victim = 0;  // the unit slot it attacks or chases; -1 none
    std::string action;       // animation: "pos" standing, "mov" walking, "atk", "jmp" in the air
    double action_cnt = 0;    // 0 at spawn; read by nothing
    double attack = 0;        // template; damage of one blow or shot
    double attacks = 0;       // template; the attack period: attackc must reach it to strike
    double attackc = 0;       // the attack counter: +1 a step, 0 after each blow or shot
    double hp = 10;           // hit points
    double hp_impact = -1;    // hit points as the bar shows them, trailing the real ones
    double range = 0;         // template; 1 melee, above 1 shooting distance / 20
    double range_battle = 0;  // template; the distance it notices enemies from, / 20
    std::string fly;          // template; "on" for a flyer
    double spark = 0;         // read by nothing
    double tinta_furia = 0;   // strength of the fury glow, 0 to 1, fading
    double tinta_heal = 0;    // strength of the healing glow, 0 to 1, fading
    double coin = 0;          // coins it drops when it dies
    std::string attackable = "";     // template; "on": enemies may pick it as a target
    std::string collitionable = "";  // template; "on": it pushes and is pushed by bodies
    double die = 0;           // template; a lifetime countdown in steps, -1 a step; it dies at 0
    double patrol = 0;        // march countdown: 25 at an order, -1 a step; fights wait for it
    double jump2d_x = 0;      // a one-shot jump impulse, turned into a push; 0 none
    double jump2d_y = 0;
    double jump2d_xcount = 0; // the push an impulse left, decaying each step
    double jump2d_ycount = 0;
    double victim_id = -1;    // spawn stamp, fps at spawning: tells a slot's occupants apart
    std::string bono_kind = "";  // template; the kind2 its blows do extra damage to
    double bono_attack = 0;   // template; the damage factor against bono_kind
    double bono_hp = 0;       // template (1); read by nothing
    double hp_max = 55;       // hit points at spawn; read by nothing
    double hp_projection = 55;  // hit points after the shots already aimed at it
    double coin_effect = 0;   // countdown of its coin glow
    ObjectRef scene_obj = platform::kNull;  // read by nothing
};

// A unit template of the catalogue: what a unit copies when it spawns.
struct class8_card {
    std::string o = "";       // the slot holds a template
    std::string kind;         // "troop" for every type
    std::string kind2;        // combat class: "warrior", "archer" or "cavarly"
    std::string name;         // the unit type, tested by value
    std::string sprite;       // nick of the type's sheet
    double size = 0;          // size class 1 to 12
    double center_x = 0;      // 0 in every template
    double center_y = 0;      // the body's height above the feet
    std::string bono_kind;    // the kind2 of victims its blows do extra damage to; "" none
    double bono_attack = 0;   // the damage factor against them
    double bono_hp = 0;       // 1 in every template
    std::string attackable;   // "on": enemies may pick it as a target
    std::string collitionable;  // "on": it takes part in body collision
    double speed = 0;         // base speed, before the size factor
    double die = 55555555;    // lifetime in steps; 55555555 is for ever
    double attack = 0;        // damage of one blow or shot
    double attacks = 0;       // the attack period, in steps
    double attackc = 0;       // read by nothing
    double hp = 10;           // full hit points
    double range = 0;         // 1 melee; above 1 shooting distance / 20
    double range_battle = 0;  // the distance it notices enemies from, / 20
    std::string fly;          // "on" for a flyer
    double up = 0;            // flying height, replaced by a random one at spawn
    double coin = 0;          // coins a unit of the type drops
    std::string action;       // unused
    double action_cnt = 0;    // unused
    std::int32_t idx = 0;     // unused
};

// A button of the skill bar: a unit batch to buy, or a skill.
struct class8_boton_skill {
    std::string o = "";       // one of the seven buttons in use
    double xx = 0;            // screen position of its centre
    double yy = 0;
    double number = 0;        // units bought by one press; 1 for a skill
    double cost = 0;          // energy a press costs
    std::string select = "";  // unit buttons: bought units wait for a tap to be placed
    double number_count = 0;  // unit buttons: how many wait
    double bar = 0;           // the cooldown ring, 0 to 100; it can be pressed at 100 only
    double bar_speed = 0;     // the ring's refill per step
    std::string execute = ""; // skill buttons: the skill is running
    double execute_tick = 0;  // skill buttons: steps since the press
    double execute_max = 0;   // the tick that ends the skill
};

// An item of the shop.
struct class8_item_plus {
    std::string o = "";       // unused
    double xx = 0;            // unused
    double yy = 0;            // unused
    double select = 0;        // -1 not equipped, else the fps it was equipped at (oldest first)
    std::string bought = "";  // "on": owned
};

// A scenery tree.
struct class8_tree {
    std::string o = "";       // the tree stands
    double xx = 0;            // battlefield position; yy is always -270
    double yy = 0;
    std::int32_t frame = 0;   // its variant, 0 to 3, within the backdrop set's four
};

// A coin bouncing on the battlefield.
struct class8_coin_play {
    std::string o = "";       // the coin is out
    double xx = 0;            // world position
    double yy = 0;
    double vel_x = 0;         // velocity per step, y up
    double vel_y = 0;
    double tick = 0;          // steps since it burst out
};

// A projectile or a short visual effect, with its own particle-effect object.
struct class8_fire {
    std::string o = "";       // the record is live
    std::string kind;         // "arrow1", "bomb", "arrow effect", "bomb explote", "ray", ...
    double xx = 0;            // current position, world units
    double yy = 0;
    double obj_x = 0;         // target point
    double obj_y = 0;
    double vel_x = 0;         // displacement per step
    double vel_y = 0;
    double x_ini = 0;         // launch point
    double y_ini = 0;
    double grade = 0;         // launch direction, degrees clockwise from up
    double grade2 = 0;        // current tilt along the arc, whole degrees
    double dist = 0;          // distance left to the target point at the last turn
    double damage = 0;        // what a hit or a splash takes, fixed at launch
    std::int32_t victim = 0;  // the target's unit slot
    double victim_id = 0;     // the target's spawn stamp at launch: a hit needs the same unit
    double col1 = 0;          // the attacker's team; read by nothing
    double col2 = 0;          // the target's team: a bomb's splash hits it
    double tick = 0;          // turns since creation
    double born = 0;          // the tick it starts to move and show at
    double die = 0;           // the tick it ends at, at the latest
    EffectRef scene_obj = platform::kNull;       // its effect object
    EffectRef particlesystem = platform::kNull;  // the effect's first emitter
};

// A spring tween of a menu element's position and scale, looked up by key.
struct class8_motion {
    std::string o = "";       // the tween is live
    std::string k;            // its key, e.g. "menu home 1"
    std::string name;         // unused
    double xx = 0;            // the target the spring pulls to
    double yy = 0;
    double motion_x = 0;      // the spring's value
    double motion_y = 0;
    double motion_vx = 0;     // its velocity
    double motion_vy = 0;
    double motion_dirx = 0;   // a point trailing the target; the scale swells on its far side
    double motion_diry = 0;
    double motion_scale = 0;  // base scale, percent
    double motion_sclx = 0;   // the scale this step, percent
    double motion_scly = 0;
};

}  // namespace rf
