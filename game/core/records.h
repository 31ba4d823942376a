#pragma once
// The plain records that fill the world's pools. Fields keep the game's names and order;
// every field not given a default starts at 0, null or false.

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
    std::string o = "";
    std::string kind;
    std::string name;
    double xx = 0;
    double yy = 0;
    double w = 0;
    double h = 0;
    double center_x = 0;
    double center_y = 0;
    std::int32_t frame = 0;
    bool flip = false;
    std::string text;
    std::string screen_move;
    std::string upload = "on";
    std::int32_t frame2 = 0;
    std::int32_t idx = 0;
    ObjectRef GO = platform::kNull;
    LabelRef TXT = platform::kNull;
};

// One entry of the sprite catalogue: a nick and every frame of its sheet.
struct class8_sprite {
    std::string nick;  // empty in an empty entry
    bool filled = false;
    std::vector<platform::SpriteFrame> sprite;
};

// A unit on the battlefield.
struct class8_unit {
    std::string o = "";
    std::string kind;
    std::string kind2 = "";
    std::string name;
    std::string sprite;
    double xx = 0;
    double yy = 0;
    double obj_x = 0;
    double obj_y = 0;
    double vel_x = 0;
    double vel_y = 0;
    double center_x = 0;
    double center_y = 0;
    std::string mov;
    double team = 0;
    double size = 0;
    double speed = 0;
    double grade = 0;
    std::int32_t frame = 0;
    double up = 0;
    std::int32_t idx = 0;
    double blood = 0;
    std::string skill_execute = "";
    double skill_ivar1 = -1;
    double skill_ivar2 = -1;
    std::int32_t victim = 0;
    std::string action;
    double action_cnt = 0;
    double attack = 0;
    double attacks = 0;
    double attackc = 0;
    double hp = 10;
    double hp_impact = -1;
    double range = 0;
    double range_battle = 0;
    std::string fly;
    double spark = 0;
    double tinta_furia = 0;
    double tinta_heal = 0;
    double coin = 0;
    std::string attackable = "";
    std::string collitionable = "";
    double die = 0;
    double patrol = 0;
    double jump2d_x = 0;
    double jump2d_y = 0;
    double jump2d_xcount = 0;
    double jump2d_ycount = 0;
    double victim_id = -1;
    std::string bono_kind = "";
    double bono_attack = 0;
    double bono_hp = 0;
    double hp_max = 55;
    double hp_projection = 55;
    double coin_effect = 0;
    ObjectRef scene_obj = platform::kNull;
};

// A unit template.
struct class8_card {
    std::string o = "";
    std::string kind;
    std::string kind2;
    std::string name;
    std::string sprite;
    double size = 0;
    double center_x = 0;
    double center_y = 0;
    std::string bono_kind;
    double bono_attack = 0;
    double bono_hp = 0;
    std::string attackable;
    std::string collitionable;
    double speed = 0;
    double die = 55555555;
    double attack = 0;
    double attacks = 0;
    double attackc = 0;
    double hp = 10;
    double range = 0;
    double range_battle = 0;
    std::string fly;
    double up = 0;
    double coin = 0;
    std::string action;
    double action_cnt = 0;
    std::int32_t idx = 0;
};

// A button of the skill bar.
struct class8_boton_skill {
    std::string o = "";
    double xx = 0;
    double yy = 0;
    double number = 0;
    double cost = 0;
    std::string select = "";
    double number_count = 0;
    double bar = 0;
    double bar_speed = 0;
    std::string execute = "";
    double execute_tick = 0;
    double execute_max = 0;
};

// An item of the shop.
struct class8_item_plus {
    std::string o = "";
    double xx = 0;
    double yy = 0;
    double select = 0;
    std::string bought = "";
};

// A scenery tree.
struct class8_tree {
    std::string o = "";
    double xx = 0;
    double yy = 0;
    std::int32_t frame = 0;
};

// A coin bouncing on the battlefield.
struct class8_coin_play {
    std::string o = "";
    double xx = 0;
    double yy = 0;
    double vel_x = 0;
    double vel_y = 0;
    double tick = 0;
};

// A projectile or a short visual effect.
struct class8_fire {
    std::string o = "";
    std::string kind;
    double xx = 0;
    double yy = 0;
    double obj_x = 0;
    double obj_y = 0;
    double vel_x = 0;
    double vel_y = 0;
    double x_ini = 0;
    double y_ini = 0;
    double grade = 0;
    double grade2 = 0;
    double dist = 0;
    double damage = 0;
    std::int32_t victim = 0;
    double victim_id = 0;
    double col1 = 0;
    double col2 = 0;
    double tick = 0;
    double born = 0;
    double die = 0;
    EffectRef scene_obj = platform::kNull;
    EffectRef particlesystem = platform::kNull;
};

// A spring tween of a menu element's position and scale.
struct class8_motion {
    std::string o = "";
    std::string k;
    std::string name;
    double xx = 0;
    double yy = 0;
    double motion_x = 0;
    double motion_y = 0;
    double motion_vx = 0;
    double motion_vy = 0;
    double motion_dirx = 0;
    double motion_diry = 0;
    double motion_scale = 0;
    double motion_sclx = 0;
    double motion_scly = 0;
};

}  // namespace rf
